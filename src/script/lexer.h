#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::script {

enum class Tok {
    End,
    Ident,
    Int,
    Real,
    Str,  // a string or character literal; Char-ness is decided by its length
    // symbols
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    NotEq,
    Less,
    Greater,
    LessEq,
    GreaterEq,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semicolon,
    Colon,
    Assign,
    Dot,
    DotDot,
    Caret,
    At,
    // keywords
    And,
    Array,
    As,
    Begin,
    Case,
    Class,
    Const,
    Constructor,
    Destructor,
    Div,
    Do,
    Downto,
    Else,
    EndKw,
    Except,
    Exit_,
    Finally,
    For,
    Function,
    If,
    In,
    Inherited,
    Is,
    Mod,
    Nil,
    Not,
    Of,
    Or,
    Out,
    Procedure,
    Program,
    Property,
    Raise,
    Record,
    Repeat,
    Set,
    Shl,
    Shr,
    String,
    Then,
    To,
    Try,
    Type,
    Until,
    Uses,
    Var,
    While,
    With,
    Xor,
    Unit,
    Interface,
    Implementation,
    Initialization,
    Finalization,
    Goto,
    Label,
    Packed,
};

struct Token {
    Tok kind = Tok::End;
    int line = 1;
    std::string text;   // identifier as written
    std::string upper;  // identifier upper-cased, for lookups
    std::u16string str;
    std::uint64_t ival = 0;
    double rval = 0;
    bool intOverflow = false;
};

struct LexError {
    int line;
    std::string message;
};

// Splits the whole source at once; the first lexical error stops it and is reported by the
// parser like any other compile error.
std::vector<Token> Tokenize(const std::string& source, LexError* error);

const char* TokName(Tok kind);

}  // namespace corvane::script
