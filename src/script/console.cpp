/*
 * Turns one Write argument into text and connects Write and WriteLn to a sink that receives it.
 * The argument's script type chooses the format, then padding brings the text up to the requested
 * width. The registered routines hold the sink by copy, so the caller's function object need not
 * outlive registration.
 */
#include "script/console.h"

#include <cmath>

#include "script/number_text.h"
#include "text/encoding.h"

namespace corvane::script {

std::string FormatWriteArgument(const HostCall& call, std::size_t index) {
    const Type* t = call.ArgType(index);
    const int width = call.Width(index);
    const int decimals = call.Decimals(index);
    const Value& v = call.Arg(index);
    // Padding and digits must not make a text longer than a string may be.
    const auto cap = static_cast<std::int64_t>(call.MaxStringLength());
    // An omitted width or decimals arrives as -1 and passes this test; only a request above the
    // limit raises the script exception.
    if (width > cap || decimals > cap) {
        throw ScriptException("EOutOfMemory", "String too long");
    }
    std::string text;
    switch (t->kind) {
        case TypeKind::Int:
            text = std::to_string(v.i);
            break;
        case TypeKind::Bool:
            text = v.i != 0 ? "TRUE" : "FALSE";
            break;
        case TypeKind::Char:
            text = Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(v.i)));
            break;
        case TypeKind::Enum:
            // An ordinal without a name, negative or past the list, is written as its number.
            text = v.i >= 0 && static_cast<std::size_t>(v.i) < t->enumNames.size()
                       ? t->enumNames[static_cast<std::size_t>(v.i)]
                       : std::to_string(v.i);
            break;
        case TypeKind::Real:
            if (decimals >= 0) {
                text = FixedText(v.d, decimals);
            } else {
                // Free Pascal: " d.ddd...E+ddd" filling the width, 24 characters by default.
                const int total = width > 0 ? width : 24;
                // The 8 covers the sign column, leading digit, point, E, exponent sign and three
                // exponent digits. The default 24 leaves 16 digits, and a width of 9 or less asks
                // for one.
                const int digits = std::max(total - 8, 1);
                text = ScientificText(v.d, digits, 3, kDoubleDigits);
                // A minus sign fills this column for negative numbers; NaN gets the blank whatever
                // its sign bit.
                if (!std::signbit(v.d) || std::isnan(v.d)) {
                    text = " " + text;
                }
            }
            break;
        default:
            text = Utf16ToUtf8(StrOf(v));
            break;
    }
    if (width > 0) {
        // Widths count characters, not bytes. Free Pascal pads enumerations on the right.
        const std::size_t length = Utf8ToUtf16(text).size();
        if (length < static_cast<std::size_t>(width)) {
            const std::string padding(static_cast<std::size_t>(width) - length, ' ');
            text = t->kind == TypeKind::Enum ? text + padding : padding + text;
        }
    }
    return text;
}

bool RegisterConsole(ScriptEngine& engine, const std::function<void(const std::string&)>& sink,
                     std::string* error) {
    auto write = [sink](bool newline) {
        return [sink, newline](HostCall& call) {
            // A call with an argument sends only that text; the line break comes from a WriteLn
            // call without arguments.
            if (call.Count() > 0) {
                sink(FormatWriteArgument(call, 0));
            } else if (newline) {
                sink("\n");
            }
        };
    };
    return engine.RegisterFormattedRoutine("Write", write(false), error) &&
           engine.RegisterFormattedRoutine("WriteLn", write(true), error);
}

}  // namespace corvane::script
