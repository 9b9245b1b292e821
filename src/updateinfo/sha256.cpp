// The low-level SHA-256 calls skip EVP's first algorithm fetch, which sets up the provider
// store and costs several times the hashing of a parser package; they are deprecated in
// OpenSSL 3 but kept, and this file asks for the 1.1.1 interface that declares them.
#define OPENSSL_API_COMPAT 10101

#include "updateinfo/sha256.h"

#include <openssl/sha.h>

#include <array>
#include <stdexcept>

#include "text/hex_text.h"

namespace corvane {

struct Sha256::Context {
    SHA256_CTX state{};
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    if (SHA256_Init(&context_->state) != 1) {
        throw std::runtime_error("the cryptography library cannot compute SHA-256");
    }
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
    if (SHA256_Update(&context_->state, bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("the cryptography library cannot compute SHA-256");
    }
}

std::string Sha256::FinalHex() {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> hash{};
    if (SHA256_Final(hash.data(), &context_->state) != 1) {
        throw std::runtime_error("the cryptography library cannot compute SHA-256");
    }
    return HexText(std::string_view(reinterpret_cast<const char*>(hash.data()), hash.size()));
}

}  // namespace corvane
