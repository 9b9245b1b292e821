#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/run_mode.h"

namespace corvane {

// A byte count as the user reads it, in the units of the interface language: whole
// bytes below 1024, otherwise two decimals of kB, MB, GB or TB. The ranges are uneven on
// purpose (kilobytes stop at 1000, megabytes at 1024, gigabytes at 1000 × 1024 megabytes),
// so texts such as "1000.00 kB" and "0.98 MB" both occur. decimalSeparator is the user's
// locale separator (LocaleDecimalSeparator), passed in so the result does not depend on
// the process's environment.
std::string FormatByteSize(std::int64_t size, TUpdaterLanguage lang,
                           std::string_view decimalSeparator);

}  // namespace corvane
