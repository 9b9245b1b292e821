#include "updateinfo/publisher_signature.h"

#include <sodium.h>

#include <stdexcept>

#include "text/base64.h"

namespace corvane {
namespace {

std::string_view ContextOf(SignedContent kind) {
    switch (kind) {
        case SignedContent::VersionInfoDocument:
            return "corvane-info-v1";
        case SignedContent::ParserCode:
            return "corvane-parser-v1";
    }
    throw std::logic_error("unknown signed content kind");
}

// The context text and a zero byte go in front of the content, so the signed message says
// what it is.
std::string SignedMessage(SignedContent kind, std::string_view content) {
    const std::string_view context = ContextOf(kind);
    std::string message;
    message.reserve(context.size() + 1 + content.size());
    message.append(context);
    message.push_back('\0');
    message.append(content);
    return message;
}

const unsigned char* Unsigned(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string SignPublisherContent(SignedContent kind, std::string_view content,
                                 const PublisherSecretKey& key) {
    if (sodium_init() < 0) {
        throw std::runtime_error("the cryptography library cannot be initialised");
    }
    const std::string message = SignedMessage(kind, content);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, Unsigned(message), message.size(), key.bytes().data());
    return Base64Encode(
        std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

bool VerifyPublisherSignature(SignedContent kind, std::string_view content,
                              std::string_view signatureText,
                              const std::vector<PublisherPublicKey>& trustedKeys) {
    if (trustedKeys.empty() || sodium_init() < 0) {
        return false;
    }
    const auto signature = Base64Decode(signatureText);
    if (!signature || signature->size() != crypto_sign_BYTES) {
        return false;
    }
    const std::string message = SignedMessage(kind, content);
    for (const auto& key : trustedKeys) {
        if (crypto_sign_verify_detached(Unsigned(*signature), Unsigned(message), message.size(),
                                        key.bytes().data()) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace corvane
