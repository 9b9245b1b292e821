/*
 * Decides from what a script run left behind whether it gave an address, and looks at the recorded
 * exception only when it did not.
 */
#include "download/parser_verdict.h"

#include "text/encoding.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {

ParserVerdict JudgeParserRun(const std::string& directUrl, std::string& paxExceptionMsg,
                             std::int32_t parserResultCode, const TLocalizer& texts) {
    ParserVerdict verdict;
    // Only the length counts: 7 units fail and 8 pass, whatever the text says.
    if (Utf8ToUtf16(directUrl).size() >= kMinDirectUrlLength) {
        verdict.ok = true;
        return verdict;
    }
    if (paxExceptionMsg.empty()) {
        verdict.ResultText = texts.DlGetLinkError;
        return verdict;
    }
    paxExceptionMsg = ReplaceAllIgnoreCase(paxExceptionMsg, "\r\n", ", ");
    verdict.ResultText = FormatText(texts.DlGetLinkError2, {paxExceptionMsg, parserResultCode});
    return verdict;
}

}  // namespace corvane
