#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/run_mode.h"
#include "settings/proxy_settings.h"

namespace corvane::publish {

class CommandLine;

// "--NAME N", a whole number of at least `lowest`; `fallback` when the option is not given.
std::int32_t IntegerOption(const CommandLine& commandLine, const std::string& name,
                           std::int32_t fallback, std::int32_t lowest);

// "--NAME N,N,...", whole numbers separated by commas (blanks around them allowed); empty
// when the option is not given. An item that is no number is a usage error.
std::vector<std::int32_t> IntegerListOption(const CommandLine& commandLine,
                                            const std::string& name);

// "--mode updater|setup|launcher" and "--lang ru|en", letter case ignored; anything else is
// a usage error.
RunMode ModeFromOption(const std::string& value);
TUpdaterLanguage LanguageFromOption(const std::string& value);

// "--guid {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": a GUID of the form the updater runs a check
// for (38 characters in braces); anything else is a usage error.
std::string GuidFromOption(const std::string& value);

// "--proxy HOST:PORT [--proxy-user U] [--proxy-pass P]" into the proxy settings (switched on);
// nothing without --proxy. A malformed address, or a login without --proxy, is a usage error.
void ApplyProxyOptions(const CommandLine& commandLine, ProxySettings& proxy);

}  // namespace corvane::publish
