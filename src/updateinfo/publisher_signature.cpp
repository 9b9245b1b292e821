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

// message is the context text, a zero byte and the content.
bool VerifySignedMessage(std::string_view message, std::string_view signatureText,
                         const std::vector<PublisherPublicKey>& trustedKeys) {
    if (trustedKeys.empty() || sodium_init() < 0) {
        return false;
    }
    const auto signature = Base64Decode(signatureText);
    if (!signature || signature->size() != crypto_sign_BYTES) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    for (const auto& key : trustedKeys) {
        if (crypto_sign_verify_detached(Unsigned(*signature), bytes, message.size(),
                                        key.bytes().data()) == 0) {
            return true;
        }
    }
    return false;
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
    return VerifySignedMessage(SignedMessage(kind, content), signatureText, trustedKeys);
}

bool VerifyPublisherSignatureInPlace(SignedContent kind, std::string& content,
                                     std::string_view signatureText,
                                     const std::vector<PublisherPublicKey>& trustedKeys) {
    const std::string_view context = ContextOf(kind);
    content.insert(0, context.size() + 1, '\0');
    content.replace(0, context.size(), context);
    // Taken away whatever happens, so the caller's content is never left changed.
    class Restore {
      public:
        Restore(std::string& text, std::size_t count) : text_(text), count_(count) {}
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;
        ~Restore() { text_.erase(0, count_); }

      private:
        std::string& text_;
        std::size_t count_;
    } restore(content, context.size() + 1);
    return VerifySignedMessage(content, signatureText, trustedKeys);
}

}  // namespace corvane
