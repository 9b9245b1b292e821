#pragma once

#include <cstdint>
#include <string>

#include "text/localizer.h"

namespace corvane {

// A direct address shorter than this many characters is no address.
inline constexpr std::size_t kMinDirectUrlLength = 8;

// How a parser script's run is judged, also when it ended by an exception. A DirectUrl of at
// least kMinDirectUrlLength characters (UTF-16 code units, as the script counts them) is
// accepted, whatever exception was recorded. Otherwise the attempt fails: with the recorded
// exception message, its CR LF pairs turned into ", " (paxExceptionMsg keeps the turned text),
// and the result code in DlGetLinkError2; without one, DlGetLinkError.
struct ParserVerdict {
    bool ok = false;
    std::string ResultText;  // empty when accepted
};

ParserVerdict JudgeParserRun(const std::string& directUrl, std::string& paxExceptionMsg,
                             std::int32_t parserResultCode, const TLocalizer& texts);

}  // namespace corvane
