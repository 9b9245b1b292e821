#pragma once

#include <string>
#include <string_view>

namespace corvane::script {

// Script strings are UTF-16 like Delphi's, so that 1-based indexing counts the same code units
// that a Delphi or Free Pascal program counts. The engine links nothing but the standard
// library, hence its own small converters.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// ASCII-only case mapping; identifiers and keywords are ASCII.
std::string UpperAscii(std::string_view text);

}  // namespace corvane::script
