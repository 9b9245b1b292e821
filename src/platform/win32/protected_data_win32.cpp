// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include "platform/protected_data.h"
#include "text/base64.h"

namespace corvane {
namespace {

// CryptProtectData's output buffer, released with LocalFree.
class CryptBlob {
  public:
    CryptBlob() = default;
    CryptBlob(const CryptBlob&) = delete;
    CryptBlob& operator=(const CryptBlob&) = delete;
    // After UnprotectSecret the buffer holds the clear secret, so it is wiped before it is freed.
    // A failed call leaves the pointer null and nothing is released.
    ~CryptBlob() {
        if (blob.pbData != nullptr) {
            SecureZeroMemory(blob.pbData, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
    DATA_BLOB blob{};
};

// The blob only borrows the bytes, so the text behind the view must outlive the call. The
// const_cast is there because DATA_BLOB has no const form; both callers pass the blob as input.
DATA_BLOB InputBlob(std::string_view bytes) {
    DATA_BLOB blob{};
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return blob;
}

}  // namespace

// On failure the result is empty and errorText is set; on success errorText stays untouched.
std::optional<std::string> ProtectSecret(std::string_view clear, std::string& errorText) {
    DATA_BLOB input = InputBlob(clear);
    CryptBlob output;
    if (!CryptProtectData(&input, L"Corvane", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &output.blob)) {
        errorText = "Cannot protect the secret for this user (error " +
                    std::to_string(GetLastError()) + ").";
        return std::nullopt;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(output.blob.pbData),
                                 output.blob.cbData);
    // UnprotectSecret recognizes the stored form by this marker and cuts off exactly its length
    // before decoding.
    return std::string(kProtectedMarker) + Base64Encode(bytes);
}

std::optional<std::string> UnprotectSecret(std::string_view stored) {
    if (!IsProtectedForm(stored)) {
        return std::nullopt;
    }
    const auto bytes = Base64Decode(stored.substr(kProtectedMarker.size()));
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    DATA_BLOB input = InputBlob(*bytes);
    CryptBlob output;
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &output.blob)) {
        return std::nullopt;
    }
    // The text is copied out here because the destructor of output wipes and frees the buffer on
    // return.
    std::string clear(reinterpret_cast<const char*>(output.blob.pbData), output.blob.cbData);
    return clear;
}

}  // namespace corvane
