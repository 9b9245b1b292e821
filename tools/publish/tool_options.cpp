/*
 * Turns the text of command-line options into checked values, or throws a UsageError that names
 * the option and quotes the refused text. IntegerOption looks its option up itself, while the
 * other functions take text the caller has already fetched.
 */
#include "tool_options.h"

#include "command_line.h"
#include "startup/command_line.h"
#include "text/decimal_integer.h"
#include "text/string_utils.h"

namespace corvane::publish {

std::int32_t IntegerOption(const CommandLine& commandLine, const std::string& name,
                           std::int32_t fallback, std::int32_t lowest) {
    const auto text = commandLine.Value(name);
    // An absent option gives the fallback without the range check, so a fallback below lowest is
    // possible.
    if (!text) {
        return fallback;
    }
    const auto value = ParseDecimalInt32(*text);
    // Text that does not parse and a number that is too small share one message: with lowest 1,
    // "0" is refused and "1" passes.
    if (!value || *value < lowest) {
        throw UsageError("--" + name + " needs a whole number of at least " +
                         std::to_string(lowest) + ", not \"" + *text + "\"");
    }
    return *value;
}

RunMode ModeFromOption(const std::string& value) {
    if (EqualsIgnoreCase(value, "updater")) {
        return RunMode::UPDATER;
    }
    if (EqualsIgnoreCase(value, "setup")) {
        return RunMode::SETUP;
    }
    if (EqualsIgnoreCase(value, "launcher")) {
        return RunMode::LAUNCHER;
    }
    throw UsageError("--mode must be updater, setup or launcher, not \"" + value + "\"");
}

TUpdaterLanguage LanguageFromOption(const std::string& value) {
    if (EqualsIgnoreCase(value, "ru")) {
        return TUpdaterLanguage::ulRus;
    }
    if (EqualsIgnoreCase(value, "en")) {
        return TUpdaterLanguage::ulEng;
    }
    throw UsageError("--lang must be ru or en, not \"" + value + "\"");
}

std::string GuidFromOption(const std::string& value) {
    // Only the shape is tested; the text is returned as typed, with its letter case unchanged.
    if (!IsGuidShaped(value)) {
        throw UsageError("--guid must look like {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, not \"" +
                         value + "\"");
    }
    return value;
}

}  // namespace corvane::publish
