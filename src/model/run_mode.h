/*
 * Fixes the numeric values of run modes and updater languages.
 */
#pragma once

#include <cstdint>

namespace corvane {

enum class RunMode : std::uint8_t { UPDATER = 1, SETUP = 2, LAUNCHER = 3 };

enum class TUpdaterLanguage : std::uint8_t { ulRus = 0, ulEng = 1 };

}  // namespace corvane
