/*
 * Turns numbers into the text that scripts see, fills in format strings, and reads integers and
 * reals back from text. The scientific path runs in two stages: the exact decimal digits are first
 * cut to a computed count, then narrowed to the digits asked for, and both stages carry through
 * the same rounding helper. FormatWithArgs walks a format string and hands real arguments to the
 * other converters. Numeric text is built in narrow ASCII strings and widened to UTF-16 at the
 * end. Nothing is kept between calls, and the two parsers write their output only on success.
 */
#include "script/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/encoding.h"

namespace corvane::script {

namespace {

// Widens char by char, so it is correct only for ASCII; the bytes of a multi-byte UTF-8 character
// would each become a unit of their own.
std::u16string Ascii(const std::string& s) {
    return {s.begin(), s.end()};
}

// Builds a new string rather than inserting at the front (GCC 12 misreports front inserts
// at -O3).
void PadLeft(std::string& text, std::size_t width, char fill) {
    // The width is a minimum: text that is already long enough stays as it is and is never cut.
    if (text.size() < width) {
        std::string padded(width - text.size(), fill);
        padded.append(text);
        text.swap(padded);
    }
}

// The format must take an int precision and then a double, as in "%.*f". The longest text the
// callers ask for is a double near 1.8e308 with 30 decimals: sign, 309 digits, point and 30 digits
// make 341 characters, which fit the buffer. Callers search the result for '.', so the numeric C
// locale must use that as its decimal point.
std::string Printf(const char* format, int precision, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

// Significant decimal digits of a real and the power of ten of the first one.
struct RealDigits {
    // Read with a point after the first digit: "125" with exponent 2 is 125, and with exponent -1
    // it is 0.125.
    std::string digits;
    int exponent = 0;
};

// Adds one to the last digit, carrying; a carry out of the first digit makes "1" and raises
// the exponent. Digits that the carry turned into zeros at the end are dropped.
void RoundUp(RealDigits& d) {
    // "1299" loses both nines and becomes "13" with the same exponent; "999" with exponent 2 runs
    // empty and becomes "1" with exponent 3. The string can come out shorter, so a caller that
    // needs a fixed length has to pad it again.
    while (!d.digits.empty() && d.digits.back() == '9') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.digits = "1";
        ++d.exponent;
    } else {
        ++d.digits.back();
    }
}

// The digits of `magnitude` that Free Pascal's conversion works from: exact, rounded to
// `kept` significant digits with ties to even. The digits of the integer part are all kept
// (trailing zeros too), those of the fraction up to the last one that is not zero.
RealDigits ComputedDigits(double magnitude, int kept) {
    // `kept` must be at least 1, because the rounding below looks at the last digit that stays.
    RealDigits d;
    if (magnitude == 0) {
        d.digits = "0";
        return d;
    }
    // No double has more than 767 significant digits: this precision prints it exactly.
    // The buffer has no terminating zero, hence from_chars for the exponent.
    char buffer[800];
    // One digit, the point, 770 decimals and an exponent such as "e-308" come to 777 characters,
    // so the buffer is large enough.
    const auto [end, failed] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                             std::chars_format::scientific, 770);
    if (failed != std::errc()) {
        d.digits = "0";
        return d;
    }
    const std::string_view exact(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = exact.find('e');
    // Skips the 'e' and the sign, since from_chars does not accept a plus; the sign is applied
    // just after.
    std::from_chars(exact.data() + e + 2, end, d.exponent);
    if (exact[e + 1] == '-') {
        d.exponent = -d.exponent;
    }
    std::string all;
    all.push_back(exact[0]);
    all.append(exact.substr(2, e - 2));
    const std::size_t integerDigits =
        d.exponent >= 0 ? static_cast<std::size_t>(d.exponent) + 1 : 0;
    const std::size_t last = all.find_last_not_of('0');
    // 100 has exponent 2 and stays "100", while 2.5 is cut to "25". The length matters later:
    // NarrowDigits counts positions from the end of the digits, so zeros kept or dropped here
    // change what it looks at.
    all.resize(std::max(last + 1, std::min(integerDigits, all.size())));
    const auto keep = static_cast<std::size_t>(kept);
    if (all.size() <= keep) {
        d.digits = std::move(all);
        return d;
    }
    // The first dropped digit decides, and an exact tie goes to the even neighbour. With two
    // digits kept, "125" gives "12", "135" gives "14", and "1251" gives "13" because something
    // follows the 5.
    const char round = all[keep];
    const bool beyondHalf = all.find_first_not_of('0', keep + 1) != std::string::npos;
    const bool odd = ((all[keep - 1] - '0') & 1) != 0;
    d.digits = all.substr(0, keep);
    if (round > '5' || (round == '5' && (beyondHalf || odd))) {
        RoundUp(d);
    }
    return d;
}

// Narrows to `wanted` digits as Free Pascal does for a width: ties away from zero, and also
// up where a 4 is followed by nothing but nines up to an 8 or 9 next to the last digit (its
// guard against digits computed a little short). Pads with zeros when there are fewer.
void NarrowDigits(RealDigits& d, std::size_t wanted) {
    // `wanted` must be at least 1 so that the result has a first digit.
    const std::size_t n = d.digits.size();
    if (n > wanted) {
        bool up = d.digits[wanted] >= '5';
        // For two wanted digits, "12499987" has a 4, then nines, then an 8 next to the end, so it
        // rounds up to "13" although the 4 alone would round down. The length test makes sure that
        // at least one nine lies in between. The last digit itself is not looked at.
        if (d.digits[wanted] == '4' && wanted + 3 < n && d.digits[n - 2] >= '8') {
            up = std::all_of(d.digits.begin() + static_cast<std::ptrdiff_t>(wanted) + 1,
                             d.digits.end() - 2, [](char c) { return c == '9'; });
        }
        d.digits.resize(wanted);
        if (up) {
            RoundUp(d);
        }
    }
    // RoundUp may have shortened the digits: four wanted from "19997" first give "2", which is
    // filled up to "2000".
    d.digits.resize(wanted, '0');
}

}  // namespace

// Rounds to 15 digits through printf's scientific form, takes digits and exponent apart, and lays
// them out again by the size of the exponent. 1234.5 yields the digits "12345" and exponent 3,
// hence four integer digits and "1234.5".
std::u16string FloatToText(double value) {
    if (std::isnan(value)) {
        return u"NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? u"INF" : u"-INF";
    }
    // Also true for negative zero, which therefore prints without a sign.
    if (value == 0) {
        return u"0";
    }
    // 15 significant digits, then drop trailing zeros.
    const std::string sci = Printf("%.*e", 14, value);
    const std::size_t e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    // The exponent is read after rounding, so a value just below 1e15 that rounds up to it already
    // counts as exponent 15 and prints as "1E15".
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const bool negative = mantissa[0] == '-';
    if (negative) {
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (char ch : mantissa) {
        if (ch != '.') {
            digits.push_back(ch);
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string out;
    if (negative) {
        out.push_back('-');
    }
    // 1e-5 is still written as "0.00001", while 1e-6 becomes "1E-6". The exponent gets no plus
    // sign and no leading zeros.
    if (exponent >= 15 || exponent < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.append(std::to_string(exponent));
    } else if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
    } else {
        // 1500 has the digits "15" and needs four integer digits, so two zeros are added back and
        // no point is written.
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits);
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out.push_back('.');
            out.append(digits, intDigits);
        }
    }
    return Ascii(out);
}

// Decimals outside 0 to 30 are clamped rather than refused, which also keeps the text within the
// buffer of Printf.
std::string FixedText(double value, int decimals) {
    if (decimals < 0) {
        decimals = 0;
    }
    if (decimals > 30) {
        decimals = 30;
    }
    if (std::isnan(value)) {
        return "Nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+Inf" : "-Inf";
    }
    std::string s = Printf("%.*f", decimals, value);
    // A small negative value can round to zero: -0.001 with two decimals prints as "-0.00", and
    // the sign is taken off.
    if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos)) {
        s.erase(0, 1);
    }
    return s;
}

// Rounds twice, first to `computedDigits` and then to `decimals` + 1, so the result can differ
// from rounding once. 1500 with two decimals and three exponent digits gives "1.50E+003".
std::string ScientificText(double value, int decimals, int exponentDigits, int computedDigits) {
    decimals = std::clamp(decimals, 0, kMaxScientificDecimals);
    if (std::isnan(value)) {
        return "Nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+Inf" : "-Inf";
    }
    RealDigits digits = ComputedDigits(std::fabs(value), computedDigits);
    NarrowDigits(digits, static_cast<std::size_t>(decimals) + 1);
    // signbit also sees the sign of negative zero, so a caller that wants a plain zero has to pass
    // a positive one, as FormatWithArgs does.
    std::string text = std::signbit(value) ? "-" : "";
    text.push_back(digits.digits[0]);
    if (decimals > 0) {
        text.push_back('.');
        text.append(digits.digits, 1);
    }
    std::string exponent = std::to_string(std::abs(digits.exponent));
    // A minimum width: a longer exponent is written in full, and a negative `exponentDigits`
    // counts as none.
    PadLeft(exponent, static_cast<std::size_t>(std::max(exponentDigits, 0)), '0');
    return text + "E" + (digits.exponent < 0 ? "-" : "+") + exponent;
}

// A placeholder reads %[index:][-][width][.precision]letter. Item 2k of `args` is the tag of
// argument k and item 2k + 1 its value; the tags used here are 0 for integers, 1 for reals, 2 for
// strings and 3 for characters. `out` is assigned only after the whole format has been processed,
// so a failure leaves it alone.
bool FormatWithArgs(const std::u16string& format, const ArrayData* args, std::u16string* out,
                    std::string* error) {
    // A null list counts as empty, so a format without placeholders still works.
    const std::size_t count = args != nullptr ? args->items.size() / 2 : 0;
    std::size_t next = 0;
    std::u16string result;
    auto invalid = [&]() {
        *error = "Format '" + Utf16ToUtf8(format) + "' invalid or incompatible with argument";
        return false;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t ch = format[i];
        if (ch != '%') {
            result.push_back(ch);
            continue;
        }
        ++i;
        if (i >= format.size()) {
            return invalid();
        }
        if (format[i] == '%') {
            result.push_back('%');
            continue;
        }
        bool left = false;
        int width = -1;
        int precision = -1;
        // optional index "n:"
        std::size_t j = i;
        int number = 0;
        bool haveNumber = false;
        // Scans with `j` because the digits are an index only if ':' follows. In "%5d" no colon
        // comes, `i` stays on the 5, and the digits are read again as the width.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            number = number * 10 + (format[j] - '0');
            haveNumber = true;
            if (number > 1000000) {
                return invalid();
            }
            ++j;
        }
        if (haveNumber && j < format.size() && format[j] == ':') {
            // The index counts from zero and moves the cursor for good: after "%1:d" the next
            // plain placeholder takes argument 2.
            next = static_cast<std::size_t>(number);
            i = j + 1;
        }
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        // Reads a width or precision, either as digits or as '*', which uses up one integer
        // argument. With neither present the target keeps its value: -1 for no width, and the 0
        // set beforehand for a precision that is only a point.
        auto readNumber = [&](int* into) {
            if (i < format.size() && format[i] == '*') {
                if (next >= count || args->items[next * 2].i != 0 ||
                    args->items[next * 2 + 1].i > 1000000) {
                    return false;
                }
                *into = static_cast<int>(args->items[next * 2 + 1].i);
                ++next;
                ++i;
                return true;
            }
            int n = 0;
            bool any = false;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                n = n * 10 + (format[i] - '0');
                // Checked after each digit, so `n` cannot overflow an int.
                if (n > 1000000) {
                    return false;
                }
                any = true;
                ++i;
            }
            if (any) {
                *into = n;
            }
            return true;
        };
        if (!readNumber(&width)) {
            return invalid();
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = 0;
            if (!readNumber(&precision)) {
                return invalid();
            }
        }
        // Any '*' has taken its argument by now, so "%*d" needs two arguments in the list.
        if (i >= format.size() || next >= count) {
            return invalid();
        }
        // Setting this bit folds ASCII capitals to small letters, so "%D" and "%d" are the same.
        const auto conv = static_cast<char16_t>(format[i] | 0x20);
        const int tag = static_cast<int>(args->items[next * 2].i);
        const Value& v = args->items[next * 2 + 1];
        ++next;
        std::string text;
        std::u16string utext;
        bool unicode = false;
        switch (conv) {
            case 'd':
            case 'u':
                if (tag != 0) {
                    return invalid();
                }
                // The magnitude is formed in unsigned arithmetic, because negating the smallest
                // 64-bit integer as signed would overflow.
                text = std::to_string(v.i < 0 ? -static_cast<std::uint64_t>(v.i)
                                              : static_cast<std::uint64_t>(v.i));
                if (precision >= 0) {
                    PadLeft(text, static_cast<std::size_t>(precision), '0');
                }
                // The sign goes on after the zeros: -5 with precision 3 becomes "-005".
                if (v.i < 0) {
                    PadLeft(text, text.size() + 1, '-');
                }
                break;
            case 'x': {
                if (tag != 0) {
                    return invalid();
                }
                char buffer[32];
                // Negative values that fit 32 bits print as 32-bit patterns, so -1 is "FFFFFFFF";
                // those below that range print all 16 digits.
                std::snprintf(buffer, sizeof buffer, "%llX",
                              static_cast<unsigned long long>(
                                  v.i < 0 && v.i >= INT32_MIN ? static_cast<std::uint32_t>(v.i)
                                                              : static_cast<std::uint64_t>(v.i)));
                text = buffer;
                if (precision >= 0) {
                    PadLeft(text, static_cast<std::size_t>(precision), '0');
                }
                break;
            }
            case 'f':
            case 'n':
            case 'e':
            case 'g':
            case 'm': {
                double d;
                // Integers are not converted: an integer argument for a real placeholder is an
                // error.
                if (tag == 1) {
                    d = v.d;
                } else {
                    return invalid();
                }
                if (conv == 'f' || conv == 'm') {
                    text = FixedText(d, precision < 0 ? 2 : precision);
                } else if (conv == 'n') {
                    // thousands separated by ","
                    const std::string fixed = FixedText(d, precision < 0 ? 2 : precision);
                    const std::size_t dot = fixed.find('.');
                    const std::size_t end = dot == std::string::npos ? fixed.size() : dot;
                    const std::size_t start = fixed[0] == '-' ? 1 : 0;
                    text.assign(fixed, 0, start);
                    // A comma goes wherever the number of integer digits still to come is a
                    // multiple of three, except at the start: "-1234567.89" becomes
                    // "-1,234,567.89".
                    for (std::size_t k = start; k < end; ++k) {
                        if (k > start && (end - k) % 3 == 0) {
                            text.push_back(',');
                        }
                        text.push_back(fixed[k]);
                    }
                    text.append(fixed, end);
                } else if (conv == 'e') {
                    // Free Pascal: 17 significant digits unless told, never fewer than 2;
                    // zero has no sign.
                    const int digits =
                        precision < 0 ? kMaxScientificDecimals + 1 : std::max(precision, 2);
                    // The precision counts all significant digits, the one before the point
                    // included: "%.3e" of 1234.5 gives "1.23E+003".
                    text = ScientificText(d == 0 ? 0.0 : d, digits - 1, 3, kExtendedDigits);
                } else {
                    text = Utf16ToUtf8(FloatToText(d));
                    // A precision of 15 or more, or none, keeps the FloatToText form. The two
                    // forms write exponents differently: 1e20 is "1E20" there and "1E+20" here.
                    if (precision >= 0 && precision < 15) {
                        char buffer[64];
                        std::snprintf(buffer, sizeof buffer, "%.*G", std::max(precision, 1), d);
                        text = buffer;
                    }
                }
                break;
            }
            case 's':
                if (tag == 2) {
                    utext = StrOf(v);
                } else if (tag == 3) {
                    utext = std::u16string(1, static_cast<char16_t>(v.i));
                } else {
                    return invalid();
                }
                // For strings the precision is a maximum length, counted in UTF-16 units.
                if (precision >= 0 && utext.size() > static_cast<std::size_t>(precision)) {
                    utext.resize(static_cast<std::size_t>(precision));
                }
                unicode = true;
                break;
            default:
                return invalid();
        }
        // The flag is needed because an empty `utext` is a valid string result and cannot mean
        // "not set".
        if (!unicode) {
            utext = Ascii(text);
        }
        // The width is a minimum too: longer text is not cut, and padding goes on the left unless
        // '-' was given.
        if (width > 0 && utext.size() < static_cast<std::size_t>(width)) {
            const std::u16string pad(static_cast<std::size_t>(width) - utext.size(), u' ');
            if (left) {
                utext.append(pad);
            } else {
                std::u16string padded(pad);
                padded.append(utext);
                utext.swap(padded);
            }
        }
        result += utext;
    }
    *out = std::move(result);
    return true;
}

// Accepts leading blanks and control characters, one sign, and then decimal digits or hexadecimal
// ones after "$" or "0x". Anything after the digits, even a blank, makes it fail, and so does a
// sign or prefix without digits.
bool ParseInteger(const std::u16string& text, std::int64_t* out, bool allow64) {
    std::size_t i = 0;
    while (i < text.size() && text[i] <= ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) {
        return false;
    }
    std::uint64_t value = 0;
    // The negative side reaches one further: in 32 bits "-2147483648" is accepted and "2147483648"
    // is not.
    const std::uint64_t limit = allow64 ? (negative ? std::uint64_t{1} << 63 : INT64_MAX)
                                        : (negative ? std::uint64_t{1} << 31 : INT32_MAX);
    // Hexadecimal text may use every bit of the width, as it stands for a bit pattern.
    const std::uint64_t hexLimit = allow64 ? UINT64_MAX : UINT32_MAX;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i];
        int digit;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (base == 16 && ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (base == 16 && ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else {
            return false;
        }
        // Tested before multiplying, since a wrapped product could come out small and pass the
        // limit test below.
        if (value > (UINT64_MAX - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)) {
            return false;
        }
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > (base == 16 ? hexLimit : limit)) {
            return false;
        }
    }
    std::int64_t result;
    // The 32-bit pattern is reinterpreted as signed, so "$FFFFFFFF" is -1; with `allow64` the same
    // text is 4294967295. A minus sign is applied after this step, in unsigned arithmetic so that
    // the smallest 64-bit value does not overflow.
    if (base == 16 && !allow64) {
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    } else {
        result = static_cast<std::int64_t>(value);
    }
    *out = negative ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(result)) : result;
    return true;
}

// The whole text apart from surrounding blanks must be a number. The character filter comes before
// strtod because strtod also accepts "inf", "nan" and hexadecimal floats.
bool ParseFloat(const std::u16string& text, double* out) {
    std::string s;
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && text[b] <= ' ') {
        ++b;
    }
    while (e > b && text[e - 1] <= ' ') {
        --e;
    }
    for (std::size_t i = b; i < e; ++i) {
        const char16_t ch = text[i];
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' ||
              ch == 'E')) {
            return false;
        }
        s.push_back(static_cast<char>(ch));
    }
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1e", "1-2" and a lone "-" are refused
    // here.
    if (end == nullptr || *end != '\0') {
        return false;
    }
    *out = v;
    return true;
}

}  // namespace corvane::script
