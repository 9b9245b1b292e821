#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Secrets stored in settings files (the proxy password) are kept in a form that only the
// same user on the same machine can turn back into clear text:
//
//     kProtectedMarker followed by the base64 text (standard alphabet, "=" padding) of the
//     protected bytes.
//
// What the protected bytes are is the backend's business. Windows: the output of
// CryptProtectData for the current user. POSIX: a 24-byte nonce followed by the
// crypto_secretbox output (tag and cipher text) under a random per-user key kept in the file
// "protected-data.key" (mode 0600) in the "Corvane" folder of the user's data folder.
// A stored value without the marker is clear text written by other means.
inline constexpr std::string_view kProtectedMarker = "CORVANE-PROTECTED:";

inline bool IsProtectedForm(std::string_view stored) {
    return stored.starts_with(kProtectedMarker);
}

// The printable protected form of a secret; empty on failure, with the cause (never the
// secret) in errorText.
std::optional<std::string> ProtectSecret(std::string_view clear, std::string& errorText);

// The clear text of a protected form; empty when the value is not in protected form or
// cannot be turned back (another user's or machine's value, a damaged value, no key).
std::optional<std::string> UnprotectSecret(std::string_view stored);

}  // namespace corvane
