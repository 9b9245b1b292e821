#pragma once

#include <string>
#include <string_view>

namespace corvane {

// ASCII-only case mapping: the option words, INI names and file extensions we compare
// are ASCII, and a locale-dependent mapping would make results vary between machines.
char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Whether part occurs in text, ASCII letters compared without regard to case.
bool ContainsIgnoreCase(std::string_view text, std::string_view part);

// Trims characters with codes 0..32 from both ends (Delphi's Trim).
std::string_view TrimControlAndSpace(std::string_view text);

// Replaces every occurrence of `from` (compared without regard to ASCII case).
std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);

}  // namespace corvane
