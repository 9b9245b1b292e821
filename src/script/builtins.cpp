/*
 * Implements the script language's built-in routines in two stages: a call is checked and turned
 * into an expression node, and the node's closure does the work when the script runs. Routines
 * with a fixed signature are rows of one table and share one code path; the others are handled by
 * name in CallBuiltin. A routine's id is its position in the joined list of both tables, so that
 * order ties the name list to the dispatch. Closures hold raw pointers to their argument nodes,
 * which the new node keeps alive in its owned list.
 */
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>

#include "script/calls.h"
#include "script/checker_internal.h"
#include "script/number_text.h"
#include "text/encoding.h"
#include "text/hex_text.h"

namespace corvane::script {

namespace {

using Fn = Value (*)(Ctx&, Value*);

// Routines with a fixed signature. Parameter letters: S string, I Int64, i Integer, R Double,
// C Char, B Boolean, A array of const. Result letters as parameters, plus V for none.
// Parameters past `required` that the call leaves out are numbers with the value `omitted`.
struct Simple {
    const char* name;
    // At most four letters, since CallBuiltin evaluates the arguments into an array of four
    // values.
    const char* params;
    char result;
    std::size_t required;
    // Gets one value for each parameter letter, omitted ones included. It is null for IntToHex
    // alone, which CallBuiltin handles before it would use this pointer.
    Fn fn;
    std::int64_t omitted = 0;
};

const std::u16string& S(const Value& v) {
    return StrOf(v);
}
Value Str(std::u16string s) {
    return MakeStr(std::move(s));
}

// Folds ASCII letters only: 'a' (97) becomes 'A' (65), and accented letters stay as they are.
char16_t Upper(char16_t c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<char16_t>(c - 32);
    }
    return c;
}
char16_t Lower(char16_t c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char16_t>(c + 32);
    }
    return c;
}
// Adds Latin-1 and Cyrillic letters to the ASCII ones. 0xF7 is the division sign and has no upper
// case; 0xFF is left out because 0xFF - 0x20 would be the sharp s. The Cyrillic letters from 0x450
// lie 0x50 above their capitals, not 0x20: 0x451 becomes 0x401.
char16_t AnsiUpper(char16_t c) {
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x430 && c <= 0x44F)) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<char16_t>(c - 0x50);
    }
    return Upper(c);
}
// The reverse of AnsiUpper over the same ranges; here the exception is 0xD7, the multiplication
// sign.
char16_t AnsiLower(char16_t c) {
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F)) {
        return static_cast<char16_t>(c + 0x20);
    }
    if (c >= 0x400 && c <= 0x40F) {
        return static_cast<char16_t>(c + 0x50);
    }
    return Lower(c);
}

// Maps one UTF-16 unit to one unit, so the length and all positions stay the same. ReplaceAll
// depends on that.
template <typename F>
std::u16string MapChars(const std::u16string& s, F f) {
    std::u16string out(s);
    for (char16_t& c : out) {
        c = f(c);
    }
    return out;
}

// The sign of the result gives the order, by UTF-16 unit values and not by a locale. "abc" against
// "abd" gives -1; when one text is the start of the other the lengths decide, so "ab" against
// "abcd" gives -2. A null map compares the units unfolded.
std::int64_t CompareWith(const std::u16string& a, const std::u16string& b,
                         char16_t (*map)(char16_t)) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int ca = map != nullptr ? map(a[k]) : a[k];
        const int cb = map != nullptr ? map(b[k]) : b[k];
        if (ca != cb) {
            return ca - cb;
        }
    }
    return static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size());
}

// Offset and result count from 1, and 0 means not found. Looking for "b" in "abcb" from offset 3
// searches from index 2, finds index 3 and returns 4. An empty search text or an offset outside
// the text also gives 0.
std::int64_t PosFrom(const std::u16string& sub, const std::u16string& s, std::int64_t offset) {
    if (sub.empty() || offset < 1 || static_cast<std::uint64_t>(offset) > s.size()) {
        return 0;
    }
    const std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
    return at == std::u16string::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

// Widens byte by byte, which is right for ASCII text such as digits and signs but not for other
// UTF-8.
std::u16string Ascii(const std::string& s) {
    return {s.begin(), s.end()};
}

// StringReplace with rfReplaceAll: every occurrence of `from` found in the text folded by
// `fold`, left to right; an empty `from` changes nothing.
std::u16string ReplaceAll(Ctx& c, const std::u16string& text, const std::u16string& from,
                          const std::u16string& to, char16_t (*fold)(char16_t)) {
    // An empty needle would be found at the same place again and again, and the loop below would
    // not advance.
    if (from.empty()) {
        return text;
    }
    // The search runs on folded copies, but the output is cut from the original text. The
    // positions fit both because folding keeps the length, and the parts between matches keep
    // their case.
    const std::u16string haystack = fold != nullptr ? MapChars(text, fold) : text;
    const std::u16string needle = fold != nullptr ? MapChars(from, fold) : from;
    std::u16string out;
    std::size_t done = 0;
    for (std::size_t at = haystack.find(needle); at != std::u16string::npos;
         at = haystack.find(needle, done)) {
        // Replacing "x" by "-" in "aXbx" with Upper as the fold: the match at 1 makes "a-" and
        // done 2, the match at 3 makes "a-b-" and done 4. The replacement itself is not searched
        // again.
        out.append(text, done, at - done).append(to);
        // Checked after each replacement and not just at the end, so that a fast-growing result is
        // noticed early.
        CheckStringLength(c, out.size());
        done = at + needle.size();
    }
    out.append(text, done);
    CheckStringLength(c, out.size());
    return out;
}

// Free Pascal takes either slash as a path delimiter on every platform and adds the
// platform's own.
bool EndsWithPathDelimiter(const std::u16string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Does not return. The conversion routines rely on this when they read a number that is set only
// by a successful parse.
[[noreturn]] void ConvertError(Ctx& c, const std::u16string& text, const char* what) {
    RaiseError(c, "EConvertError", "'" + Utf16ToUtf8(text) + "' is not a valid " + what);
}

// One generator per thread, shared by both forms of Random. The fixed seed makes each thread
// produce the same sequence until the script calls Randomize.
std::mt19937& Rng() {
    thread_local std::mt19937 rng(12345);
    return rng;
}

// The row index is the routine's id in CallBuiltin, and the ids of the special routines follow
// after the last row. Lambdas can read all their parameters without checking the count, because
// left-out ones have been filled in by then.
const Simple kSimple[] = {
    {"Trim", "S", 'S', 1, [](Ctx&, Value* a) {
         const std::u16string& s = S(a[0]);
         // Everything up to the space character counts as blank, control characters included. In a
         // text of blanks only, b reaches e, the second loop does nothing and the result is empty.
         std::size_t b = 0, e = s.size();
         while (b < e && s[b] <= ' ') ++b;
         while (e > b && s[e - 1] <= ' ') --e;
         return Str(s.substr(b, e - b));
     }},
    {"TrimLeft", "S", 'S', 1, [](Ctx&, Value* a) {
         const std::u16string& s = S(a[0]);
         std::size_t b = 0;
         while (b < s.size() && s[b] <= ' ') ++b;
         return Str(s.substr(b));
     }},
    {"TrimRight", "S", 'S', 1, [](Ctx&, Value* a) {
         const std::u16string& s = S(a[0]);
         std::size_t e = s.size();
         while (e > 0 && s[e - 1] <= ' ') --e;
         return Str(s.substr(0, e));
     }},
    {"UpperCase", "S", 'S', 1, [](Ctx&, Value* a) { return Str(MapChars(S(a[0]), Upper)); }},
    {"LowerCase", "S", 'S', 1, [](Ctx&, Value* a) { return Str(MapChars(S(a[0]), Lower)); }},
    {"AnsiUpperCase", "S", 'S', 1,
     [](Ctx&, Value* a) { return Str(MapChars(S(a[0]), AnsiUpper)); }},
    {"AnsiLowerCase", "S", 'S', 1,
     [](Ctx&, Value* a) { return Str(MapChars(S(a[0]), AnsiLower)); }},
    {"UpCase", "C", 'C', 1, [](Ctx&, Value* a) { return Value::Int(Upper(static_cast<char16_t>(a[0].i))); }},
    {"CompareText", "SS", 'i', 2,
     [](Ctx&, Value* a) { return Value::Int(CompareWith(S(a[0]), S(a[1]), Upper)); }},
    {"AnsiCompareText", "SS", 'i', 2,
     [](Ctx&, Value* a) { return Value::Int(CompareWith(S(a[0]), S(a[1]), AnsiUpper)); }},
    {"CompareStr", "SS", 'i', 2,
     [](Ctx&, Value* a) { return Value::Int(CompareWith(S(a[0]), S(a[1]), nullptr)); }},
    {"AnsiCompareStr", "SS", 'i', 2,
     [](Ctx&, Value* a) { return Value::Int(CompareWith(S(a[0]), S(a[1]), nullptr)); }},
    {"SameText", "SS", 'B', 2,
     [](Ctx&, Value* a) { return Value::Int(CompareWith(S(a[0]), S(a[1]), Upper) == 0); }},
    {"AnsiSameText", "SS", 'B', 2,
     [](Ctx&, Value* a) { return Value::Int(CompareWith(S(a[0]), S(a[1]), AnsiUpper) == 0); }},
    {"SameStr", "SS", 'B', 2, [](Ctx&, Value* a) { return Value::Int(S(a[0]) == S(a[1])); }},
    {"QuotedStr", "S", 'S', 1, [](Ctx&, Value* a) {
         // Each quote inside is doubled, so it's becomes 'it''s'.
         std::u16string out = u"'";
         for (char16_t ch : S(a[0])) {
             out.push_back(ch);
             if (ch == '\'') out.push_back(ch);
         }
         out.push_back('\'');
         return Str(std::move(out));
     }},
    {"StringOfChar", "CI", 'S', 2, [](Ctx& c, Value* a) {
         // A negative count gives an empty string. The length is checked before the memory is
         // taken.
         const std::int64_t n = std::max<std::int64_t>(a[1].i, 0);
         CheckStringLength(c, static_cast<std::size_t>(n));
         return Str(std::u16string(static_cast<std::size_t>(n), static_cast<char16_t>(a[0].i)));
     }},
    {"DupeString", "SI", 'S', 2, [](Ctx& c, Value* a) {
         const std::int64_t n = std::max<std::int64_t>(a[1].i, 0);
         CheckStringLength(c, static_cast<std::size_t>(n) * S(a[0]).size());
         std::u16string out;
         for (std::int64_t k = 0; k < n; ++k) out += S(a[0]);
         return Str(std::move(out));
     }},
    {"ReverseString", "S", 'S', 1, [](Ctx&, Value* a) {
         std::u16string s = S(a[0]);
         std::reverse(s.begin(), s.end());
         return Str(std::move(s));
     }},
    {"LeftStr", "SI", 'S', 2, [](Ctx&, Value* a) {
         // The count is held between 0 and the length: 5 on "abc" gives the whole text, -1 gives
         // an empty one.
         const std::int64_t n = std::clamp<std::int64_t>(a[1].i, 0, static_cast<std::int64_t>(S(a[0]).size()));
         return Str(S(a[0]).substr(0, static_cast<std::size_t>(n)));
     }},
    {"RightStr", "SI", 'S', 2, [](Ctx&, Value* a) {
         const std::size_t len = S(a[0]).size();
         const std::int64_t n = std::clamp<std::int64_t>(a[1].i, 0, static_cast<std::int64_t>(len));
         // For "abcd" and 2 the cut starts at 4 - 2 = 2 and gives "cd". Because n is at most len,
         // the subtraction can't wrap.
         return Str(S(a[0]).substr(len - static_cast<std::size_t>(n)));
     }},
    {"Pos", "SSI", 'i', 2, [](Ctx&, Value* a) { return Value::Int(PosFrom(S(a[0]), S(a[1]), a[2].i)); }, 1},
    {"PosEx", "SSI", 'i', 2, [](Ctx&, Value* a) { return Value::Int(PosFrom(S(a[0]), S(a[1]), a[2].i)); }, 1},
    {"AnsiPos", "SS", 'i', 2, [](Ctx&, Value* a) { return Value::Int(PosFrom(S(a[0]), S(a[1]), 1)); }},
    {"LastDelimiter", "SS", 'i', 2, [](Ctx&, Value* a) {
         // The first argument is a set of single delimiters and the second is the text. With both
         // slashes as delimiters, "a/b\c" has its last one at index 3, so the result is 4; 0 means
         // none.
         const std::size_t at = S(a[1]).find_last_of(S(a[0]));
         return Value::Int(at == std::u16string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
     }},
    {"StartsStr", "SS", 'B', 2, [](Ctx&, Value* a) { return Value::Int(S(a[1]).rfind(S(a[0]), 0) == 0); }},
    {"EndsStr", "SS", 'B', 2, [](Ctx&, Value* a) {
         const auto& sub = S(a[0]);
         const auto& s = S(a[1]);
         // The size test comes first, since the unsigned subtraction would wrap for a text shorter
         // than sub.
         return Value::Int(s.size() >= sub.size() && s.compare(s.size() - sub.size(), sub.size(), sub) == 0);
     }},
    {"StartsText", "SS", 'B', 2, [](Ctx&, Value* a) {
         const auto& sub = S(a[0]);
         const auto& s = S(a[1]);
         // The head is cut to the length of sub, so the comparison gives 0 only when the folded
         // texts are equal.
         return Value::Int(s.size() >= sub.size() && CompareWith(s.substr(0, sub.size()), sub, Upper) == 0);
     }},
    {"EndsText", "SS", 'B', 2, [](Ctx&, Value* a) {
         const auto& sub = S(a[0]);
         const auto& s = S(a[1]);
         return Value::Int(s.size() >= sub.size() && CompareWith(s.substr(s.size() - sub.size()), sub, Upper) == 0);
     }},
    {"ContainsStr", "SS", 'B', 2, [](Ctx&, Value* a) { return Value::Int(PosFrom(S(a[1]), S(a[0]), 1) != 0); }},
    {"ContainsText", "SS", 'B', 2, [](Ctx&, Value* a) {
         // Both sides are folded before the search. PosFrom gives 0 for an empty search text, so
         // that counts as not contained.
         return Value::Int(PosFrom(MapChars(S(a[1]), Upper), MapChars(S(a[0]), Upper), 1) != 0);
     }},
    {"ReplaceStr", "SSS", 'S', 3, [](Ctx& c, Value* a) { return Str(ReplaceAll(c, S(a[0]), S(a[1]), S(a[2]), nullptr)); }},
    {"ReplaceText", "SSS", 'S', 3, [](Ctx& c, Value* a) { return Str(ReplaceAll(c, S(a[0]), S(a[1]), S(a[2]), Upper)); }},
    {"IncludeTrailingPathDelimiter", "S", 'S', 1, [](Ctx& c, Value* a) {
         // A path that already ends in either slash is returned as it is.
         if (EndsWithPathDelimiter(S(a[0]))) return a[0];
         CheckStringLength(c, S(a[0]).size() + 1);
         // The added character depends on the build: a backslash on Windows, a slash on POSIX
         // systems.
         return Str(S(a[0]) + static_cast<char16_t>(std::filesystem::path::preferred_separator));
     }},
    {"ExcludeTrailingPathDelimiter", "S", 'S', 1, [](Ctx&, Value* a) {
         if (!EndsWithPathDelimiter(S(a[0]))) return a[0];
         // Removes one delimiter only: "a//" becomes "a/".
         return Str(S(a[0]).substr(0, S(a[0]).size() - 1));
     }},
    {"IntToStr", "I", 'S', 1, [](Ctx&, Value* a) { return Str(Ascii(std::to_string(a[0].i))); }},
    {"StrToInt", "S", 'i', 1, [](Ctx& c, Value* a) {
         std::int64_t v;
         // The last argument of ParseInteger is true in the two StrToInt64 routines and false in
         // those with an Integer result. v has no value until the parse succeeds.
         if (!ParseInteger(S(a[0]), &v, false)) ConvertError(c, S(a[0]), "integer value");
         return Value::Int(v);
     }},
    {"StrToIntDef", "Si", 'i', 2, [](Ctx&, Value* a) {
         std::int64_t v;
         return Value::Int(ParseInteger(S(a[0]), &v, false) ? v : a[1].i);
     }},
    {"StrToInt64", "S", 'I', 1, [](Ctx& c, Value* a) {
         std::int64_t v;
         if (!ParseInteger(S(a[0]), &v, true)) ConvertError(c, S(a[0]), "integer value");
         return Value::Int(v);
     }},
    {"StrToInt64Def", "SI", 'I', 2, [](Ctx&, Value* a) {
         std::int64_t v;
         return Value::Int(ParseInteger(S(a[0]), &v, true) ? v : a[1].i);
     }},
    {"TryStrToInt", "S", 'B', 1, [](Ctx&, Value* a) {
         std::int64_t v;
         return Value::Int(ParseInteger(S(a[0]), &v, false));
     }},
    {"FloatToStr", "R", 'S', 1, [](Ctx&, Value* a) { return Str(FloatToText(a[0].d)); }},
    {"StrToFloat", "S", 'R', 1, [](Ctx& c, Value* a) {
         double v;
         if (!ParseFloat(S(a[0]), &v)) ConvertError(c, S(a[0]), "floating point value");
         return Value::Real(v);
     }},
    {"StrToFloatDef", "SR", 'R', 2, [](Ctx&, Value* a) {
         double v;
         return Value::Real(ParseFloat(S(a[0]), &v) ? v : a[1].d);
     }},
    {"BoolToStr", "BB", 'S', 1, [](Ctx&, Value* a) {
         // A left-out second argument arrives as 0 and selects the numeric form, "-1" or "0"; a
         // true one selects the words.
         if (a[1].i != 0) return Str(a[0].i != 0 ? u"True" : u"False");
         return Str(a[0].i != 0 ? u"-1" : u"0");
     }},
    {"Format", "SA", 'S', 2, [](Ctx& c, Value* a) {
         std::u16string out;
         std::string error;
         // A bad format or argument comes back as a text and becomes a script exception here.
         if (!FormatWithArgs(S(a[0]), ArrOf(a[1]), &out, &error)) RaiseError(c, "EConvertError", error);
         CheckStringLength(c, out.size());
         return Str(std::move(out));
     }},
    {"Odd", "I", 'B', 1, [](Ctx&, Value* a) { return Value::Int((a[0].i & 1) != 0); }},
    {"Sqrt", "R", 'R', 1, [](Ctx& c, Value* a) {
         // Raises an exception the script can see, where std::sqrt would quietly return NaN.
         if (a[0].d < 0) RaiseError(c, "EInvalidOp", "Invalid floating point operation");
         return Value::Real(std::sqrt(a[0].d));
     }},
    {"Exp", "R", 'R', 1, [](Ctx&, Value* a) { return Value::Real(std::exp(a[0].d)); }},
    {"Ln", "R", 'R', 1, [](Ctx& c, Value* a) {
         // Zero is refused too, as its logarithm would be minus infinity.
         if (a[0].d <= 0) RaiseError(c, "EInvalidOp", "Invalid floating point operation");
         return Value::Real(std::log(a[0].d));
     }},
    {"Power", "RR", 'R', 2, [](Ctx&, Value* a) { return Value::Real(std::pow(a[0].d, a[1].d)); }},
    {"Sin", "R", 'R', 1, [](Ctx&, Value* a) { return Value::Real(std::sin(a[0].d)); }},
    {"Cos", "R", 'R', 1, [](Ctx&, Value* a) { return Value::Real(std::cos(a[0].d)); }},
    {"ArcTan", "R", 'R', 1, [](Ctx&, Value* a) { return Value::Real(std::atan(a[0].d)); }},
    {"Int", "R", 'R', 1, [](Ctx&, Value* a) { return Value::Real(std::trunc(a[0].d)); }},
    {"Frac", "R", 'R', 1, [](Ctx&, Value* a) { return Value::Real(a[0].d - std::trunc(a[0].d)); }},
    {"Trunc", "R", 'I', 1, [](Ctx& c, Value* a) {
         // Written as a negated "less than" so that NaN, for which each comparison is false, is
         // refused as well. The bound lies just under 2^63 (about 9.223e18); converting a double
         // beyond the Int64 range is undefined in C++.
         if (!(std::fabs(a[0].d) < 9.2e18)) RaiseError(c, "EInvalidOp", "Invalid floating point operation");
         return Value::Int(static_cast<std::int64_t>(a[0].d));
     }},
    {"Round", "R", 'I', 1, [](Ctx& c, Value* a) {
         if (!(std::fabs(a[0].d) < 9.2e18)) RaiseError(c, "EInvalidOp", "Invalid floating point operation");
         // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
         // 4.
         return Value::Int(static_cast<std::int64_t>(std::nearbyint(a[0].d)));
     }},
    {"Ceil", "R", 'I', 1, [](Ctx&, Value* a) { return Value::Int(static_cast<std::int64_t>(std::ceil(a[0].d))); }},
    {"Floor", "R", 'I', 1, [](Ctx&, Value* a) { return Value::Int(static_cast<std::int64_t>(std::floor(a[0].d))); }},
    {"Pi", "", 'R', 0, [](Ctx&, Value*) { return Value::Real(3.14159265358979323846); }},
    {"Randomize", "", 'V', 0, [](Ctx&, Value*) {
         // Reseeds the generator of the calling thread only.
         Rng().seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
         return Value();
     }},
    {"Sleep", "I", 'V', 1, [](Ctx& c, Value* a) {
         // In short slices, so that the host's cancel ends it promptly.
         const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(a[0].i, 0));
         while (true) {
             // Comes before the time test, so even Sleep(0) looks for a cancel once.
             CheckCancel(c);
             const auto now = std::chrono::steady_clock::now();
             if (now >= until) break;
             // The last slice is whatever is left, so the 5 ms steps don't lengthen the wait: with
             // 2 ms to go it asks for 2 ms.
             std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(5)));
         }
         return Value();
     }},
    {"IntToHex", "Ii", 'S', 2, nullptr},  // depends on the argument's size: special
};

// The routines that need more than a fixed signature.
const char* const kSpecial[] = {
    "Break",  "Continue", "Exit",       "Length",  "High",    "Low", "SetLength", "Copy", "Delete",
    "Insert", "Ord",      "Chr",        "Succ",    "Pred",    "Inc", "Dec",       "Abs",  "Min",
    "Max",    "Assigned", "FreeAndNil", "Include", "Exclude", "Sqr", "Random",
};

// Sizes the lengths array in the SetLength closure, and the argument count check there keeps a
// call within it.
constexpr std::size_t kMaxSetLengthDims = 16;

// The lengths of one SetLength: none negative, and all the elements they make together
// within the array cap.
void CheckArrayLengths(Ctx& c, const Type* t, const std::int64_t* lengths, std::size_t dims) {
    // The product stops at INT64_MAX instead of overflowing, so a huge request still reaches
    // CheckArrayLength as a huge number. Lengths 3 and 4 give 12.
    std::int64_t total = 1;
    for (std::size_t k = 0; k < dims; ++k) {
        const std::int64_t length = lengths[k];
        if (length < 0) {
            RaiseError(c, "ERangeError", "Range check error");
        }
        // The zero test guards the division. After a zero the total stays 0, but the loop goes on
        // so that a later negative length is still reported.
        total = length == 0 || total <= INT64_MAX / length ? total * length : INT64_MAX;
        // Steps down one array level for each length, so that after the loop t is the element type
        // of the innermost array being sized.
        t = t->base;
    }
    // An element type of several cells counts with all of them: 12 elements of 5 cells make 60.
    if (t->cells > 1) {
        total = total <= INT64_MAX / t->cells ? total * t->cells : INT64_MAX;
    }
    CheckArrayLength(c, total);
}

// SetLength of a dynamic array: new storage of lengths[0] elements that keeps the old ones;
// with more lengths, each element (an array too) is sized by the rest in the same way.
Value ResizedArray(const Type* t, const Value& old, const std::int64_t* lengths, std::size_t dims) {
    const Type* element = t->base;
    const auto size = static_cast<std::size_t>(lengths[0]);
    Value fresh;
    // A length of zero is represented by a value without storage, which the other routines read as
    // an empty array.
    if (size == 0) {
        return fresh;
    }
    auto data = NewArrayData(t);
    const ArrayData* from = ArrOf(old);
    // The old array may have no storage at all. Going from 5 to 3 elements keeps 3; going from 3
    // to 5 keeps 3 and adds 2 defaults.
    const std::size_t keep = from == nullptr ? 0 : std::min(from->Size(), size);
    // Unboxed arrays hold bare 64-bit scalars, the others hold full values that must be copied by
    // the rules of their element type.
    if (data->unboxed) {
        data->scalars.reserve(size);
        for (std::size_t k = 0; k < keep; ++k)
            data->scalars.push_back(Scalar{from->At(k).i});
        data->scalars.resize(size, Scalar{DefaultValue(element).i});
    } else {
        data->items.reserve(size);
        for (std::size_t k = 0; k < keep; ++k)
            data->items.push_back(CopyValue(element, from->At(k)));
        if (dims > 1) {
            // The added elements start as empty values, then old and new ones alike are sized by
            // the remaining lengths. SetLength(a, 2, 3) thus gives two arrays of three, and a kept
            // inner array keeps its contents.
            data->items.resize(size);
            for (Value& item : data->items)
                item = ResizedArray(element, item, lengths + 1, dims - 1);
        } else if (element->IsValueAggregate() || (element->IsOrdinal() && element->lo > 0)) {
            // A plain zero value won't do here: a value aggregate needs its own structure, and an
            // ordinal range such as 5..9 does not contain zero. Each added element gets its own
            // default.
            while (data->items.size() < size) {
                data->items.push_back(DefaultValue(element));
            }
        } else {
            // zero is the default of every other type: grow in one step
            data->items.resize(size);
        }
    }
    // Called when the elements are in place, as in the array form of Copy.
    CountPayload(*data);
    fresh.h = std::move(data);
    return fresh;
}

// The letters of kSimple as checker types. Any letter not listed, such as V for no result, becomes
// void.
const Type* LetterType(const Checker& ck, char letter) {
    switch (letter) {
        case 'S':
            return ck.tString;
        case 'I':
            return ck.tInt64;
        case 'i':
            return ck.tInteger;
        case 'R':
            return ck.tDouble;
        case 'C':
            return ck.tChar;
        case 'B':
            return ck.tBoolean;
        case 'A':
            return ck.tArrayOfConst;
        default:
            return ck.tVoid;
    }
}

}  // namespace

// Built on the first call and kept. An entry's index is the id that CallBuiltin expects, so the
// fixed-signature names must come first and the special ones after them.
const std::vector<std::string>& BuiltinNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Simple& s : kSimple) {
            out.emplace_back(s.name);
        }
        for (const char* name : kSpecial) {
            out.emplace_back(name);
        }
        return out;
    }();
    return names;
}

// Checks the call and returns its expression node; nothing of the routine runs here except the
// folding of constant arguments. call may be null for a call without arguments.
ExprP Checker::CallBuiltin(int id, Node* call, int line, bool statement) {
    // A negative id gives an empty constant of void type, which does nothing when it is evaluated.
    if (id < 0) {
        return Constant(tVoid, Value(), line);
    }
    const std::size_t simpleCount = std::size(kSimple);
    // kids[0] is not an argument, hence the minus one here and the plus one in arg.
    const std::size_t given = call == nullptr ? 0 : call->kids.size() - 1;
    auto arg = [&](std::size_t k) -> Node& { return *call->kids[k + 1]; };
    auto need = [&](std::size_t lo, std::size_t hi) {
        // Fail does not come back; the code after each Fail in this method counts on that.
        if (given < lo || given > hi) {
            Fail(line, "Wrong number of arguments for \"" +
                           BuiltinNames()[static_cast<std::size_t>(id)] + "\"");
        }
    };
    if (static_cast<std::size_t>(id) < simpleCount) {
        const Simple& s = kSimple[id];
        const std::size_t count = std::char_traits<char>::length(s.params);
        need(s.required, count);
        std::vector<ExprP> args;
        for (std::size_t k = 0; k < given; ++k) {
            // The array of const has a check of its own because its elements may differ in type;
            // the other letters each name one type to convert to.
            if (s.params[k] == 'A') {
                args.push_back(ArrayOfConst(arg(k)));
            } else {
                args.push_back(CheckAs(arg(k), LetterType(*this, s.params[k])));
            }
        }
        // Pos with two arguments gets the constant 1 as its third, the start of the text. The
        // filler is an integer value, so an optional parameter must be of a type stored as one.
        for (std::size_t k = given; k < count; ++k) {
            args.push_back(Constant(LetterType(*this, s.params[k]), Value::Int(s.omitted), line));
        }
        const std::string name = s.name;
        if (name == "IntToHex") {
            // Decided from the type while checking, because at run time both widths are 64-bit
            // numbers. Without the mask a 32-bit -1 would print sixteen F digits and not eight.
            const bool narrow = args[0]->type->bits <= 32;
            Expr* v = args[0].get();
            Expr* digits = args[1].get();
            auto e = MakeExpr(tString, line, [v, digits, narrow](Ctx& c, Frame& f) {
                auto x = static_cast<std::uint64_t>(v->EvalInt(c, f));
                if (narrow)
                    x &= 0xFFFFFFFFULL;
                // Bounds the number of digits a script can ask for; a negative one counts as 0.
                const std::int64_t n = std::clamp<std::int64_t>(digits->EvalInt(c, f), 0, 64);
                return MakeStr(Ascii(HexNumber(x, static_cast<std::size_t>(n), HexCase::Upper)));
            });
            // Moving the owning pointers leaves the nodes where they are, so v and digits in the
            // closure stay valid as long as e lives.
            for (ExprP& a : args)
                e->owned.push_back(std::move(a));
            return e;
        }
        std::vector<Expr*> raw;
        raw.reserve(args.size());
        for (ExprP& a : args)
            raw.push_back(a.get());
        const Fn fn = s.fn;
        const Type* rt = LetterType(*this, s.result);
        auto body = [raw, fn](Ctx& c, Frame& f) {
            // The values are evaluated left to right and stay in this array until fn is done,
            // because the lambdas work on references into them.
            Value argv[4];
            for (std::size_t k = 0; k < raw.size(); ++k)
                argv[k] = raw[k]->Eval(c, f);
            return fn(c, argv);
        };
        ExprP e = MakeExpr(rt, line, body);
        for (ExprP& a : args)
            e->owned.push_back(std::move(a));
        (void)statement;
        return e;
    }
    // The special ids start where the table ends: the first id after it is kSpecial[0].
    const std::string name = kSpecial[static_cast<std::size_t>(id) - simpleCount];
    // These names are in the list, but they give no value, so using one as an expression is an
    // error.
    if (name == "Break" || name == "Continue" || name == "Exit") {
        Fail(line, "\"" + name + "\" is a statement");
    }
    if (name == "Length") {
        need(1, 1);
        ExprP a = Check(arg(0));
        const Type* t = a->type;
        Expr* x = a.get();
        ExprP e;
        if (t->kind == TypeKind::String || t->kind == TypeKind::ShortString) {
            e = MakeInt(tInteger, line, [x](Ctx& c, Frame& f) {
                // A variable is read through its reference, which saves making a value for it.
                // Otherwise the result must be held in v while its size is read.
                if (x->addressable)
                    return static_cast<std::int64_t>(StrOf(*x->Ref(c, f)).size());
                const Value v = x->Eval(c, f);
                return static_cast<std::int64_t>(StrOf(v).size());
            });
        } else if (t->kind == TypeKind::Char) {
            // A character always has length 1, so the argument isn't evaluated.
            return Constant(tInteger, Value::Int(1), line);
        } else if (t->kind == TypeKind::DynArray || t->kind == TypeKind::StaticArray ||
                   t->kind == TypeKind::ArrayOfConst) {
            // The length is part of the type. The result is a constant and the argument isn't
            // evaluated.
            if (t->kind == TypeKind::StaticArray)
                return Constant(tInteger, Value::Int(t->count), line);
            // An array of const stores two entries for each element, so 6 stored entries mean a
            // length of 3.
            const bool pairs = t->kind == TypeKind::ArrayOfConst;
            e = MakeInt(tInteger, line, [x, pairs](Ctx& c, Frame& f) {
                const Value v = x->addressable ? *x->Ref(c, f) : x->Eval(c, f);
                const ArrayData* d = ArrOf(v);
                const std::int64_t n = d == nullptr ? 0 : static_cast<std::int64_t>(d->Size());
                return pairs ? n / 2 : n;
            });
        } else {
            Fail(line, "Length needs a string or an array");
        }
        // The flag is copied before a is moved away, and a must be in owned before the evaluation
        // below, since the closure reads it.
        e->constant = a->constant;
        e->owned.push_back(std::move(a));
        if (e->constant) {
            // A constant argument needs no running script, so an empty frame and a context with
            // just the runtime are enough to compute the result now.
            Ctx dummy;
            dummy.rt = &out_.runtime;
            Frame frame;
            return Constant(tInteger, e->Eval(dummy, frame), line);
        }
        return e;
    }
    if (name == "High" || name == "Low") {
        need(1, 1);
        const bool high = name == "High";
        Node& a0 = arg(0);
        const Type* t = nullptr;
        ExprP a;
        // The argument may be a type, as in High(Byte), which can't be checked as an expression.
        // So the name is looked up first, and only if it is no type is the argument checked as a
        // value.
        if (a0.kind == NK::Name) {
            const Symbol* sym = Lookup(a0.upper);
            if (sym != nullptr && sym->kind == Symbol::TypeName)
                t = sym->type;
        }
        if (t == nullptr) {
            a = Check(a0);
            t = a->type;
        }
        // The bounds come from the type, so the argument is never evaluated, even when it is a
        // variable.
        if (t->IsOrdinal()) {
            return Constant(t, Value::Int(high ? t->hi : t->lo), line);
        }
        if (t->kind == TypeKind::StaticArray) {
            // For array[2..5] this gives 2 or 5, typed as the index and not as Integer.
            return Constant(t->index, Value::Int(high ? t->hi : t->lo), line);
        }
        // Only a type name leaves a empty. A string or dynamic array type alone has no length to
        // ask for.
        if (!a)
            Fail(line, "High/Low needs a value here");
        Expr* x = a.get();
        ExprP e;
        if (t->kind == TypeKind::DynArray || t->kind == TypeKind::ArrayOfConst) {
            if (!high)
                return Constant(tInteger, Value::Int(0), line);
            e = MakeInt(tInteger, line, [x](Ctx& c, Frame& f) {
                const Value v = x->Eval(c, f);
                // An empty dynamic array gives -1, so a loop from 0 to High runs zero times.
                return static_cast<std::int64_t>(v.h ? ArrOf(v)->Size() : 0) - 1;
            });
        } else if (t->kind == TypeKind::String || t->kind == TypeKind::ShortString) {
            if (!high)
                return Constant(tInteger, Value::Int(1), line);
            e = MakeInt(tInteger, line, [x](Ctx& c, Frame& f) {
                const Value v = x->Eval(c, f);
                // Strings are indexed from 1, so the highest index equals the length.
                return static_cast<std::int64_t>(StrOf(v).size());
            });
        } else {
            Fail(line, "High/Low is not applicable to \"" + TypeName(t) + "\"");
        }
        e->owned.push_back(std::move(a));
        return e;
    }
    if (name == "SetLength") {
        // The upper limit counts the variable as well as the lengths.
        need(2, kMaxSetLengthDims + 1);
        // Taken as a variable argument because the closures store the resized value back into it.
        ExprP target = MakeVarArg(arg(0));
        const Type* t = target->type;
        Expr* x = target.get();
        std::vector<ExprP> lens;
        std::vector<Expr*> sizes;
        for (std::size_t k = 1; k < given; ++k) {
            lens.push_back(CheckAs(arg(k), tInt64));
            sizes.push_back(lens.back().get());
        }
        ExprP e;
        // A string has one dimension; with more lengths it falls through to the error at the end.
        if ((t->kind == TypeKind::String || t->kind == TypeKind::ShortString) && given == 2) {
            Expr* n = sizes[0];
            e = MakeExpr(tVoid, line, [x, n](Ctx& c, Frame& f) {
                const std::int64_t size = n->EvalInt(c, f);
                if (size < 0)
                    RaiseError(c, "ERangeError", "Range check error");
                CheckStringLength(c, static_cast<std::size_t>(size));
                std::u16string s = StrOf(x->Eval(c, f));
                // A longer string is filled up with NUL characters, a shorter one is cut at the
                // end.
                s.resize(static_cast<std::size_t>(size), u'\0');
                x->Store(c, f, MakeStr(std::move(s)));
                return Value();
            });
        } else if (t->kind == TypeKind::DynArray) {
            // SetLength(a, n, m, ...) sizes the arrays of arrays within in the same step.
            const Type* level = t;
            // Starts at 1 because the first length belongs to the array itself. SetLength(a, 2, 3)
            // needs one step down, and the elements of a must be dynamic arrays.
            for (std::size_t k = 1; k < sizes.size(); ++k) {
                level = level->base;
                if (level->kind != TypeKind::DynArray) {
                    Fail(line, "SetLength has more lengths than the array has dimensions");
                }
            }
            e = MakeExpr(tVoid, line, [x, sizes, t](Ctx& c, Frame& f) {
                std::array<std::int64_t, kMaxSetLengthDims> lengths{};
                for (std::size_t k = 0; k < sizes.size(); ++k)
                    lengths[k] = sizes[k]->EvalInt(c, f);
                // All lengths are evaluated and checked before any storage is made, so a refused
                // size leaves the variable unchanged.
                CheckArrayLengths(c, t, lengths.data(), sizes.size());
                x->Store(c, f, ResizedArray(t, x->Eval(c, f), lengths.data(), sizes.size()));
                return Value();
            });
        } else {
            Fail(line, "SetLength needs a string or a dynamic array");
        }
        e->owned.push_back(std::move(target));
        for (ExprP& len : lens)
            e->owned.push_back(std::move(len));
        return e;
    }
    if (name == "Copy") {
        need(1, 3);
        ExprP src = Check(arg(0));
        const Type* t = src->type;
        // Copy(x) alone copies everything: arrays start at 0 and strings at 1, and the largest
        // Int64 as the count is cut to what is there.
        ExprP from =
            given > 1 ? CheckAs(arg(1), tInt64)
                      : Constant(tInt64, Value::Int(t->kind == TypeKind::DynArray ? 0 : 1), line);
        ExprP count =
            given > 2 ? CheckAs(arg(2), tInt64) : Constant(tInt64, Value::Int(INT64_MAX), line);
        Expr* s = src.get();
        Expr* a = from.get();
        Expr* b = count.get();
        ExprP e;
        if (t->kind == TypeKind::String || t->kind == TypeKind::ShortString ||
            t->kind == TypeKind::Char) {
            if (t->kind == TypeKind::Char) {
                // The conversion may put another node in place of src, so s has to be taken again
                // before the closure captures it.
                src = Coerce(std::move(src), tString, line);
                s = src.get();
            }
            e = MakeExpr(tString, line, [s, a, b](Ctx& c, Frame& f) {
                std::int64_t index = a->EvalInt(c, f);
                std::int64_t n = b->EvalInt(c, f);
                // Keeps a computed string alive while text refers into it; a variable is read in
                // place instead.
                Value holder;
                const std::u16string& text =
                    s->addressable ? StrOf(*s->Ref(c, f)) : StrOf(holder = s->Eval(c, f));
                const auto len = static_cast<std::int64_t>(text.size());
                // A start below 1 is moved to 1 without shortening the count: Copy('abc', -1, 2)
                // gives 'ab'.
                if (index < 1)
                    index = 1;
                if (index > len || n <= 0)
                    return Value();
                // Compared in this form because index + n would overflow for the default count.
                // Copy('abcdef', 3, 100) has 6 - 3 + 1 = 4 characters left and gives 'cdef'.
                if (n > len - index + 1)
                    n = len - index + 1;
                return MakeStr(
                    text.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(n)));
            });
        } else if (t->kind == TypeKind::DynArray) {
            const Type* element = t->base;
            e = MakeExpr(t, line, [s, a, b, element, t](Ctx& c, Frame& f) {
                const Value v = s->Eval(c, f);
                const ArrayData* d = ArrOf(v);
                const std::int64_t len = d == nullptr ? 0 : static_cast<std::int64_t>(d->Size());
                // Arrays count from 0, so a negative start becomes 0 and the rest below needs no
                // plus one. Start 1 of 3 elements with the default count leaves n = 2 and copies
                // elements 1 and 2.
                std::int64_t index = std::max<std::int64_t>(a->EvalInt(c, f), 0);
                std::int64_t n = b->EvalInt(c, f);
                Value out;
                if (index >= len || n <= 0)
                    return out;
                if (n > len - index)
                    n = len - index;
                auto data = NewArrayData(t);
                const auto first = static_cast<std::size_t>(index);
                const auto last = static_cast<std::size_t>(index + n);
                // Bare scalars can be copied as one block; in the other cases each element is
                // converted or copied by its type.
                if (data->unboxed && d->unboxed) {
                    data->scalars.assign(d->scalars.begin() + static_cast<std::ptrdiff_t>(first),
                                         d->scalars.begin() + static_cast<std::ptrdiff_t>(last));
                } else {
                    for (std::size_t k = first; k < last; ++k) {
                        if (data->unboxed) {
                            data->scalars.push_back(Scalar{d->At(k).i});
                        } else {
                            data->items.push_back(CopyValue(element, d->At(k)));
                        }
                    }
                }
                CountPayload(*data);
                out.h = std::move(data);
                return out;
            });
        } else {
            Fail(line, "Copy needs a string or a dynamic array");
        }
        e->owned.push_back(std::move(src));
        e->owned.push_back(std::move(from));
        e->owned.push_back(std::move(count));
        return e;
    }
    if (name == "Delete") {
        need(3, 3);
        ExprP target = MakeVarArg(arg(0));
        if (target->type->kind != TypeKind::String && target->type->kind != TypeKind::ShortString) {
            Fail(line, "Delete needs a string variable");
        }
        ExprP from = CheckAs(arg(1), tInt64);
        ExprP count = CheckAs(arg(2), tInt64);
        Expr* x = target.get();
        Expr* a = from.get();
        Expr* b = count.get();
        ExprP e = MakeExpr(tVoid, line, [x, a, b](Ctx& c, Frame& f) {
            const std::int64_t index = a->EvalInt(c, f);
            std::int64_t n = b->EvalInt(c, f);
            std::u16string s = StrOf(x->Eval(c, f));
            const auto len = static_cast<std::int64_t>(s.size());
            // Unlike Copy, a start outside the text is not moved to its edge: the string stays as
            // it is and nothing is stored.
            if (index < 1 || index > len || n <= 0)
                return Value();
            // Delete('abcdef', 5, 9) has 2 characters left from position 5, so n becomes 2 and
            // 'abcd' remains.
            if (n > len - index + 1)
                n = len - index + 1;
            s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(n));
            x->Store(c, f, MakeStr(std::move(s)));
            return Value();
        });
        e->owned.push_back(std::move(target));
        e->owned.push_back(std::move(from));
        e->owned.push_back(std::move(count));
        return e;
    }
    if (name == "Insert") {
        need(3, 3);
        ExprP source = CheckAs(arg(0), tString);
        ExprP target = MakeVarArg(arg(1));
        if (target->type->kind != TypeKind::String && target->type->kind != TypeKind::ShortString) {
            Fail(line, "Insert needs a string variable");
        }
        ExprP at = CheckAs(arg(2), tInt64);
        Expr* src = source.get();
        Expr* x = target.get();
        Expr* a = at.get();
        ExprP e = MakeExpr(tVoid, line, [src, x, a](Ctx& c, Frame& f) {
            const Value what = src->Eval(c, f);
            std::int64_t index = a->EvalInt(c, f);
            std::u16string s = StrOf(x->Eval(c, f));
            const auto len = static_cast<std::int64_t>(s.size());
            // The position is held between 1 and one past the end: Insert('X', 'abc', 9) uses 4
            // and gives 'abcX', and a position below 1 puts the text in front.
            if (index < 1)
                index = 1;
            if (index > len + 1)
                index = len + 1;
            // Checked on the sum of both lengths before the string grows.
            CheckStringLength(c, s.size() + StrOf(what).size());
            s.insert(static_cast<std::size_t>(index - 1), StrOf(what));
            x->Store(c, f, MakeStr(std::move(s)));
            return Value();
        });
        e->owned.push_back(std::move(source));
        e->owned.push_back(std::move(target));
        e->owned.push_back(std::move(at));
        return e;
    }
    if (name == "Ord" || name == "Chr" || name == "Succ" || name == "Pred" || name == "Sqr" ||
        name == "Abs") {
        need(1, 1);
        // Chr takes a number and converts it to Int64; the others keep the argument's own type,
        // since their result depends on it.
        ExprP a = name == "Chr" ? CheckAs(arg(0), tInt64) : Check(arg(0));
        const Type* t = a->type;
        Expr* x = a.get();
        ExprP e;
        if (name == "Ord") {
            if (!t->IsOrdinal())
                Fail(line, "Ordinal expression expected");
            // The value stays the same and only the type changes; a 64-bit ordinal remains Int64
            // so that nothing is cut off.
            e = MakeInt(t->bits == 64 ? tInt64 : tInteger, line,
                        [x](Ctx& c, Frame& f) { return x->EvalInt(c, f); });
        } else if (name == "Chr") {
            e = MakeInt(tChar, line, [x](Ctx& c, Frame& f) {
                // Keeps the low 16 bits, one UTF-16 unit: 65601 - 65536 = 65, so Chr(65601) is
                // 'A'.
                return static_cast<std::int64_t>(static_cast<std::uint16_t>(x->EvalInt(c, f)));
            });
        } else if (name == "Succ" || name == "Pred") {
            if (!t->IsOrdinal())
                Fail(line, "Ordinal expression expected");
            const std::int64_t delta = name == "Succ" ? 1 : -1;
            // Integers get the common result type with Integer, while characters, enumerations and
            // other ordinals stay in their own type.
            const Type* rt = t->kind == TypeKind::Int ? IntResult(t, tInteger) : t;
            e = MakeInt(rt, line, [x, delta, rt](Ctx& c, Frame& f) {
                return WrapOrdinal(rt, x->EvalInt(c, f) + delta);
            });
        } else if (t->kind == TypeKind::Real) {
            const bool sqr = name == "Sqr";
            e = MakeReal(tDouble, line, [x, sqr](Ctx& c, Frame& f) {
                const double v = x->EvalReal(c, f);
                return sqr ? v * v : std::fabs(v);
            });
        } else if (t->kind == TypeKind::Int) {
            const bool sqr = name == "Sqr";
            const Type* rt = IntResult(t, tInteger);
            e = MakeInt(rt, line, [x, sqr, rt](Ctx& c, Frame& f) {
                const std::int64_t v = x->EvalInt(c, f);
                // Calculated unsigned because signed overflow is undefined in C++; WrapOrdinal
                // then fits the result to rt. For -5, 0 - u gives 5, and the lowest Int64 comes
                // out as itself.
                const auto u = static_cast<std::uint64_t>(v);
                return WrapOrdinal(rt,
                                   static_cast<std::int64_t>(sqr ? u * u : (v < 0 ? 0 - u : u)));
            });
        } else {
            Fail(line, "Numeric expression expected");
        }
        // Folds constant arguments in the same way as Length, so Ord('A') becomes the constant 65.
        e->constant = a->constant;
        e->owned.push_back(std::move(a));
        if (e->constant) {
            Ctx dummy;
            dummy.rt = &out_.runtime;
            Frame frame;
            return Constant(e->type, e->Eval(dummy, frame), line);
        }
        return e;
    }
    if (name == "Inc" || name == "Dec") {
        need(1, 2);
        ExprP target = MakeVarArg(arg(0));
        const Type* t = target->type;
        if (!t->IsOrdinal())
            Fail(line, "Ordinal variable expected");
        ExprP step = given > 1 ? CheckAs(arg(1), tInt64) : Constant(tInt64, Value::Int(1), line);
        const bool dec = name == "Dec";
        Expr* x = target.get();
        Expr* s = step.get();
        ExprP e;
        // A variable with an address is changed in place; other targets have to be read and then
        // written through Store.
        if (target->addressable) {
            e = MakeExpr(tVoid, line, [x, s, dec, t](Ctx& c, Frame& f) {
                // The step is evaluated before the pointer is taken, so code that it runs can't
                // come between taking p and using it.
                const std::int64_t d = s->EvalInt(c, f);
                // Whatever is added to c.keep while the pointer is found stays there until the
                // write is done, and is dropped right after.
                const std::size_t mark = c.keep.size();
                std::int64_t* p = x->IntRef(c, f);
                // Unsigned arithmetic again, so stepping past the end of Int64 wraps and is then
                // fitted to the variable's type.
                const auto u = static_cast<std::uint64_t>(*p);
                *p = WrapOrdinal(
                    t, static_cast<std::int64_t>(dec ? u - static_cast<std::uint64_t>(d)
                                                     : u + static_cast<std::uint64_t>(d)));
                c.keep.resize(mark);
                return Value();
            });
        } else {
            e = MakeExpr(tVoid, line, [x, s, dec, t](Ctx& c, Frame& f) {
                const std::int64_t d = s->EvalInt(c, f);
                const auto u = static_cast<std::uint64_t>(x->EvalInt(c, f));
                x->Store(c, f,
                         Value::Int(WrapOrdinal(t, static_cast<std::int64_t>(
                                                       dec ? u - static_cast<std::uint64_t>(d)
                                                           : u + static_cast<std::uint64_t>(d)))));
                return Value();
            });
        }
        e->owned.push_back(std::move(target));
        e->owned.push_back(std::move(step));
        return e;
    }
    if (name == "Min" || name == "Max") {
        need(2, 2);
        ExprP a = Check(arg(0));
        ExprP b = Check(arg(1));
        const bool isMax = name == "Max";
        ExprP e;
        // Two integers stay integers. Any other pair is compared as doubles, so Min(3, 2.5)
        // compares 3.0 with 2.5 and gives the real number 2.5.
        if (a->type->kind == TypeKind::Int && b->type->kind == TypeKind::Int) {
            const Type* rt = IntResult(a->type, b->type);
            Expr* x = a.get();
            Expr* y = b.get();
            e = MakeInt(rt, line, [x, y, isMax](Ctx& c, Frame& f) {
                const std::int64_t va = x->EvalInt(c, f);
                const std::int64_t vb = y->EvalInt(c, f);
                // The result is one of the two arguments, so it isn't wrapped as a calculated one
                // would be.
                return isMax ? std::max(va, vb) : std::min(va, vb);
            });
        } else {
            // Both conversions come before x and y are taken, as they may put other nodes in place
            // of a and b.
            a = Coerce(std::move(a), tDouble, line);
            b = Coerce(std::move(b), tDouble, line);
            Expr* x = a.get();
            Expr* y = b.get();
            e = MakeReal(tDouble, line, [x, y, isMax](Ctx& c, Frame& f) {
                const double va = x->EvalReal(c, f);
                const double vb = y->EvalReal(c, f);
                return isMax ? std::max(va, vb) : std::min(va, vb);
            });
        }
        e->owned.push_back(std::move(a));
        e->owned.push_back(std::move(b));
        return e;
    }
    if (name == "Assigned") {
        need(1, 1);
        ExprP a = Check(arg(0));
        const TypeKind k = a->type->kind;
        if (k != TypeKind::Class && k != TypeKind::DynArray && k != TypeKind::Nil) {
            Fail(line, "Assigned needs an object or a dynamic array");
        }
        Expr* x = a.get();
        ExprP e = MakeInt(tBoolean, line, [x](Ctx& c, Frame& f) {
            const Value v = x->Eval(c, f);
            // Only the handle counts, so an array set to length 0 is not assigned, just like a nil
            // object.
            return static_cast<std::int64_t>(v.h != nullptr);
        });
        e->owned.push_back(std::move(a));
        return e;
    }
    if (name == "FreeAndNil") {
        need(1, 1);
        ExprP target = MakeVarArg(arg(0));
        if (target->type->kind != TypeKind::Class)
            Fail(line, "FreeAndNil needs an object variable");
        Expr* x = target.get();
        ExprP e = MakeExpr(tVoid, line, [x](Ctx& c, Frame& f) {
            // The order matters: v holds the object, the variable is cleared, and only then is the
            // object freed. A destructor that looks at the variable already finds nil.
            Value v = x->Eval(c, f);
            x->Store(c, f, Value());
            FreeObject(c, v);
            return Value();
        });
        e->owned.push_back(std::move(target));
        return e;
    }
    if (name == "Include" || name == "Exclude") {
        need(2, 2);
        ExprP target = MakeVarArg(arg(0));
        if (target->type->kind != TypeKind::Set)
            Fail(line, "Set variable expected");
        ExprP element = Check(arg(1));
        if (!element->type->IsOrdinal())
            Fail(line, "Ordinal expression expected");
        const bool include = name == "Include";
        Expr* x = target.get();
        Expr* el = element.get();
        ExprP e = MakeExpr(tVoid, line, [x, el, include](Ctx& c, Frame& f) {
            const std::int64_t v = el->EvalInt(c, f);
            std::bitset<256> bits = SetOf(x->Eval(c, f));
            // Sets hold the values 0 to 255. A value outside changes nothing, and the set is
            // stored back as it was.
            if (v >= 0 && v < 256)
                bits.set(static_cast<std::size_t>(v), include);
            x->Store(c, f, MakeSet(bits));
            return Value();
        });
        e->owned.push_back(std::move(target));
        e->owned.push_back(std::move(element));
        return e;
    }
    if (name == "Random") {
        need(0, 1);
        if (given == 0) {
            // A real number from 0 up to but not including 1.
            return MakeReal(tDouble, line, [](Ctx&, Frame&) {
                return std::uniform_real_distribution<double>(0.0, 1.0)(Rng());
            });
        }
        ExprP range = CheckAs(arg(0), tInt64);
        Expr* r = range.get();
        ExprP e = MakeInt(tInteger, line, [r](Ctx& c, Frame& f) {
            const std::int64_t n = r->EvalInt(c, f);
            // The distribution needs an upper bound of at least 0, so an empty or negative range
            // gives 0 without drawing a number.
            if (n <= 0)
                return std::int64_t{0};
            // The bound is exclusive for the script: Random(6) gives 0 to 5.
            return std::uniform_int_distribution<std::int64_t>(0, n - 1)(Rng());
        });
        e->owned.push_back(std::move(range));
        return e;
    }
    // Reached by a name in kSpecial that has no branch above, so a new entry there needs its own
    // branch.
    Fail(line, "Unknown routine \"" + name + "\"");
}

}  // namespace corvane::script
