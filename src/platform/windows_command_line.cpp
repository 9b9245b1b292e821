/*
 * Splits a Windows command line in one pass over the text, building one argument per turn of the
 * outer loop and toggling a quoted state inside it.
 */
#include "platform/windows_command_line.h"

namespace corvane {

std::vector<std::string> SplitWindowsCommandLine(std::string_view text) {
    std::vector<std::string> args;
    std::size_t pos = 0;
    const std::size_t end = text.size();
    for (;;) {
        while (pos < end && (text[pos] == ' ' || text[pos] == '\t')) {
            ++pos;
        }
        if (pos >= end) {
            return args;
        }
        std::string arg;
        bool quoted = false;
        while (pos < end) {
            const char c = text[pos];
            if (c == '\\') {
                std::size_t slashes = 0;
                while (pos < end && text[pos] == '\\') {
                    ++slashes;
                    ++pos;
                }
                if (pos < end && text[pos] == '"') {
                    // Two backslashes and a quote give one backslash, and the quote stays for the
                    // next turn to toggle the state. Three give one backslash and a literal quote,
                    // which is consumed here.
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++pos;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && pos + 1 < end && text[pos + 1] == '"') {
                    arg += '"';
                    pos += 2;
                    continue;
                }
                quoted = !quoted;
                ++pos;
                continue;
            }
            if (!quoted && (c == ' ' || c == '\t')) {
                break;
            }
            arg += c;
            ++pos;
        }
        // Pushed even when empty, so "" yields an empty argument. An unclosed quote runs to the
        // end of the text.
        args.push_back(std::move(arg));
    }
}

}  // namespace corvane
