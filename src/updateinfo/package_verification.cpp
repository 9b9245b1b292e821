/*
 * Decides which entries of the two downloaded packages matter and releases their content only
 * after its signature passed. DocumentEntries and ParserEntries name the entries to test during a
 * download attempt; PackageVerifier later looks them up again and reads them. The document is
 * checked as stored and decoded afterwards, while the parser code is unscrambled first and checked
 * in that form. Each refusal made here throws one of the input's two fixed texts, and the detail
 * of a signature failure goes into the attempt's record.
 */
#include "updateinfo/package_verification.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "text/encoding.h"
#include "text/string_utils.h"
#include "updateinfo/publisher_signature.h"
#include "updateinfo/scrambler.h"
#include "updateinfo/version_document_choice.h"

namespace corvane {
namespace {

// Limits both signature entries; the document and the code are read under the input's packageCap
// instead.
constexpr std::uint64_t kSignatureEntryCap = 4096;
constexpr std::string_view kParserEntry = "Parser.bin";
constexpr std::string_view kParserSignatureEntry = "Parser.sig";

// The chosen document: its entry name, and its entry's and its signature's index.
struct ChosenEntries {
    std::string name;
    std::size_t document = 0;
    std::size_t signature = 0;
};

// Empty when the package has no document to choose or the chosen one has no signature.
std::optional<ChosenEntries> ChooseEntries(const ZipPackageReader& package,
                                           std::int32_t gameVersion) {
    // Shared by DocumentEntries and VerifiedDocument, so that with the same package and game
    // version the entries tested are the ones read later.
    auto chosen = ChooseVersionDocument(package.EntryNames(), gameVersion);
    if (!chosen) {
        return std::nullopt;
    }
    const auto documentEntry = package.FindEntry(*chosen, false);
    const auto signatureEntry = package.FindEntry(*chosen + ".sig", false);
    if (!documentEntry || !signatureEntry) {
        return std::nullopt;
    }
    return ChosenEntries{std::move(*chosen), *documentEntry, *signatureEntry};
}

// The document is UTF-16LE up to its end or its first U+0000.
std::string DecodeDocument(std::string_view bytes) {
    // An odd last byte is dropped: 7 bytes give an end of 6. The scan moves in pairs, so in 41 00
    // 00 01 the two zeros, which belong to different code units, do not end the text.
    std::size_t end = bytes.size() - bytes.size() % 2;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
            end = i;
            break;
        }
    }
    return Utf16LeBytesToUtf8(bytes.substr(0, end));
}

}  // namespace

bool ContainsHtmlTag(std::string_view text) {
    return ContainsIgnoreCase(text, "<HTML>");
}

std::vector<std::size_t> DocumentEntries(const ZipPackageReader& package,
                                         std::int32_t gameVersion) {
    const auto entries = ChooseEntries(package, gameVersion);
    if (!entries) {
        // No error at this point: VerifiedDocument comes to the same result and refuses the
        // package.
        return {};
    }
    return {entries->document, entries->signature};
}

std::vector<std::size_t> ParserEntries(const ZipPackageReader& package) {
    std::vector<std::size_t> entries;
    for (const std::string_view name : {kParserEntry, kParserSignatureEntry}) {
        // An absent entry is skipped; VerifiedParserCode later refuses a missing code or
        // signature.
        if (const auto entry = package.FindEntry(name, true)) {
            entries.push_back(*entry);
        }
    }
    return entries;
}

std::string PackageVerifier::VerifiedDocument(ZipPackageReader& package) {
    const auto entries = ChooseEntries(package, input_.gameVersion);
    if (!entries) {
        // Chosen again to tell the two causes apart: a missing signature is noted in the record,
        // while a package with no document to choose leaves signatureProblem untouched.
        const auto chosen = ChooseVersionDocument(package.EntryNames(), input_.gameVersion);
        if (chosen && !package.FindEntry(*chosen + ".sig", false)) {
            attempt_.signatureProblem = DescribeSignatureProblem(
                *chosen + ".sig", SignatureVerdict::Missing, input_.trustedKeys);
        }
        throw std::runtime_error(input_.invalidFileText);
    }
    extracted_ = package.ReadEntry(entries->document, input_.packageCap);
    const std::string signature = package.ReadEntry(entries->signature, kSignatureEntryCap);
    // The signature covers this game, the entry's name and the entry as stored, so it is
    // checked before anything of the text is believed.
    const SignatureVerdict verdict = CheckPublisherSignatureInPlace(
        SignedMessageHead::VersionInfoDocument(input_.gameGuid, entries->name), extracted_,
        signature, input_.trustedKeys);
    if (verdict != SignatureVerdict::Valid) {
        attempt_.signatureProblem =
            DescribeSignatureProblem(entries->name + ".sig", verdict, input_.trustedKeys);
        throw std::runtime_error(input_.invalidFileText);
    }
    std::string text = DecodeDocument(extracted_);
    // Searched after decoding, because in UTF-16LE a zero byte follows each ASCII letter and the
    // tag would not match. The signature has passed by now, so no signature problem is recorded.
    if (ContainsHtmlTag(text)) {
        throw std::runtime_error(input_.invalidFileText);
    }
    return text;
}

std::string PackageVerifier::VerifiedParserCode(ZipPackageReader& package) {
    const auto codeEntry = package.FindEntry(kParserEntry, true);
    if (!codeEntry) {
        throw std::runtime_error(input_.invalidParserCodeText);
    }
    extracted_.clear();
    extracted_ = package.ReadEntry(*codeEntry, input_.packageCap);
    // Unscrambled where it lies: each byte is read before its place is written, and a
    // second buffer of the code's size would only cost fresh memory.
    std::string code = std::move(extracted_);
    // A moved-from string has an unspecified value; clearing makes it definitely empty.
    extracted_.clear();
    const ScramblerParams& params = input_.scrambler;
    auto* bytes = reinterpret_cast<unsigned char*>(code.data());
    UnscrambleBytes(bytes, code.size(), bytes, params.multiplier, params.addend, params.startKey,
                    code.size());
    // The signature is made over the unscrambled code, so this check must follow UnscrambleBytes.
    // Its message head takes no game GUID or entry name, unlike the document's.
    const auto signatureEntry = package.FindEntry(kParserSignatureEntry, true);
    const SignatureVerdict verdict =
        signatureEntry
            ? CheckPublisherSignatureInPlace(SignedMessageHead::ParserCode(), code,
                                             package.ReadEntry(*signatureEntry, kSignatureEntryCap),
                                             input_.trustedKeys)
            : SignatureVerdict::Missing;
    if (verdict != SignatureVerdict::Valid) {
        attempt_.signatureProblem =
            DescribeSignatureProblem(kParserSignatureEntry, verdict, input_.trustedKeys);
        throw std::runtime_error(input_.invalidParserCodeText);
    }
    return code;
}

}  // namespace corvane
