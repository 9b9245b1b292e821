#pragma once

#include <cstdint>
#include <string>

#include "script/value.h"

namespace corvane::script {

// Delphi's FloatToStr: 15 significant digits, fixed notation unless the exponent is large.
std::u16string FloatToText(double value);
// Fixed notation with `decimals` digits after the point.
std::string FixedText(double value, int decimals);
// Free Pascal prints at most 17 significant digits in scientific form.
constexpr int kMaxScientificDecimals = 16;
// The significant digits Free Pascal computes for a real before it narrows them to a width:
// 17 for a Double (Write), 21 for the Extended that Format receives.
constexpr int kDoubleDigits = 17;
constexpr int kExtendedDigits = 21;
// "d.ddddE+ddd" with `decimals` digits after the point (at most kMaxScientificDecimals),
// rounded as Free Pascal's Write and Format round.
std::string ScientificText(double value, int decimals, int exponentDigits, int computedDigits);
// Format with an array-of-const argument list (tag, value pairs). Returns false with an
// error text when the format does not fit the arguments.
bool FormatWithArgs(const std::u16string& format, const ArrayData* args, std::u16string* out,
                    std::string* error);
bool ParseInteger(const std::u16string& text, std::int64_t* out, bool allow64);
bool ParseFloat(const std::u16string& text, double* out);

}  // namespace corvane::script
