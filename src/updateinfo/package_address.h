#pragma once

#include <string>
#include <string_view>

#include "text/url_parts.h"

namespace corvane {

// The GUID without its first and last character (the braces).
std::string GuidWithoutBraces(std::string_view guid);

// The version-info package of a game on a mirror: the base address, the GUID without
// braces, ".zip".
std::string InfoPackageUrl(std::string_view baseAddress, std::string_view guid);

// "Parser.zip" in the folder of a version-info package address.
std::string ParserPackageUrl(std::string_view infoPackageUrl);

// The package address on a test server: plain HTTP at the server root; an empty host is
// the local machine.
std::string TestServerPackageUrl(std::string_view host, std::string_view guid);

}  // namespace corvane
