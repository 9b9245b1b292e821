#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The encodings that text files reach us in. Files without a byte-order mark are
// UTF-8 when their bytes are valid UTF-8, otherwise Windows-1251: the files come from
// Russian Windows systems, whose ANSI code page that is.
enum class TextEncoding { Utf8, Utf8Bom, Cp1251, Utf16Le, Utf16LeBom, Utf16Be, Utf16BeBom };

struct DecodedText {
    std::string text;  // UTF-8, without the byte-order mark
    TextEncoding encoding = TextEncoding::Utf8;
};

bool IsValidUtf8(std::string_view bytes);

// Malformed sequences and lone surrogates become U+FFFD; nothing is dropped silently.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

std::string Cp1251ToUtf8(std::string_view bytes);
// Empty when a character has no place in the code page.
std::optional<std::string> Utf8ToCp1251(std::string_view text);

// UTF-16LE bytes (an odd trailing byte is ignored) to UTF-8.
std::string Utf16LeBytesToUtf8(std::string_view bytes);
std::string Utf8ToUtf16LeBytes(std::string_view text);

// True when the bytes look like UTF-16LE: a byte-order mark, or a zero at every odd
// offset of the first 64 bytes.
bool LooksLikeUtf16Le(std::string_view bytes);

// UTF-16BE bytes (an odd trailing byte is ignored) to UTF-8. Rare, but some editors save
// it, and read as UTF-8 its zero bytes would hide every line.
std::string Utf16BeBytesToUtf8(std::string_view bytes);
std::string Utf8ToUtf16BeBytes(std::string_view text);

// By the byte-order mark (UTF-16LE, UTF-16BE, UTF-8); without one, UTF-16LE or UTF-16BE
// when the first 64 bytes have a zero at every odd or every even offset, else UTF-8 when
// valid, else Windows-1251.
DecodedText DecodeText(std::string_view bytes);

// The bytes of a text in the given encoding, byte-order mark included where the
// encoding has one. Empty when the text cannot be written in Windows-1251.
std::optional<std::string> EncodeText(std::string_view utf8, TextEncoding encoding);

// At most maxBytes bytes of UTF-8, never splitting a character.
std::string TruncateUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace corvane
