#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "updateinfo/publisher_key.h"

namespace corvane {

// What a signature vouches for besides the content's bytes. The signed message is a head
// naming the kind of content and, for a document, the game and the entry it is stored under,
// followed by the content:
//   document: "corvane-info-v2" NUL GUID NUL entry name NUL entry bytes as stored (UTF-16LE)
//   parser:   "corvane-parser-v3" NUL unscrambled code
// GUID is the game's GUID without its braces, ASCII letters in upper case. So a signature
// made for parser code never passes for a document, nor a document for another game or
// moved to another entry (v12.ini served as v0.ini would reach older installations). Parser
// code names no game: one Parser.zip serves every game whose package lies beside it, and
// what it may do is bounded by the documents, which name theirs.
class SignedMessageHead {
  public:
    // gameGuid as the run has it, with its braces.
    static SignedMessageHead VersionInfoDocument(std::string_view gameGuid,
                                                 std::string_view entryName);
    static SignedMessageHead ParserCode();

    const std::string& Bytes() const { return bytes_; }

  private:
    explicit SignedMessageHead(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string bytes_;
};

// The GUID as the signed messages hold it: without its braces, ASCII letters in upper case.
std::string SignedGuidText(std::string_view gameGuid);

// The detached Ed25519 signature of head and content, as base64 text (the .sig entries).
std::string SignPublisherContent(const SignedMessageHead& head, std::string_view content,
                                 const PublisherSecretKey& key);

// True when signatureText is the base64 signature of head and content by one of trustedKeys.
// With no trusted key nothing verifies: an unconfigured build trusts no server.
bool VerifyPublisherSignature(const SignedMessageHead& head, std::string_view content,
                              std::string_view signatureText,
                              const std::vector<PublisherPublicKey>& trustedKeys);

// The same check without a copy of content: the head is put in front of it for the check
// and taken away again, so content comes back as it was. Large package entries are checked
// this way; with spare capacity for the head in content, no memory is allocated.
bool VerifyPublisherSignatureInPlace(const SignedMessageHead& head, std::string& content,
                                     std::string_view signatureText,
                                     const std::vector<PublisherPublicKey>& trustedKeys);

// Why a signature passes or not, for the publisher's check to report.
enum class SignatureVerdict {
    Valid,
    Missing,          // no signature entry beside the content (set by the caller)
    NoTrustedKey,     // the run trusts no key at all
    Malformed,        // no base64 text of a 64-byte signature
    NotByTrustedKey,  // a signature, but by another key or over other bytes
};

// VerifyPublisherSignatureInPlace with the reason.
SignatureVerdict CheckPublisherSignatureInPlace(const SignedMessageHead& head, std::string& content,
                                                std::string_view signatureText,
                                                const std::vector<PublisherPublicKey>& trustedKeys);

// One line for the publisher on a signature entry that did not pass: the reason, and for a
// signature by none of the trusted keys those keys' base64, to compare with publisher.pub.
std::string DescribeSignatureProblem(std::string_view signatureEntry, SignatureVerdict verdict,
                                     const std::vector<PublisherPublicKey>& trustedKeys);

}  // namespace corvane
