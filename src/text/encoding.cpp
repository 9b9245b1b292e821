/*
 * Turns bytes of an unknown encoding into UTF-8 and back. DecodeText picks the encoding and hands
 * the bytes to a converter; the encoding it returns can be given to EncodeText to write the text
 * back in the same form. UTF-16 input of either byte order goes through UnitsToUtf8, while UTF-8
 * is turned into other encodings by way of code points. DecodeUtf8At alone decides what counts as
 * well-formed UTF-8. The converters put U+FFFD in place of malformed input, but Utf8ToCp1251 then
 * gives no result.
 */
#include "text/encoding.h"

#include <array>
#include <cstdint>

namespace corvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at pos; returns the code point and advances pos, or
// returns nothing (pos unchanged) when the sequence is malformed.
std::optional<char32_t> DecodeUtf8At(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length and its low bits the top of the code point.
    // minimum is the smallest value that needs this length.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte (0x80..0xBF) or a byte from 0xF8 up cannot start a sequence.
        return std::nullopt;
    }
    // Must come before the loop, which reads len - 1 bytes past pos without looking at the size
    // again.
    if (pos + len > s.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past the end of Unicode and surrogates. C0 80, for example,
    // decodes to 0, below the minimum of 0x80 for two bytes.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += len;
    return cp;
}

// Expects a code point up to 0x10FFFF that is no surrogate; it checks neither, so callers replace
// surrogates beforehand.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1251, bytes 0x80..0xFF. 0x98 is unassigned and maps to U+FFFD.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

std::u32string Utf8ToCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (auto cp = DecodeUtf8At(text, pos)) {
            out += *cp;
        } else {
            out += kReplacement;
            // Moves on by a single byte, so that a valid character right after a broken lead byte
            // is still found. A sequence cut off after E2 82 gives two U+FFFD.
            ++pos;
        }
    }
    return out;
}

}  // namespace

// Relies on DecodeUtf8At advancing pos on success. Empty input is valid, and so are zero bytes,
// which matters for the order of tests in DecodeText.
bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (!DecodeUtf8At(bytes, pos)) {
            return false;
        }
    }
    return true;
}

namespace {

// UTF-16 code units, however they are stored, to UTF-8; a lone surrogate becomes U+FFFD.
template <typename UnitAt>
std::string UnitsToUtf8(std::size_t count, UnitAt unitAt) {
    std::string out;
    // One byte per unit is enough for ASCII; other text makes the string grow.
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t u = unitAt(i);
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));  // most of any document
            continue;
        }
        // A high surrogate counts only together with a low one after it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                    (static_cast<char32_t>(low) - 0xDC00));
                // The low half has been used up; the loop's own step then passes the high one.
                ++i;
                continue;
            }
        }
        // When a high surrogate has no partner, only that unit is replaced; the unit after it gets
        // its own turn.
        AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    return out;
}

// A zero at every other byte of the first 64, from `first` on: plain text in UTF-16 without
// a byte-order mark (odd offsets: little-endian, even: big-endian).
bool ZeroAtEveryOtherByte(std::string_view bytes, std::size_t first) {
    // Without this, an empty or one-byte input could pass with no byte tested at all.
    if (bytes.size() < 2) {
        return false;
    }
    const std::size_t limit = bytes.size() < 64 ? bytes.size() : 64;
    for (std::size_t i = first; i < limit; i += 2) {
        if (bytes[i] != '\0') {
            return false;
        }
    }
    return true;
}

// Valid UTF-8 with every malformed byte replaced by U+FFFD, in one pass: what a round trip
// through code points gives, without its buffers of four and two bytes a character.
std::string RepairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Start of the valid run not yet copied. Runs are appended whole when a malformed byte or the
    // end is reached: "a", FF, "b" becomes "a", U+FFFD, "b".
    std::size_t validFrom = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t at = pos;
        if (!DecodeUtf8At(bytes, pos)) {
            out.append(bytes.substr(validFrom, at - validFrom));
            AppendUtf8(out, kReplacement);
            pos = at + 1;
            validFrom = pos;
        }
    }
    // If the last byte was malformed, validFrom equals the size and this appends nothing.
    out.append(bytes.substr(validFrom));
    return out;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    return UnitsToUtf8(text.size(), [text](std::size_t i) { return text[i]; });
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t cp : Utf8ToCodePoints(text)) {
        if (cp >= 0x10000) {
            // Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // whose top ten bits give D83D and low ten bits DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    // Cyrillic letters take two bytes in UTF-8. A few signs, such as the euro, take three, so this
    // is an estimate and no limit.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kCp1251High[b - 0x80]});
    }
    return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : Utf8ToCodePoints(text)) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        bool found = false;
        for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
            // U+FFFD fills the unassigned slot 0x98 of the table. Without the second test, a
            // replacement character, and so any malformed input, would be written as byte 0x98
            // instead of failing.
            if (kCp1251High[i] == cp && cp != kReplacement) {
                out += static_cast<char>(0x80 + i);
                found = true;
                break;
            }
        }
        if (!found) {
            return std::nullopt;
        }
    }
    return out;
}

std::string Utf16LeBytesToUtf8(std::string_view bytes) {
    return UnitsToUtf8(bytes.size() / 2, [bytes](std::size_t i) {
        // The casts to unsigned char matter: where char is signed, a low byte from 0x80 up would
        // extend its sign and overwrite the high byte.
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    });
}

std::string Utf8ToUtf16LeBytes(std::string_view text) {
    std::string out;
    const std::u16string units = Utf8ToUtf16(text);
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        // Low byte first. No byte-order mark is written here; EncodeText puts it in front where
        // the encoding has one.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

bool LooksLikeUtf16Le(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        return true;
    }
    return ZeroAtEveryOtherByte(bytes, 1);
}

std::string Utf16BeBytesToUtf8(std::string_view bytes) {
    return UnitsToUtf8(bytes.size() / 2, [bytes](std::size_t i) {
        return static_cast<char16_t>((static_cast<unsigned char>(bytes[2 * i]) << 8) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]));
    });
}

std::string Utf8ToUtf16BeBytes(std::string_view text) {
    std::string out;
    const std::u16string units = Utf8ToUtf16(text);
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

DecodedText DecodeText(std::string_view bytes) {
    // Marks are tested before any guessing and are cut off before conversion, so they never show
    // up in the text.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        return {Utf16LeBytesToUtf8(bytes.substr(2)), TextEncoding::Utf16LeBom};
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
        return {Utf16BeBytesToUtf8(bytes.substr(2)), TextEncoding::Utf16BeBom};
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return {RepairUtf8(bytes.substr(3)), TextEncoding::Utf8Bom};
    }
    // The zero tests have to precede the UTF-8 test: "A" 00 "B" 00 is also valid UTF-8 and would
    // otherwise come out with NULs between its letters.
    if (LooksLikeUtf16Le(bytes)) {
        return {Utf16LeBytesToUtf8(bytes), TextEncoding::Utf16Le};
    }
    if (ZeroAtEveryOtherByte(bytes, 0)) {
        return {Utf16BeBytesToUtf8(bytes), TextEncoding::Utf16Be};
    }
    if (IsValidUtf8(bytes)) {
        return {std::string(bytes), TextEncoding::Utf8};
    }
    // The last resort cannot fail, since the table has an entry for every high byte.
    return {Cp1251ToUtf8(bytes), TextEncoding::Cp1251};
}

std::optional<std::string> EncodeText(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            // UTF-8 is copied as it stands, malformed bytes included; the UTF-16 cases below turn
            // those into U+FFFD.
            return std::string(utf8);
        case TextEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + std::string(utf8);
        case TextEncoding::Cp1251:
            return Utf8ToCp1251(utf8);
        case TextEncoding::Utf16Le:
            return Utf8ToUtf16LeBytes(utf8);
        case TextEncoding::Utf16LeBom:
            return "\xFF\xFE" + Utf8ToUtf16LeBytes(utf8);
        case TextEncoding::Utf16Be:
            return Utf8ToUtf16BeBytes(utf8);
        case TextEncoding::Utf16BeBom:
            return "\xFE\xFF" + Utf8ToUtf16BeBytes(utf8);
    }
    // Reached only by a value outside the enumeration.
    return std::nullopt;
}

std::string TruncateUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // text[cut] is the first byte left out, and it exists because the text is longer than
    // maxBytes. With a limit of 1, a two-byte letter is dropped whole and the result is empty.
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so the cut lands on a character boundary.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut));
}

}  // namespace corvane
