#pragma once

#include <string>
#include <string_view>

#include "download/parser_host_context.h"

namespace corvane {

// The routines of parser scripts in the order they have always been registered: GetCookie,
// ShowMessage, IntToStr, StringReplace (then its TReplaceFlags), GetDataFromShit,
// ExtractUrlFilePath, ExtractUrlFileName and IsRegComp; before them the exceptions they raise
// (ERegularExpressionError, EArgumentException, EAbort).
bool RegisterParserRoutines(ParserHostContext& context, std::string* error);

// StringReplace: the first occurrence or all, letter case heeded or not; an empty pattern
// changes nothing. Throws ScriptException when the result would pass maxBytes.
std::string ReplaceOccurrences(std::string_view text, std::string_view from, std::string_view to,
                               bool all, bool ignoreCase, std::size_t maxBytes);

}  // namespace corvane
