#pragma once

#include <string>

namespace corvane::publish {

// The lines of a tool's --help that explain the options every scripted run takes, one
// option (or two related ones) per line group, indented as the tools' help texts are.
const std::string& ScriptedRunOptionsHelp();

}  // namespace corvane::publish
