#pragma once

#include <functional>
#include <string>

#include "script/script_engine.h"

namespace corvane::script {

// Write and WriteLn as Free Pascal prints them: integers and strings right-aligned in an
// optional width (enumerations left-aligned), reals in scientific form unless decimals are
// given, Booleans in capitals.
// Only the publisher's tool and the tests register these; parser scripts do not get them.
bool RegisterConsole(ScriptEngine& engine, const std::function<void(const std::string&)>& sink,
                     std::string* error);

// One argument of a Write call as text (exposed for tests).
std::string FormatWriteArgument(const HostCall& call, std::size_t index);

}  // namespace corvane::script
