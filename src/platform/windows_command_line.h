#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Splits command-line text into arguments by the rules Windows programs apply to their
// own command line (those of CommandLineToArgvW and the C runtime): blanks separate
// outside double quotes; 2n backslashes before a quote give n backslashes and the quote
// opens or closes a quoted part, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal; "" inside a quoted part is a literal quote.
std::vector<std::string> SplitWindowsCommandLine(std::string_view text);

}  // namespace corvane
