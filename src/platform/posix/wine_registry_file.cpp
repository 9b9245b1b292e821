/*
 * Parses the text form of a Wine registry file and answers lookups by key path. Construction
 * splits the text into line views, then records the normalized path and line number of each
 * well-formed section header and sorts these records. Lookups normalize the wanted path in the
 * same way and search that index. Values are decoded only when a key is read, and nothing decoded
 * is kept between calls. The section loop, the value parser and the hex parser share one line
 * index, so continuation lines are consumed together with their value.
 */
#include "platform/posix/wine_registry_file.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane {
namespace {

// Returns -1 for anything but a hex digit, so callers use the sign both as a check and as the end
// of a number.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Reads an escaped string up to `endChar` (not consumed) the way Wine's parse_strW does.
// pos is left on the end character, or at the end of the line when it is missing.
std::u16string ParseEscaped(std::string_view line, std::size_t& pos, char endChar) {
    std::u16string out;
    while (pos < line.size() && line[pos] != endChar) {
        // A backslash that is the last character of the line has nothing to escape and is kept as
        // a plain character below.
        if (line[pos] == '\\' && pos + 1 < line.size()) {
            const char c = line[pos + 1];
            // Zero means that c is not one of the single-letter escapes; none of them produces a
            // zero unit.
            char16_t simple = 0;
            switch (c) {
                case 'a':
                    simple = u'\a';
                    break;
                case 'b':
                    simple = u'\b';
                    break;
                case 'e':
                    simple = 0x1B;
                    break;
                case 'f':
                    simple = u'\f';
                    break;
                case 'n':
                    simple = u'\n';
                    break;
                case 'r':
                    simple = u'\r';
                    break;
                case 't':
                    simple = u'\t';
                    break;
                case 'v':
                    simple = u'\v';
                    break;
                default:
                    break;
            }
            if (simple != 0) {
                out += simple;
                pos += 2;
                continue;
            }
            if (c == 'x') {
                pos += 2;
                // "\x" without a hex digit after it gives a plain "x", and the character that
                // follows is read normally on the next round.
                if (pos >= line.size() || HexDigit(line[pos]) < 0) {
                    out += u'x';
                    continue;
                }
                unsigned value = 0;
                // At most four digits fit one UTF-16 unit: "\x20ac" gives 0x20AC, while in
                // "\x00e91" the final "1" is an ordinary character.
                for (int digits = 0; digits < 4 && pos < line.size() && HexDigit(line[pos]) >= 0;
                     ++digits) {
                    value = value * 16 + static_cast<unsigned>(HexDigit(line[pos++]));
                }
                out += static_cast<char16_t>(value);
                continue;
            }
            if (c >= '0' && c <= '7') {
                pos += 1;
                unsigned value = 0;
                // One to three octal digits: "\101" gives 65, which is "A", and "\0" gives the
                // zero unit that separates the strings of a multi-string value.
                for (int digits = 0;
                     digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                     ++digits) {
                    value = value * 8 + static_cast<unsigned>(line[pos++] - '0');
                }
                out += static_cast<char16_t>(value);
                continue;
            }
            // Any other escaped character stands for itself (\\, \", \[, \]).
            ++pos;
        }
        // The step through unsigned char prevents sign extension where char is signed: byte 0xE9
        // becomes 0x00E9, not 0xFFE9.
        out += static_cast<char16_t>(static_cast<unsigned char>(line[pos]));
        ++pos;
    }
    return out;
}

// Writes the low byte first whatever the host's byte order: 0x20AC becomes AC 20.
std::string Utf16ToLeBytes(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

// Splits the text into lines without their line ends.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Blank lines are kept, so an index into the result is a line position in the file. A line end
    // at the very end of the text adds no extra empty line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string_view SkipSpaces(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && IsSpace(line[pos])) {
        ++pos;
    }
    return line.substr(pos);
}

// "[name] stamp": the key's path, or nothing when the line is no well-formed header.
std::optional<std::string> ParseKeyHeader(std::string_view line) {
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    std::size_t pos = 1;
    const std::u16string name = ParseEscaped(line, pos, ']');
    // ParseEscaped stops at the end of the line when "]" is missing. An escaped "\]" does not end
    // the name, and whatever follows the real "]" is ignored.
    if (pos >= line.size()) {
        return std::nullopt;
    }
    return Utf16ToUtf8(name);
}

// Hex bytes "01,02,..." with "\" continuing on the next line, as Wine writes long data.
bool ParseHexData(const std::vector<std::string_view>& lines, std::size_t& index,
                  std::string_view rest, std::string& data) {
    // Each round handles one line. Bytes are appended to data, so a false return can leave part of
    // them there and the caller has to drop the value.
    for (;;) {
        std::size_t pos = 0;
        while (pos < rest.size()) {
            while (pos < rest.size() && (IsSpace(rest[pos]) || rest[pos] == ',')) {
                ++pos;
            }
            if (pos >= rest.size() || rest[pos] == '\\') {
                break;
            }
            const int high = HexDigit(rest[pos]);
            const int low = pos + 1 < rest.size() ? HexDigit(rest[pos + 1]) : -1;
            if (high < 0) {
                return false;
            }
            // A lone digit counts as a whole byte: "1,2f" gives 01 2F.
            if (low < 0) {
                data += static_cast<char>(high);
                pos += 1;
            } else {
                data += static_cast<char>(high * 16 + low);
                pos += 2;
            }
        }
        if (pos >= rest.size() || rest[pos] != '\\') {
            return true;
        }
        // A continuation mark on the file's last line has nothing to continue with, so the bytes
        // read so far stand as the value.
        if (index + 1 >= lines.size()) {
            return true;
        }
        rest = SkipSpaces(lines[++index]);
    }
}

// One value line (and its continuation lines); index moves to the last line used.
std::optional<WineRegistryValue> ParseValue(const std::vector<std::string_view>& lines,
                                            std::size_t& index) {
    // The line must not be empty, because front() is read without a check; ReadSection skips empty
    // lines before calling.
    const std::string_view line = lines[index];
    WineRegistryValue value;
    std::size_t pos = 0;
    // For "@" the name stays empty, which is how the default value is marked.
    if (line.front() == '@') {
        pos = 1;
    } else if (line.front() == '"') {
        pos = 1;
        value.name = Utf16ToUtf8(ParseEscaped(line, pos, '"'));
        // ParseEscaped leaves pos on the closing quote, or at the end of the line when there is
        // none, and then the line is rejected.
        if (pos >= line.size()) {
            return std::nullopt;
        }
        ++pos;
    } else {
        return std::nullopt;
    }
    std::string_view rest = SkipSpaces(line.substr(pos));
    if (rest.empty() || rest.front() != '=') {
        return std::nullopt;
    }
    rest = SkipSpaces(rest.substr(1));

    struct StringForm {
        std::string_view prefix;
        std::uint32_t type;
    };
    static constexpr StringForm kStringForms[] = {{"\"", kRegSz},
                                                  {"str:\"", kRegSz},
                                                  {"str(2):\"", kRegExpandSz},
                                                  {"str(7):\"", kRegMultiSz}};
    // The opening quote is part of each prefix, so parsing starts at the first character of the
    // text.
    for (const auto& form : kStringForms) {
        if (rest.substr(0, form.prefix.size()) == form.prefix) {
            std::size_t at = form.prefix.size();
            std::u16string text = ParseEscaped(rest, at, '"');
            if (at >= rest.size()) {
                return std::nullopt;
            }
            // The file leaves out the final NUL. For str(7):"a\0b\0" the text already ends in one
            // zero unit, and this one makes the double NUL that closes a multi-string.
            text += u'\0';
            value.type = form.type;
            value.data = Utf16ToLeBytes(text);
            return value;
        }
    }
    if (rest.substr(0, 6) == "dword:") {
        unsigned long number = 0;
        std::size_t at = 6;
        int digits = 0;
        // Eight digits fill 32 bits, so number cannot exceed a DWORD; anything after them is
        // ignored.
        while (at < rest.size() && HexDigit(rest[at]) >= 0 && digits < 8) {
            number = number * 16 + static_cast<unsigned long>(HexDigit(rest[at++]));
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        value.type = kRegDword;
        // Stored low byte first, as Windows keeps a DWORD: "dword:0000001f" gives 1F 00 00 00.
        for (int i = 0; i < 4; ++i) {
            value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
        }
        return value;
    }
    if (rest.substr(0, 4) == "hex:") {
        value.type = kRegBinary;
        if (!ParseHexData(lines, index, rest.substr(4), value.data)) {
            return std::nullopt;
        }
        return value;
    }
    if (rest.substr(0, 4) == "hex(") {
        std::size_t at = 4;
        std::uint64_t type = 0;
        int digits = 0;
        while (at < rest.size() && HexDigit(rest[at]) >= 0 && digits < 8) {
            type = type * 16 + static_cast<std::uint64_t>(HexDigit(rest[at++]));
            ++digits;
        }
        // Here a ninth digit makes the value invalid, since "):" must follow directly. "hex(2):"
        // gives type 2 with its bytes taken as written, without an added NUL.
        if (digits == 0 || rest.substr(at, 2) != "):") {
            return std::nullopt;
        }
        value.type = static_cast<std::uint32_t>(type);
        if (!ParseHexData(lines, index, rest.substr(at + 2), value.data)) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

// Reads the values between the header line and the next line that starts with "[". The path is
// passed in because the caller has already parsed the header.
WineRegistryKey ReadSection(const std::vector<std::string_view>& lines, std::size_t header,
                            std::string path) {
    WineRegistryKey key;
    key.path = std::move(path);
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Comments and the "#" lines, such as "#time", carry no values.
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        // Even a malformed header ends the section, so the values after it are not credited to the
        // key before it.
        if (line.front() == '[') {
            break;
        }
        // ParseValue moves i past the continuation lines it used. A line it rejects is dropped and
        // reading goes on with the next one.
        if (auto value = ParseValue(lines, i)) {
            key.values.push_back(std::move(*value));
        }
    }
    return key;
}

}  // namespace

// The first match wins when a name is repeated, and an empty name finds the default value. The
// pointer refers into values, so it lasts only until that vector changes or the key is destroyed.
const WineRegistryValue* WineRegistryKey::FindValue(std::string_view name) const {
    for (const auto& value : values) {
        if (EqualsIgnoreCase(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

std::string NormalizeRegistryPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        // Drops leading and repeated separators, so "\Software\\Wine\" becomes "software\wine". At
        // most one trailing separator can be left for the check after the loop.
        if (c == '\\' && (out.empty() || out.back() == '\\')) {
            continue;
        }
        out += AsciiLower(c);
    }
    if (!out.empty() && out.back() == '\\') {
        out.pop_back();
    }
    return out;
}

// text_ is declared before lines_ and so is initialised first; swapping the two members would
// split a string that does not exist yet.
WineRegistryFile::WineRegistryFile(std::string text)
    : text_(std::make_unique<const std::string>(std::move(text))), lines_(SplitLines(*text_)) {
    bool inHeader = true;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            // Set for a malformed header too: any line starting with "[" ends the part where
            // "#arch=" is honoured.
            inHeader = false;
            if (auto path = ParseKeyHeader(line)) {
                sections_.push_back({NormalizeRegistryPath(*path), i});
            }
            continue;
        }
        // The header options come before the first section.
        constexpr std::string_view kArch = "#arch=";
        if (inHeader && line.substr(0, kArch.size()) == kArch) {
            arch_ = AsciiLower(TrimControlAndSpace(line.substr(kArch.size())));
        }
    }
    // The order of paths has to match the comparison in FirstAtOrAfter, or the binary search
    // breaks. The line number breaks ties, so a repeated key is found at its earliest section.
    std::sort(sections_.begin(), sections_.end(), [](const Section& a, const Section& b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
}

std::vector<WineRegistryFile::Section>::const_iterator WineRegistryFile::FirstAtOrAfter(
    std::string_view path) const {
    return std::lower_bound(
        sections_.begin(), sections_.end(), path,
        [](const Section& section, std::string_view name) { return section.path < name; });
}

bool WineRegistryFile::KeyExists(std::string_view path) const {
    const std::string wanted = NormalizeRegistryPath(path);
    // An empty path means the file's root, which exists even when the file has no sections.
    if (wanted.empty()) {
        return true;
    }
    const auto exact = FirstAtOrAfter(wanted);
    if (exact != sections_.end() && exact->path == wanted) {
        return true;
    }
    // Subkeys sort together right after "wanted\", whatever sorts between the two.
    const std::string below = wanted + '\\';
    // A second search is needed because a space sorts before "\". With only "soft 2" and "soft\x"
    // present, looking for "soft" lands on "soft 2", while looking for "soft\" lands on "soft\x".
    const auto sub = FirstAtOrAfter(below);
    return sub != sections_.end() && sub->path.compare(0, below.size(), below) == 0;
}

// Unlike KeyExists, this needs a section of the key's own, so a key known only through its subkeys
// gives nothing, and so does the root unless it has a section.
std::optional<WineRegistryKey> WineRegistryFile::FindKey(std::string_view path) const {
    const std::string wanted = NormalizeRegistryPath(path);
    const auto found = FirstAtOrAfter(wanted);
    if (found == sections_.end() || found->path != wanted) {
        return std::nullopt;
    }
    // The header is parsed again to return the path in the file's own spelling, since the index
    // holds the lowercased form. The result can be dereferenced because only headers that parsed
    // were indexed.
    return ReadSection(lines_, found->line, *ParseKeyHeader(lines_[found->line]));
}

// Walks the lines rather than the index, so keys come in file order and a repeated section appears
// once for each time it occurs, where FindKey returns the first alone.
std::vector<WineRegistryKey> WineRegistryFile::AllKeys() const {
    std::vector<WineRegistryKey> keys;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].empty() && lines_[i].front() == '[') {
            if (auto path = ParseKeyHeader(lines_[i])) {
                keys.push_back(ReadSection(lines_, i, std::move(*path)));
            }
        }
    }
    return keys;
}

}  // namespace corvane
