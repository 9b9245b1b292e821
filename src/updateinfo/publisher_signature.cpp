/*
 * Signs publisher content and checks such signatures, with a message made of a head that names the
 * content's purpose followed by the content. Signer and checker must build the same head through
 * SignedMessageHead, or the signature does not verify. The copying and the in-place check both end
 * in CheckSignedMessage, which tries the trusted keys in turn and gives a verdict;
 * DescribeSignatureProblem turns that verdict into a line for the publisher.
 */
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
    // Counts one extra byte per field for its zero, so the head is built in a single allocation:
    // the parser head is 17 characters plus 1, 18 bytes.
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
SignatureVerdict CheckSignedMessage(std::string_view message, std::string_view signatureText,
                                    const std::vector<PublisherPublicKey>& trustedKeys) {
    // Tested before the signature is looked at, so with no keys even an unreadable signature
    // reports NoTrustedKey.
    if (trustedKeys.empty()) {
        return SignatureVerdict::NoTrustedKey;
    }
    // A library that cannot start leads to refusal here, whereas SignPublisherContent throws.
    if (sodium_init() < 0) {
        return SignatureVerdict::NotByTrustedKey;
    }
    const auto signature = Base64Decode(signatureText);
    // crypto_sign_verify_detached takes no signature length and reads 64 bytes, so a shorter
    // decoded text must not reach it.
    if (!signature || signature->size() != crypto_sign_BYTES) {
        return SignatureVerdict::Malformed;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    for (const auto& key : trustedKeys) {
        // Zero means the signature verifies. One matching key is enough, and the order of the keys
        // does not affect the result.
        if (crypto_sign_verify_detached(Unsigned(*signature), bytes, message.size(),
                                        key.bytes().data()) == 0) {
            return SignatureVerdict::Valid;
        }
    }
    return SignatureVerdict::NotByTrustedKey;
}

}  // namespace

// Brings the GUID to one spelling, so signer and checker may hold it in different letter case:
// "{ab-1f}" becomes "AB-1F".
std::string SignedGuidText(std::string_view gameGuid) {
    return AsciiUpper(GuidWithoutBraces(gameGuid));
}

SignedMessageHead SignedMessageHead::VersionInfoDocument(std::string_view gameGuid,
                                                         std::string_view entryName) {
    // The entry name goes in exactly as given, without case folding: a signature made for
    // "v12.ini" does not verify for "V12.ini". Changing a field or the order here invalidates
    // existing signatures.
    return SignedMessageHead(HeadOf({"corvane-info-v2", SignedGuidText(gameGuid), entryName}));
}

SignedMessageHead SignedMessageHead::ParserCode() {
    return SignedMessageHead(HeadOf({"corvane-parser-v3"}));
}

std::string SignPublisherContent(const SignedMessageHead& head, std::string_view content,
                                 const PublisherSecretKey& key) {
    if (sodium_init() < 0) {
        throw std::runtime_error("the cryptography library cannot be initialised");
    }
    const std::string message = MessageOf(head, content);
    unsigned char signature[crypto_sign_BYTES];
    // The length output is passed as null because a detached Ed25519 signature has a fixed size,
    // crypto_sign_BYTES.
    crypto_sign_detached(signature, nullptr, Unsigned(message), message.size(), key.bytes().data());
    return Base64Encode(
        std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

bool VerifyPublisherSignature(const SignedMessageHead& head, std::string_view content,
                              std::string_view signatureText,
                              const std::vector<PublisherPublicKey>& trustedKeys) {
    return CheckSignedMessage(MessageOf(head, content), signatureText, trustedKeys) ==
           SignatureVerdict::Valid;
}

bool VerifyPublisherSignatureInPlace(const SignedMessageHead& head, std::string& content,
                                     std::string_view signatureText,
                                     const std::vector<PublisherPublicKey>& trustedKeys) {
    return CheckPublisherSignatureInPlace(head, content, signatureText, trustedKeys) ==
           SignatureVerdict::Valid;
}

SignatureVerdict CheckPublisherSignatureInPlace(
    const SignedMessageHead& head, std::string& content, std::string_view signatureText,
    const std::vector<PublisherPublicKey>& trustedKeys) {
    // The insert may move content's buffer, so signatureText must not be a view into content. If
    // it throws for lack of memory, content is unchanged and Restore does not exist yet, so
    // nothing is erased by mistake.
    content.insert(0, head.Bytes());
    // Taken away whatever happens, so the caller's content is never left changed.
    class Restore {
      public:
        Restore(std::string& text, std::size_t count) : text_(text), count_(count) {}
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;
        // Erases by count from the front, which is right only while content still begins with the
        // whole head.
        ~Restore() { text_.erase(0, count_); }

      private:
        std::string& text_;
        std::size_t count_;
    } restore(content, head.Bytes().size());
    // The verdict is computed before restore is destroyed, so the check sees head and content
    // together.
    return CheckSignedMessage(content, signatureText, trustedKeys);
}

std::string DescribeSignatureProblem(std::string_view signatureEntry, SignatureVerdict verdict,
                                     const std::vector<PublisherPublicKey>& trustedKeys) {
    const std::string entry(signatureEntry);
    switch (verdict) {
        case SignatureVerdict::Valid:
            // An empty text means there is no problem to report.
            return {};
        case SignatureVerdict::Missing:
            return "missing: the package has no " + entry + " entry";
        case SignatureVerdict::NoTrustedKey:
            return "untrusted: this build trusts no publisher key (CORVANE_PUBLISHER_KEYS is "
                   "empty and no --key was given)";
        case SignatureVerdict::Malformed:
            return "damaged: " + entry + " is not the base64 text of a 64-byte signature";
        case SignatureVerdict::NotByTrustedKey:
            break;
    }
    std::string keys;
    for (const auto& key : trustedKeys) {
        // The separator goes before each key but the first, giving "K1, K2" for two keys.
        keys += (keys.empty() ? "" : ", ") + key.ToBase64();
    }
    return "untrusted or changed: " + entry + " verifies under none of the trusted keys (" + keys +
           "): signed with another key, for another game GUID or entry name, or the bytes "
           "changed after signing";
}

}  // namespace corvane
