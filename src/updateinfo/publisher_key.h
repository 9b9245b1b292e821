#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "updateinfo/update_info_error.h"

namespace corvane {

inline constexpr std::size_t kPublisherPublicKeyBytes = 32;
inline constexpr std::size_t kPublisherSecretKeyBytes = 64;

// An Ed25519 public key of a publisher; its text form is base64.
class PublisherPublicKey {
  public:
    using Bytes = std::array<unsigned char, kPublisherPublicKeyBytes>;

    explicit PublisherPublicKey(const Bytes& bytes) : bytes_(bytes) {}

    // Empty unless the text is base64 of exactly one key.
    static std::optional<PublisherPublicKey> FromBase64(std::string_view text);
    std::string ToBase64() const;
    const Bytes& bytes() const { return bytes_; }

    bool operator==(const PublisherPublicKey&) const = default;

  private:
    Bytes bytes_;
};

// An Ed25519 secret key (seed and public half, as libsodium keeps it). The bytes are wiped
// when the object goes, so a key read for one signing run does not linger in memory.
class PublisherSecretKey {
  public:
    using Bytes = std::array<unsigned char, kPublisherSecretKeyBytes>;

    explicit PublisherSecretKey(const Bytes& bytes) : bytes_(bytes) {}
    PublisherSecretKey(const PublisherSecretKey&) = default;
    PublisherSecretKey& operator=(const PublisherSecretKey&) = default;
    ~PublisherSecretKey();

    // Empty unless the text is base64 of exactly one key whose public half belongs to its
    // seed: a damaged key file must not produce signatures nobody can check.
    static std::optional<PublisherSecretKey> FromBase64(std::string_view text);
    std::string ToBase64() const;
    PublisherPublicKey PublicKey() const;
    const Bytes& bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

struct PublisherKeyPair {
    PublisherPublicKey publicKey;
    PublisherSecretKey secretKey;
};

PublisherKeyPair GeneratePublisherKeyPair();

// Key files hold the base64 text of one key (blanks and line breaks around it allowed). A
// file that cannot be read or holds no such key throws UpdateInfoError of kind KeyFile.
PublisherPublicKey ReadPublicKeyFile(const std::filesystem::path& path);
PublisherSecretKey ReadSecretKeyFile(const std::filesystem::path& path);

// Writes "publisher.pub" and "publisher.key" into dir. The secret file is created readable
// by its owner only from the first byte on. Existing key files are never overwritten: a
// lost secret key would orphan every installation that trusts it. Returns false with a
// one-line errorText and leaves no partial pair behind.
bool WritePublisherKeyFiles(const std::filesystem::path& dir, const PublisherKeyPair& pair,
                            std::string& errorText);

inline constexpr std::string_view kPublicKeyFileName = "publisher.pub";
inline constexpr std::string_view kSecretKeyFileName = "publisher.key";

}  // namespace corvane
