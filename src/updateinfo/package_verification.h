#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "updateinfo/retrieval_input.h"
#include "updateinfo/retrieval_settings.h"
#include "updateinfo/zip_package_reader.h"

namespace corvane {

// Whether a reply is a web page (an error page of a host, a portal) rather than what a
// publisher signed or listed.
bool ContainsHtmlTag(std::string_view text);

// The entries of a version-info package the verification reads: the chosen document and its
// signature. Empty when there is no document to choose or it has no signature.
std::vector<std::size_t> DocumentEntries(const ZipPackageReader& package, std::int32_t gameVersion);
// The entries of a parser package the verification reads: the code and its signature, as far
// as they are there.
std::vector<std::size_t> ParserEntries(const ZipPackageReader& package);

// Takes what a good attempt fetched and believes nothing of it before its signature passed.
// A package refused throws std::runtime_error with the input's text for it (the player only
// learns that the file is damaged); when a signature failed, why is noted in the attempt's
// record. The input must outlive the verifier.
class PackageVerifier {
  public:
    PackageVerifier(const RetrievalInput& input, RetrievalStep& attempt)
        : input_(input), attempt_(attempt) {}

    // The chosen document's text (UTF-16LE decoded), its signature checked.
    std::string VerifiedDocument(ZipPackageReader& package);
    // The unscrambled parser code, its signature checked.
    std::string VerifiedParserCode(ZipPackageReader& package);

  private:
    const RetrievalInput& input_;
    RetrievalStep& attempt_;
    // An entry as stored; one buffer for both packages, so the document's bytes are gone
    // before the code is read.
    std::string extracted_;
};

}  // namespace corvane
