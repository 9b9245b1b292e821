#pragma once

#include <chrono>

namespace corvane {

// The user agent of a download whose link names none; the script may set another.
inline constexpr const char* kDefaultDownloadUserAgent = "Firefox/11.0 YB/6.7.0";

// The time-outs of every request of a download attempt, the parser script's included.
inline constexpr std::chrono::milliseconds kDownloadConnectTimeout{15000};
inline constexpr std::chrono::milliseconds kDownloadReadTimeout{15000};

// How long a parser script may run: ample for walking a file host's pages, and a script that
// loops or waits for ever gives the attempt back.
inline constexpr std::chrono::milliseconds kParserTimeLimit{120000};

}  // namespace corvane
