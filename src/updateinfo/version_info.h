#pragma once

#include <string_view>

#include "model/run_mode.h"
#include "model/update_info.h"

namespace corvane {

// Reads a version-info document (UTF-8, a leading byte-order mark allowed) for the given
// run mode and interface language. Never fails: missing or malformed keys take their
// defaults, and a text that is no document at all gives Version -1.
UpdateInfo ParseVersionInfo(std::string_view text, RunMode mode, TUpdaterLanguage language);

}  // namespace corvane
