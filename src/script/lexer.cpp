/*
 * Turns Pascal source text into a flat list of tokens in one pass from left to right. Each round
 * of the main loop skips blanks and comments, then looks at the next character to choose between a
 * word, a number, a text literal and a symbol. The position and the line counter are shared by all
 * these branches, so whichever branch consumes a newline must also count it. Success ends the list
 * with an End token; an error throws away what was collected and leaves a single End token, with
 * the reason in the LexError.
 */
#include "script/lexer.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane::script {

namespace {

// The keys are upper case because Tokenize looks up the upper-cased word, which makes keywords
// case-insensitive. The table is built on the first call and shared afterwards.
const std::unordered_map<std::string, Tok>& Keywords() {
    static const std::unordered_map<std::string, Tok> table = {
        {"AND", Tok::And},
        {"ARRAY", Tok::Array},
        {"AS", Tok::As},
        {"BEGIN", Tok::Begin},
        {"CASE", Tok::Case},
        {"CLASS", Tok::Class},
        {"CONST", Tok::Const},
        {"CONSTRUCTOR", Tok::Constructor},
        {"DESTRUCTOR", Tok::Destructor},
        {"DIV", Tok::Div},
        {"DO", Tok::Do},
        {"DOWNTO", Tok::Downto},
        {"ELSE", Tok::Else},
        {"END", Tok::EndKw},
        {"EXCEPT", Tok::Except},
        {"FINALLY", Tok::Finally},
        {"FOR", Tok::For},
        {"FUNCTION", Tok::Function},
        {"IF", Tok::If},
        {"IN", Tok::In},
        {"INHERITED", Tok::Inherited},
        {"IS", Tok::Is},
        {"MOD", Tok::Mod},
        {"NIL", Tok::Nil},
        {"NOT", Tok::Not},
        {"OF", Tok::Of},
        {"OR", Tok::Or},
        {"OUT", Tok::Out},
        {"PROCEDURE", Tok::Procedure},
        {"PROGRAM", Tok::Program},
        {"PROPERTY", Tok::Property},
        {"RAISE", Tok::Raise},
        {"RECORD", Tok::Record},
        {"REPEAT", Tok::Repeat},
        {"SET", Tok::Set},
        {"SHL", Tok::Shl},
        {"SHR", Tok::Shr},
        {"STRING", Tok::String},
        {"THEN", Tok::Then},
        {"TO", Tok::To},
        {"TRY", Tok::Try},
        {"TYPE", Tok::Type},
        {"UNTIL", Tok::Until},
        {"USES", Tok::Uses},
        {"VAR", Tok::Var},
        {"WHILE", Tok::While},
        {"WITH", Tok::With},
        {"XOR", Tok::Xor},
        {"UNIT", Tok::Unit},
        {"INTERFACE", Tok::Interface},
        {"IMPLEMENTATION", Tok::Implementation},
        {"INITIALIZATION", Tok::Initialization},
        {"FINALIZATION", Tok::Finalization},
        {"GOTO", Tok::Goto},
        {"LABEL", Tok::Label},
        {"PACKED", Tok::Packed},
    };
    return table;
}

bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Valid only for characters that IsHex accepts. Setting bit 0x20 folds upper case into lower case,
// so 'F' becomes 'f' and gives 5 + 10 = 15.
int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    return (c | 0x20) - 'a' + 10;
}

}  // namespace

// Gives the wording for a token kind in messages. Integer and real literals share one name, and
// kinds without a case of their own get the general text at the end.
const char* TokName(Tok kind) {
    switch (kind) {
        case Tok::End:
            return "end of file";
        case Tok::Ident:
            return "identifier";
        case Tok::Int:
        case Tok::Real:
            return "number";
        case Tok::Str:
            return "string";
        case Tok::Semicolon:
            return "\";\"";
        case Tok::Colon:
            return "\":\"";
        case Tok::Comma:
            return "\",\"";
        case Tok::Dot:
            return "\".\"";
        case Tok::LParen:
            return "\"(\"";
        case Tok::RParen:
            return "\")\"";
        case Tok::LBracket:
            return "\"[\"";
        case Tok::RBracket:
            return "\"]\"";
        case Tok::Eq:
            return "\"=\"";
        case Tok::Assign:
            return "\":=\"";
        case Tok::EndKw:
            return "\"end\"";
        case Tok::Begin:
            return "\"begin\"";
        case Tok::Then:
            return "\"then\"";
        case Tok::Do:
            return "\"do\"";
        case Tok::Of:
            return "\"of\"";
        case Tok::Until:
            return "\"until\"";
        case Tok::To:
            return "\"to\"";
        default:
            return "keyword or symbol";
    }
}

// Scans by byte index, so i and n count UTF-8 bytes, not characters. The error pointer is written
// only on failure and must not be null then; on success it is left untouched, so a caller has to
// clear it beforehand to tell the two apart.
std::vector<Token> Tokenize(const std::string& src, LexError* error) {
    std::vector<Token> out;
    std::size_t i = 0;
    int line = 1;
    const std::size_t n = src.size();
    // Reports the current value of line, so a caller that wants an earlier line must set it back
    // first. The lone End token lets a reader of the list find an end even after an error.
    auto fail = [&](const std::string& message) {
        error->line = line;
        error->message = message;
        out.clear();
        Token end;
        end.line = line;
        out.push_back(end);
        return out;
    };
    // A leading UTF-8 byte order mark is skipped; its bytes would otherwise be refused as an
    // unexpected character.
    if (n >= 3 && src.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        i = 3;
    }
    while (true) {
        // blanks and comments
        while (i < n) {
            const char c = src[i];
            if (c == '\n') {
                ++line;
                ++i;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i;
            } else if (c == '/' && i + 1 < n && src[i + 1] == '/') {
                // Stops in front of the newline, so the branch above consumes and counts it.
                while (i < n && src[i] != '\n') {
                    ++i;
                }
            } else if (c == '{') {
                // The opening line is kept because the scan for the closing brace may run to the
                // end of the source, and the error should point to where the comment began.
                // Comments do not nest: the first closing brace ends this one.
                const int start = line;
                ++i;
                while (i < n && src[i] != '}') {
                    // Adds 1 for a newline and 0 for anything else.
                    line += src[i] == '\n';
                    ++i;
                }
                if (i >= n) {
                    line = start;
                    return fail("unterminated comment");
                }
                ++i;
            } else if (c == '(' && i + 1 < n && src[i + 1] == '*') {
                const int start = line;
                // Both opening characters are passed before the search starts, so the star in
                // "(*)" cannot also serve as the start of the closing pair.
                i += 2;
                while (i + 1 < n && !(src[i] == '*' && src[i + 1] == ')')) {
                    line += src[i] == '\n';
                    ++i;
                }
                // The search needs two characters, so an unclosed comment stops it at the last
                // byte rather than at n.
                if (i + 1 >= n) {
                    line = start;
                    return fail("unterminated comment");
                }
                i += 2;
            } else {
                break;
            }
        }
        Token t;
        // Taken after the blanks and comments, so the token carries the line on which it starts.
        t.line = line;
        if (i >= n) {
            // A fresh token has the kind End, so the list is closed without setting it.
            out.push_back(t);
            return out;
        }
        const char c = src[i];
        if (IsIdentStart(c)) {
            const std::size_t start = i;
            while (i < n && (IsIdentStart(src[i]) || IsDigit(src[i]))) {
                ++i;
            }
            t.text = src.substr(start, i - start);
            // The spelling as written stays in text; upper serves the keyword lookup here and name
            // lookups later.
            t.upper = AsciiUpper(t.text);
            const auto it = Keywords().find(t.upper);
            t.kind = it == Keywords().end() ? Tok::Ident : it->second;
            out.push_back(std::move(t));
            continue;
        }
        if (c == '&' && i + 1 < n && IsIdentStart(src[i + 1])) {
            // &name escapes a keyword used as an identifier
            const std::size_t start = ++i;
            while (i < n && (IsIdentStart(src[i]) || IsDigit(src[i]))) {
                ++i;
            }
            // The keyword table is not consulted, so &begin becomes an identifier named begin. The
            // ampersand is left out of both spellings.
            t.kind = Tok::Ident;
            t.text = src.substr(start, i - start);
            t.upper = AsciiUpper(t.text);
            out.push_back(std::move(t));
            continue;
        }
        // A dollar sign counts as a number only with a hex digit behind it; alone it falls through
        // to the symbol switch and is refused there.
        if (IsDigit(c) || (c == '$' && i + 1 < n && IsHex(src[i + 1]))) {
            std::uint64_t value = 0;
            bool overflow = false;
            if (c == '$') {
                ++i;
                while (i < n && IsHex(src[i])) {
                    // Tested before the shift: if any of the top four bits is set, the shift would
                    // lose it. Leading zeros do no harm, so the limit is 16 significant hex
                    // digits. Scanning goes on after an overflow to consume the whole literal, and
                    // the flag tells the reader that the value has wrapped.
                    overflow |= value > (UINT64_MAX >> 4);
                    value = (value << 4) | static_cast<unsigned>(HexValue(src[i]));
                    ++i;
                }
                t.kind = Tok::Int;
                t.ival = value;
                t.intOverflow = overflow;
                out.push_back(std::move(t));
                continue;
            }
            const std::size_t start = i;
            while (i < n && IsDigit(src[i])) {
                ++i;
            }
            bool real = false;
            // The point belongs to the number only if a digit follows. In 1..5 the scan stops
            // after 1, and the range symbol and the 5 become tokens of their own.
            if (i + 1 < n && src[i] == '.' && IsDigit(src[i + 1])) {
                real = true;
                ++i;
                while (i < n && IsDigit(src[i])) {
                    ++i;
                }
            }
            if (i < n && (src[i] == 'e' || src[i] == 'E')) {
                // Looks ahead with j and moves i only once a digit is found. 2e+5 is one real,
                // while 2e+x gives the integer 2, the identifier e, a plus and x.
                std::size_t j = i + 1;
                if (j < n && (src[j] == '+' || src[j] == '-')) {
                    ++j;
                }
                if (j < n && IsDigit(src[j])) {
                    real = true;
                    i = j;
                    while (i < n && IsDigit(src[i])) {
                        ++i;
                    }
                }
            }
            const std::string digits = src.substr(start, i - start);
            if (real) {
                t.kind = Tok::Real;
                t.rval = std::strtod(digits.c_str(), nullptr);
            } else {
                for (char d : digits) {
                    const auto digit = static_cast<unsigned>(d - '0');
                    // Asks whether value * 10 + digit would pass the 64-bit maximum, without
                    // computing it. For 18446744073709551615 the last step compares
                    // 1844674407370955161 with the same number and passes; with a final 6 the
                    // bound drops to 1844674407370955160 and the flag is set.
                    overflow |= value > (UINT64_MAX - digit) / 10;
                    value = value * 10 + digit;
                }
                t.kind = Tok::Int;
                t.ival = value;
                t.intOverflow = overflow;
            }
            out.push_back(std::move(t));
            continue;
        }
        // Quoted pieces and character codes that touch form one literal, so 'a'#13'b' is a single
        // token of three characters. A blank between them ends the literal.
        if (c == '\'' || c == '#') {
            std::u16string text;
            while (i < n && (src[i] == '\'' || src[i] == '#')) {
                if (src[i] == '\'') {
                    ++i;
                    std::string piece;
                    while (true) {
                        // A quoted piece may not span lines; a line break has to be written as a
                        // character code.
                        if (i >= n || src[i] == '\n') {
                            return fail("unterminated string");
                        }
                        if (src[i] == '\'') {
                            // A doubled quote stands for one quote inside the text: 'it''s' yields
                            // it's. A single quote ends the piece, so '' alone is an empty text.
                            if (i + 1 < n && src[i + 1] == '\'') {
                                piece.push_back('\'');
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        piece.push_back(src[i++]);
                    }
                    // Converted once the piece is complete, because a UTF-8 character may take
                    // several bytes and must not be split.
                    text += Utf8ToUtf16(piece);
                } else {
                    ++i;
                    std::uint32_t code = 0;
                    if (i < n && src[i] == '$') {
                        ++i;
                        if (i >= n || !IsHex(src[i])) {
                            return fail("bad character code");
                        }
                        while (i < n && IsHex(src[i])) {
                            code = (code << 4) | static_cast<unsigned>(HexValue(src[i]));
                            // Checked after each digit, which also keeps code from overflowing its
                            // 32 bits on a long run of digits.
                            if (code > 0xFFFF) {
                                return fail("character code out of range");
                            }
                            ++i;
                        }
                    } else {
                        if (i >= n || !IsDigit(src[i])) {
                            return fail("bad character code");
                        }
                        while (i < n && IsDigit(src[i])) {
                            code = code * 10 + static_cast<unsigned>(src[i] - '0');
                            if (code > 0xFFFF) {
                                return fail("character code out of range");
                            }
                            ++i;
                        }
                    }
                    // The code is one UTF-16 unit, not a full code point. A character above 0xFFFF
                    // takes two codes in a row, its surrogate pair.
                    text.push_back(static_cast<char16_t>(code));
                }
            }
            t.kind = Tok::Str;
            t.str = std::move(text);
            out.push_back(std::move(t));
            continue;
        }
        // From here i is already behind c, so only two-character symbols advance it again. At the
        // end of the source next is a zero byte, which matches no second character.
        ++i;
        const char next = i < n ? src[i] : '\0';
        switch (c) {
            case '+':
                t.kind = Tok::Plus;
                break;
            case '-':
                t.kind = Tok::Minus;
                break;
            case '*':
                t.kind = Tok::Star;
                break;
            case '/':
                t.kind = Tok::Slash;
                break;
            case '=':
                t.kind = Tok::Eq;
                break;
            case '(':
                t.kind = Tok::LParen;
                break;
            case ')':
                t.kind = Tok::RParen;
                break;
            case '[':
                t.kind = Tok::LBracket;
                break;
            case ']':
                t.kind = Tok::RBracket;
                break;
            case ',':
                t.kind = Tok::Comma;
                break;
            case ';':
                t.kind = Tok::Semicolon;
                break;
            case '^':
                t.kind = Tok::Caret;
                break;
            case '@':
                t.kind = Tok::At;
                break;
            case '<':
                // The longer symbol wins, so <> and <= are never split into two tokens. The cases
                // for >, : and . below work the same way.
                if (next == '>') {
                    t.kind = Tok::NotEq;
                    ++i;
                } else if (next == '=') {
                    t.kind = Tok::LessEq;
                    ++i;
                } else {
                    t.kind = Tok::Less;
                }
                break;
            case '>':
                if (next == '=') {
                    t.kind = Tok::GreaterEq;
                    ++i;
                } else {
                    t.kind = Tok::Greater;
                }
                break;
            case ':':
                if (next == '=') {
                    t.kind = Tok::Assign;
                    ++i;
                } else {
                    t.kind = Tok::Colon;
                }
                break;
            case '.':
                if (next == '.') {
                    t.kind = Tok::DotDot;
                    ++i;
                } else {
                    t.kind = Tok::Dot;
                }
                break;
            default:
                // Control characters and bytes of non-ASCII characters are shown as a question
                // mark, since one byte of a UTF-8 sequence would make the message invalid text.
                return fail(
                    std::string("unexpected character \"") +
                    (static_cast<unsigned char>(c) < 0x80 && c >= 0x20 ? std::string(1, c) : "?") +
                    "\"");
        }
        out.push_back(std::move(t));
    }
}

}  // namespace corvane::script
