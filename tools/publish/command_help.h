#pragma once

#include <string>
#include <string_view>

namespace corvane::publish {

// What a command does and each of its options, for `COMMAND --help`; empty for an unknown
// name.
std::string CommandHelp(std::string_view name);

}  // namespace corvane::publish
