#include "updateinfo/sha256.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace corvane {

struct Sha256::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    if (!context_->md || EVP_DigestInit_ex(context_->md.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("the cryptography library cannot compute SHA-256");
    }
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
    if (EVP_DigestUpdate(context_->md.get(), bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("the cryptography library cannot compute SHA-256");
    }
}

std::string Sha256::FinalHex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> hash{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->md.get(), hash.data(), &length) != 1) {
        throw std::runtime_error("the cryptography library cannot compute SHA-256");
    }
    return HexText(std::string_view(reinterpret_cast<const char*>(hash.data()), length));
}

std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

}  // namespace corvane
