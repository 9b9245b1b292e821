#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "updateinfo/publisher_key.h"

namespace corvane {

// What a signature vouches for. Each kind signs under its own context text, so a signature
// made for parser code can never pass as one for a version-info document or the reverse.
enum class SignedContent {
    VersionInfoDocument,  // a vN.ini entry's bytes as stored in the package (UTF-16LE)
    ParserCode,           // the unscrambled parser code
};

// The detached Ed25519 signature of content, as base64 text (the .sig entries).
std::string SignPublisherContent(SignedContent kind, std::string_view content,
                                 const PublisherSecretKey& key);

// True when signatureText is the base64 signature of content by one of trustedKeys. With no
// trusted key nothing verifies: an unconfigured build trusts no server.
bool VerifyPublisherSignature(SignedContent kind, std::string_view content,
                              std::string_view signatureText,
                              const std::vector<PublisherPublicKey>& trustedKeys);

// The same check without a copy of content: the context text is put in front of it for the
// check and taken away again, so content comes back as it was. Large package entries are
// checked this way; with a little spare capacity in content, no memory is allocated.
bool VerifyPublisherSignatureInPlace(SignedContent kind, std::string& content,
                                     std::string_view signatureText,
                                     const std::vector<PublisherPublicKey>& trustedKeys);

}  // namespace corvane
