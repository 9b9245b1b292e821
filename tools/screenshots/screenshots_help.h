#pragma once

#include <string>

namespace corvane::screenshots {

// What `corvane-screenshots --help` prints: the usage line, then every option.
std::string ScreenshotsHelp();

}  // namespace corvane::screenshots
