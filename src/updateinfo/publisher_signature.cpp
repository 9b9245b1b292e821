#include "updateinfo/publisher_signature.h"

#include <sodium.h>

#include <initializer_list>
#include <stdexcept>

#include "text/base64.h"
#include "text/string_utils.h"
#include "updateinfo/package_address.h"

namespace corvane {
namespace {

// Each field of the head ends with a zero byte, so no field can pass for the start of the
// next one: the game, the entry name and the content are told apart.
std::string HeadOf(std::initializer_list<std::string_view> fields) {
    std::size_t size = 0;
    for (const auto field : fields) {
        size += field.size() + 1;
    }
    std::string head;
    head.reserve(size);
    for (const auto field : fields) {
        head.append(field);
        head.push_back('\0');
    }
    return head;
}

// The whole signed message, for the checks that may copy it.
std::string MessageOf(const SignedMessageHead& head, std::string_view content) {
    std::string message;
    message.reserve(head.Bytes().size() + content.size());
    message.append(head.Bytes());
    message.append(content);
    return message;
}

const unsigned char* Unsigned(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// message is the head followed by the content.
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

std::string SignedGuidText(std::string_view gameGuid) {
    return AsciiUpper(GuidWithoutBraces(gameGuid));
}

SignedMessageHead SignedMessageHead::VersionInfoDocument(std::string_view gameGuid,
                                                         std::string_view entryName) {
    return SignedMessageHead(HeadOf({"corvane-info-v2", SignedGuidText(gameGuid), entryName}));
}

SignedMessageHead SignedMessageHead::ParserCode(std::string_view gameGuid) {
    return SignedMessageHead(HeadOf({"corvane-parser-v2", SignedGuidText(gameGuid)}));
}

std::string SignPublisherContent(const SignedMessageHead& head, std::string_view content,
                                 const PublisherSecretKey& key) {
    if (sodium_init() < 0) {
        throw std::runtime_error("the cryptography library cannot be initialised");
    }
    const std::string message = MessageOf(head, content);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, Unsigned(message), message.size(), key.bytes().data());
    return Base64Encode(
        std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

bool VerifyPublisherSignature(const SignedMessageHead& head, std::string_view content,
                              std::string_view signatureText,
                              const std::vector<PublisherPublicKey>& trustedKeys) {
    return VerifySignedMessage(MessageOf(head, content), signatureText, trustedKeys);
}

bool VerifyPublisherSignatureInPlace(const SignedMessageHead& head, std::string& content,
                                     std::string_view signatureText,
                                     const std::vector<PublisherPublicKey>& trustedKeys) {
    content.insert(0, head.Bytes());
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
    } restore(content, head.Bytes().size());
    return VerifySignedMessage(content, signatureText, trustedKeys);
}

}  // namespace corvane
