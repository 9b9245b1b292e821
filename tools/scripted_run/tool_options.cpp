/*
 * Turns the text of single options into checked numbers, modes, languages, GUIDs and proxy
 * settings. Each function either returns a usable value or throws a UsageError that quotes the
 * rejected text, so callers need no checks of their own. Some look the option up themselves and
 * have a result for its absence; the others take the text and leave that case to the caller.
 */
#include "tool_options.h"

#include "command_line.h"
#include "settings/proxy_settings.h"
#include "startup/command_line.h"
#include "text/decimal_integer.h"
#include "text/delimited_list.h"
#include "text/string_utils.h"

namespace corvane::publish {

std::int32_t IntegerOption(const CommandLine& commandLine, const std::string& name,
                           std::int32_t fallback, std::int32_t lowest) {
    const auto text = commandLine.Value(name);
    if (!text) {
        // The fallback is not held against the lowest value, so a caller may pass one below it,
        // such as 0 with a lowest of 1.
        return fallback;
    }
    const auto value = ParseDecimalInt32(*text);
    // Text that is no number and a number that is too low share one message, which names the
    // limit.
    if (!value || *value < lowest) {
        throw UsageError("--" + name + " needs a whole number of at least " +
                         std::to_string(lowest) + ", not \"" + *text + "\"");
    }
    return *value;
}

std::vector<std::int32_t> IntegerListOption(const CommandLine& commandLine,
                                            const std::string& name) {
    std::vector<std::int32_t> values;
    const auto text = commandLine.Value(name);
    if (!text) {
        return values;
    }
    for (const std::string& item : SplitDelimitedList(*text, ',')) {
        const auto value = ParseDecimalInt32(item);
        // One bad item rejects the whole list: "1,2,x" throws and the 1 and 2 already read are
        // dropped.
        if (!value) {
            std::string message = "--" + name;
            message += " needs whole numbers separated by commas, and \"";
            message += item;
            message += "\" is none";
            throw UsageError(message);
        }
        values.push_back(*value);
    }
    return values;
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
    // Only the shape is checked, and the text is returned as typed, letter case included.
    if (!IsGuidShaped(value)) {
        throw UsageError("--guid must look like {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, not \"" +
                         value + "\"");
    }
    return value;
}

void ApplyProxyOptions(const CommandLine& commandLine, ProxySettings& proxy) {
    const auto address = commandLine.Value("proxy");
    if (!address) {
        // Presence is what counts, so even an empty user name without an address is refused rather
        // than ignored.
        if (commandLine.Value("proxy-user") || commandLine.Value("proxy-pass")) {
            throw UsageError("--proxy-user and --proxy-pass need --proxy");
        }
        return;
    }
    // The last colon parts host and port, so a host with colons of its own stays whole: "::1:8080"
    // gives "::1" and 8080.
    const std::size_t colon = address->rfind(':');
    const auto port =
        colon == std::string::npos ? std::nullopt : ParseDecimalInt32(address->substr(colon + 1));
    // Colon 0 means an empty host, as in ":8080"; no colon at all leaves the port unset and fails
    // here too.
    if (colon == 0 || !port || *port < 1 || *port > 65535) {
        throw UsageError("--proxy needs HOST:PORT, not \"" + *address + "\"");
    }
    // The settings are written only after the address has passed, so a usage error leaves them as
    // they were.
    proxy.UseProxy = true;
    proxy.ProxyIp = address->substr(0, colon);
    proxy.ProxyPort = *port;
    // A login left out is stored as empty text, which clears one that was set before.
    proxy.ProxyLogin = commandLine.Value("proxy-user").value_or("");
    proxy.ProxyPass = commandLine.Value("proxy-pass").value_or("");
}

}  // namespace corvane::publish
