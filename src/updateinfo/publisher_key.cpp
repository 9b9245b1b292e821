/*
 * Reads, checks, creates and stores the Ed25519 key pairs publishers sign with, as base64 text. A
 * key file passes through one size-limited reader into FromBase64 of the wanted class, which
 * yields nothing for bad text; the file readers turn that into an UpdateInfoError. Working buffers
 * for secret bytes are cleared by a holder's destructor or by hand once the key object has its
 * copy. A generated pair reaches disk through WritePublisherKeyFiles, which writes the secret file
 * first and takes it back if the public one fails.
 */
#include "updateinfo/publisher_key.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/new_file.h"
#include "text/base64.h"
#include "text/path_text.h"

namespace corvane {
namespace {

// sodium_init returns 1 when the library is already set up and a negative value only on failure,
// so repeated calls cost little and do not throw.
void RequireSodium() {
    if (sodium_init() < 0) {
        throw std::runtime_error("the cryptography library cannot be initialised");
    }
}

// Keeps secret text from lingering in freed memory.
class WipedString {
  public:
    WipedString() = default;
    explicit WipedString(std::string text) : text_(std::move(text)) {}
    WipedString(const WipedString&) = delete;
    WipedString& operator=(const WipedString&) = delete;
    // sodium_memzero is not optimised away as a plain memset before a free may be. It covers the
    // current size() bytes, so text must not be shortened while secret bytes lie beyond the new
    // end.
    ~WipedString() { sodium_memzero(text_.data(), text_.size()); }
    std::string& get() { return text_; }

  private:
    std::string text_;
};

// Key files are a line of base64; anything much longer is not a key file.
constexpr std::streamsize kMaxKeyFileBytes = 4096;

// Fills the caller's string instead of returning one, so ReadSecretKeyFile can pass the inside of
// a WipedString and have it wiped even when this throws.
void ReadKeyFileText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw UpdateInfoError(UpdateInfoErrorKind::KeyFile,
                              "cannot read key file " + PathToUtf8(path));
    }
    // One byte over the limit is asked for to tell a full file from an oversized one: 4096 bytes
    // give a count of 4096 and pass, 4097 or more give 4097 and are refused below.
    text.resize(static_cast<std::size_t>(kMaxKeyFileBytes) + 1);
    in.read(text.data(), kMaxKeyFileBytes + 1);
    // A file shorter than the request sets eofbit and failbit, which is the normal case here; only
    // badbit means the read itself broke.
    if (in.bad()) {
        throw UpdateInfoError(UpdateInfoErrorKind::KeyFile,
                              "cannot read key file " + PathToUtf8(path));
    }
    // The bytes cut off are still the zeros of the first resize, so no key text is left behind
    // them. An empty file gives empty text, which the size check in FromBase64 rejects.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > static_cast<std::size_t>(kMaxKeyFileBytes)) {
        throw UpdateInfoError(UpdateInfoErrorKind::KeyFile, "not a key file: " + PathToUtf8(path));
    }
}

}  // namespace

std::optional<PublisherPublicKey> PublisherPublicKey::FromBase64(std::string_view text) {
    const auto bytes = Base64Decode(text);
    // The length must be exact before the copy below, which writes into a fixed 32-byte array
    // without a bound of its own.
    if (!bytes || bytes->size() != kPublisherPublicKeyBytes) {
        return std::nullopt;
    }
    Bytes key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return PublisherPublicKey(key);
}

std::string PublisherPublicKey::ToBase64() const {
    return Base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
}

PublisherSecretKey::~PublisherSecretKey() {
    sodium_memzero(bytes_.data(), bytes_.size());
}

std::optional<PublisherSecretKey> PublisherSecretKey::FromBase64(std::string_view text) {
    RequireSodium();
    auto decoded = Base64Decode(text);
    if (!decoded) {
        return std::nullopt;
    }
    // From here the decoded bytes are wiped on each way out, including the return for a wrong
    // length.
    WipedString bytes(std::move(*decoded));
    if (bytes.get().size() != kPublisherSecretKeyBytes) {
        return std::nullopt;
    }
    Bytes key{};
    std::copy(bytes.get().begin(), bytes.get().end(), key.begin());
    PublisherSecretKey secret(key);
    sodium_memzero(key.data(), key.size());

    // The public half is stored beside the seed; both must belong together.
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char derivedPublic[crypto_sign_PUBLICKEYBYTES];
    Bytes derivedSecret{};
    // The 64 bytes are the 32-byte seed followed by the 32-byte public key. Deriving the pair
    // again from the seed and comparing all 64 bytes finds damage in either half, since a changed
    // seed gives another public half.
    crypto_sign_ed25519_sk_to_seed(seed, secret.bytes_.data());
    crypto_sign_seed_keypair(derivedPublic, derivedSecret.data(), seed);
    const bool consistent =
        sodium_memcmp(derivedSecret.data(), secret.bytes_.data(), derivedSecret.size()) == 0;
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(derivedSecret.data(), derivedSecret.size());
    if (!consistent) {
        return std::nullopt;
    }
    // The returned optional gets its own copy; the local object wipes its bytes when it is
    // destroyed.
    return secret;
}

std::string PublisherSecretKey::ToBase64() const {
    return Base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
}

PublisherPublicKey PublisherSecretKey::PublicKey() const {
    PublisherPublicKey::Bytes publicBytes{};
    // Copies out the stored public half and derives nothing, so a key built straight from Bytes
    // gives whatever half it was handed; only FromBase64 compares the two.
    crypto_sign_ed25519_sk_to_pk(publicBytes.data(), bytes_.data());
    return PublisherPublicKey(publicBytes);
}

PublisherKeyPair GeneratePublisherKeyPair() {
    RequireSodium();
    PublisherPublicKey::Bytes publicBytes{};
    PublisherSecretKey::Bytes secretBytes{};
    crypto_sign_keypair(publicBytes.data(), secretBytes.data());
    PublisherKeyPair pair{PublisherPublicKey(publicBytes), PublisherSecretKey(secretBytes)};
    // The pair holds copies by now, so the raw array can be cleared.
    sodium_memzero(secretBytes.data(), secretBytes.size());
    return pair;
}

PublisherPublicKey ReadPublicKeyFile(const std::filesystem::path& path) {
    std::string text;
    ReadKeyFileText(path, text);
    auto key = PublisherPublicKey::FromBase64(text);
    if (!key) {
        throw UpdateInfoError(UpdateInfoErrorKind::KeyFile,
                              "not a public key file: " + PathToUtf8(path));
    }
    return *key;
}

PublisherSecretKey ReadSecretKeyFile(const std::filesystem::path& path) {
    // Unlike the public reader, this keeps the file's text in a wiping holder, which also covers
    // the throw below.
    WipedString text;
    ReadKeyFileText(path, text.get());
    auto key = PublisherSecretKey::FromBase64(text.get());
    if (!key) {
        throw UpdateInfoError(UpdateInfoErrorKind::KeyFile,
                              "not a secret key file: " + PathToUtf8(path));
    }
    return *key;
}

bool WritePublisherKeyFiles(const std::filesystem::path& dir, const PublisherKeyPair& pair,
                            std::string& errorText) {
    const auto publicPath = dir / kPublicKeyFileName;
    const auto secretPath = dir / kSecretKeyFileName;
    std::error_code error;
    // Both names are checked before anything is written, so one leftover file stops the whole run
    // with the other name untouched.
    for (const auto& path : {secretPath, publicPath}) {
        // symlink_status does not follow links, so a dangling link counts as taken. A status that
        // cannot be determined is not not_found either, and refuses the write too.
        if (std::filesystem::symlink_status(path, error).type() !=
            std::filesystem::file_type::not_found) {
            errorText = PathToUtf8(path) + " already exists; not overwriting a key";
            return false;
        }
    }
    WipedString secretText(pair.secretKey.ToBase64() + "\n");
    if (!CreateNewFile(secretPath, secretText.get(), FileVisibility::OwnerOnly, errorText)) {
        return false;
    }
    if (!CreateNewFile(publicPath, pair.publicKey.ToBase64() + "\n", FileVisibility::Normal,
                       errorText)) {
        // A secret key without its public half would only confuse the next run.
        std::filesystem::remove(secretPath, error);
        return false;
    }
    return true;
}

}  // namespace corvane
