/*
 * Parses Pascal-style script text into a syntax tree by recursive descent. The functions at the
 * end hand their text to Run, which tokenizes it, builds one Parser, calls one of its entry
 * methods and turns a thrown Failure into the caller's error, so the first error ends the parse.
 * The parser methods share a single cursor over the token list that never moves backwards, and
 * decide mostly on the current token and the one after it. Names are stored but not resolved, and
 * types are not checked. Recursion is limited while parsing, and the height of operator and suffix
 * chains is limited separately.
 */
#include "script/parser.h"

#include <utility>

#include "script/stack_floor.h"
#include "text/string_utils.h"

namespace corvane::script {

namespace {

// Counts live Nest guards, not source levels: one pair of parentheses passes through Factor and
// Expression and costs two, so about a hundred nested pairs reach the limit.
constexpr int kMaxNesting = 200;
// Operator chains are built in loops, not by recursion; their height is bounded apart.
constexpr int kMaxExpressionDepth = 256;

// Thrown by Fail and Done and caught in Run; it does not leave this unit.
struct Failure {
    int line;
    std::string message;
};

// One object parses one text once. The token list must not be empty and must end with a Tok::End
// token, because Cur reads without a bounds check and many loops rely on meeting that token.
class Parser {
  public:
    explicit Parser(std::vector<Token> tokens) : toks_(std::move(tokens)) {}

    std::unique_ptr<ProgramAst> Program();
    std::shared_ptr<RoutineDecl> HeaderOnly();
    PropertyDecl PropertyOnly();
    TypeDecl TypeDeclOnly();
    std::shared_ptr<TypeNode> TypeOnly();

  private:
    const Token& Cur() const { return toks_[pos_]; }
    // Looking past the end yields the last token, so callers need no length test.
    const Token& Peek(std::size_t k = 1) const {
        return toks_[std::min(pos_ + k, toks_.size() - 1)];
    }
    bool Is(Tok kind) const { return Cur().kind == kind; }
    // For words such as "read", "on" or "default" that arrive as ordinary identifiers and mean
    // something only in certain places.
    bool IsIdent(const char* upper) const { return Is(Tok::Ident) && Cur().upper == upper; }
    bool Accept(Tok kind) {
        if (Is(kind)) {
            Advance();
            return true;
        }
        return false;
    }
    // Stays on the last token for good, so a loop that skips tokens must test for Tok::End itself
    // or it would not finish.
    void Advance() {
        if (pos_ + 1 < toks_.size()) {
            ++pos_;
        }
    }
    // Reports the line of the current token, so call it before moving past the one that is wrong.
    [[noreturn]] void Fail(const std::string& message) const { throw Failure{Cur().line, message}; }
    void Expect(Tok kind) {
        if (!Accept(kind)) {
            Fail(std::string("expected ") + TokName(kind) + " but found " + Describe(Cur()));
        }
    }
    static std::string Describe(const Token& t) {
        if (t.kind == Tok::Ident) {
            return "\"" + t.text + "\"";
        }
        if (!t.text.empty()) {
            return "\"" + t.text + "\"";
        }
        return TokName(t.kind);
    }
    std::string Ident() {
        // A few directive words are keywords here but identifiers in practice.
        if (!Is(Tok::Ident) && !Is(Tok::String) && !Is(Tok::Out)) {
            Fail("expected identifier but found " + Describe(Cur()));
        }
        // The two keywords get a fixed spelling, whatever the case in the source.
        std::string name = Is(Tok::String) ? "String" : Is(Tok::Out) ? "Out" : Cur().text;
        Advance();
        return name;
    }
    // Counts one level of recursion for as long as it lives. It has to be a named local: a
    // temporary would be gone at the end of its statement. Methods that can call themselves again,
    // directly or through others, need one on the way round.
    struct Nest {
        explicit Nest(Parser& p) : parser(p) {
            // If this fails, the destructor does not run and depth_ stays one too high; that has
            // no effect, because Run gives up the parser after a Failure.
            if (++parser.depth_ > kMaxNesting || StackExhausted(parser.stackFloor_)) {
                parser.Fail("nesting too deep");
            }
        }
        ~Nest() { --parser.depth_; }
        Parser& parser;
    };

    // Completes a composite expression node: every later pass recurses over its height.
    NodePtr Done(NodePtr node) {
        // Call it once all children are attached: the height is taken from them now and is not
        // updated later. The children must not be null.
        int depth = 0;
        for (const auto& kid : node->kids) {
            depth = std::max(depth, kid->depth);
        }
        node->depth = depth + 1;
        if (node->depth > kMaxExpressionDepth) {
            // Thrown directly because Fail would report the line of the current token, which may
            // be far past the node.
            throw Failure{node->line, "expression too complex"};
        }
        return node;
    }

    // Takes the line of the current token, so it belongs before the Advance that consumes the
    // node's first token. Where the kind of node is known only later, the caller sets the line
    // again.
    NodePtr Make(NK kind) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->line = Cur().line;
        return node;
    }

    std::shared_ptr<Block> ParseBlock(bool allowBody);
    void ParseDecls(std::vector<Decl>& decls);
    void ParseConsts(std::vector<Decl>& decls);
    void ParseTypes(std::vector<Decl>& decls);
    void ParseVars(std::vector<Decl>& decls);
    std::shared_ptr<RoutineDecl> ParseRoutineHeading(bool inClass);
    void ParseDirectives(RoutineDecl& decl);
    std::vector<ParamDecl> ParseParams(Tok close);
    std::shared_ptr<TypeNode> ParseType();
    std::shared_ptr<TypeNode> ParseClassBody(int line);
    PropertyDecl ParseProperty();

    NodePtr Statement();
    NodePtr Compound();
    // Tok::End as the second terminator means there is only one.
    void StatementList(Node& into, Tok end1, Tok end2 = Tok::End);
    NodePtr TypedConstValue();
    bool ListFollows() const;
    NodePtr ConstList();
    NodePtr Expression();
    NodePtr SimpleExpression();
    NodePtr Term();
    NodePtr Factor();
    NodePtr Designator(NodePtr base);
    void Arguments(Node& call, Tok close, bool allowWidths);

    std::vector<Token> toks_;
    // Index of the current token, always inside toks_.
    std::size_t pos_ = 0;
    // Number of Nest guards alive at the moment.
    int depth_ = 0;
    // Taken once, when the parser is built, and compared against by every Nest.
    std::uintptr_t stackFloor_ = StackFloor();
};

// Reads an optional heading, an optional uses clause, and the main block up to the final point.
// Tokens after that point are not looked at.
std::unique_ptr<ProgramAst> Parser::Program() {
    auto program = std::make_unique<ProgramAst>();
    if (Accept(Tok::Program)) {
        program->name = Ident();
        if (Accept(Tok::LParen)) {
            // The names in the heading's parentheses are skipped unread. The test for Tok::End
            // keeps an unclosed list from looping forever.
            while (!Is(Tok::RParen) && !Is(Tok::End)) {
                Advance();
            }
            Expect(Tok::RParen);
        }
        Expect(Tok::Semicolon);
    }
    if (Accept(Tok::Uses)) {
        // Unit names, dotted or with an "in" path, are checked for form and then dropped; the tree
        // does not record them.
        do {
            Ident();
            while (Accept(Tok::Dot)) {
                Ident();
            }
            if (Accept(Tok::In)) {
                Expect(Tok::Str);
            }
        } while (Accept(Tok::Comma));
        Expect(Tok::Semicolon);
    }
    program->block = ParseBlock(true);
    Expect(Tok::Dot);
    return program;
}

// Together with ParseDecls this handles nested routines: a routine's body is again a block with
// declarations of its own.
std::shared_ptr<Block> Parser::ParseBlock(bool allowBody) {
    auto block = std::make_shared<Block>();
    ParseDecls(block->decls);
    if (allowBody) {
        block->body = Compound();
    }
    return block;
}

// Sections may come in any order and repeat, and `decls` keeps the order of the source. The first
// token that starts no section ends the loop without an error; the caller decides whether it fits.
void Parser::ParseDecls(std::vector<Decl>& decls) {
    while (true) {
        if (Accept(Tok::Const)) {
            ParseConsts(decls);
        } else if (Accept(Tok::Type)) {
            ParseTypes(decls);
        } else if (Accept(Tok::Var)) {
            ParseVars(decls);
        } else if (Is(Tok::Label)) {
            Fail("labels are not supported");
        } else if (Is(Tok::Procedure) || Is(Tok::Function) || Is(Tok::Constructor) ||
                   Is(Tok::Destructor) ||
                   (Is(Tok::Class) &&
                    (Peek().kind == Tok::Procedure || Peek().kind == Tok::Function))) {
            // Routines nested in routines recurse through ParseBlock without meeting another
            // guard, so the level is counted here.
            Nest nest(*this);
            auto routine = ParseRoutineHeading(false);
            // A forward declaration has no body, and its semicolons were already consumed with the
            // heading.
            if (!routine->isForward) {
                routine->body = ParseBlock(true);
                Expect(Tok::Semicolon);
            }
            Decl decl{Decl::Routine, {}, {}, {}, routine};
            decls.push_back(std::move(decl));
        } else {
            return;
        }
    }
}

void Parser::ParseConsts(std::vector<Decl>& decls) {
    // The section goes on as long as an item starts with an identifier, so the next keyword ends
    // it. Types and variables work the same way.
    while (Is(Tok::Ident)) {
        Decl decl{Decl::Const, {}, {}, {}, {}};
        decl.constDecl.line = Cur().line;
        decl.constDecl.name = Ident();
        if (Accept(Tok::Colon)) {
            decl.constDecl.type = ParseType();
        }
        Expect(Tok::Eq);
        // Only a constant with a declared type can be a list such as "(1, 2)"; without one,
        // parentheses just group an expression.
        decl.constDecl.value = decl.constDecl.type ? TypedConstValue() : Expression();
        Expect(Tok::Semicolon);
        decls.push_back(std::move(decl));
    }
}

void Parser::ParseTypes(std::vector<Decl>& decls) {
    while (Is(Tok::Ident)) {
        Decl decl{Decl::Type, {}, {}, {}, {}};
        decl.typeDecl.line = Cur().line;
        decl.typeDecl.name = Ident();
        Expect(Tok::Eq);
        decl.typeDecl.type = ParseType();
        // This is also the semicolon after "class;" or "class(TBase);", which ParseClassBody
        // leaves unread.
        Expect(Tok::Semicolon);
        decls.push_back(std::move(decl));
    }
}

void Parser::ParseVars(std::vector<Decl>& decls) {
    while (Is(Tok::Ident)) {
        Decl decl{Decl::Var, {}, {}, {}, {}};
        decl.varDecl.line = Cur().line;
        do {
            decl.varDecl.names.push_back(Ident());
        } while (Accept(Tok::Comma));
        Expect(Tok::Colon);
        decl.varDecl.type = ParseType();
        if (Accept(Tok::Eq)) {
            // "a, b: Integer = 1" is refused; an initial value needs a declaration with a single
            // name.
            if (decl.varDecl.names.size() != 1) {
                Fail("only one variable can be initialized");
            }
            decl.varDecl.init = TypedConstValue();
        }
        Expect(Tok::Semicolon);
        decls.push_back(std::move(decl));
    }
}

// Reads a heading together with its semicolon and directives. Outside a class the name may be
// qualified: "TFoo.Bar" sets className to "TFOO" and name to "Bar". Inside a class the point is
// not accepted.
std::shared_ptr<RoutineDecl> Parser::ParseRoutineHeading(bool inClass) {
    auto decl = std::make_shared<RoutineDecl>();
    decl->line = Cur().line;
    if (Accept(Tok::Class)) {
        decl->isClassMethod = true;
    }
    switch (Cur().kind) {
        case Tok::Procedure:
            decl->kind = RoutineKind::Procedure;
            break;
        case Tok::Function:
            decl->kind = RoutineKind::Function;
            break;
        case Tok::Constructor:
            decl->kind = RoutineKind::Constructor;
            break;
        case Tok::Destructor:
            decl->kind = RoutineKind::Destructor;
            break;
        default:
            Fail("expected procedure or function");
    }
    Advance();
    decl->name = Ident();
    if (!inClass && Accept(Tok::Dot)) {
        decl->className = AsciiUpper(decl->name);
        decl->name = Ident();
    }
    if (Accept(Tok::LParen)) {
        decl->params = ParseParams(Tok::RParen);
    }
    if (decl->kind == RoutineKind::Function) {
        if (Accept(Tok::Colon)) {
            decl->result = ParseType();
        } else if (decl->className.empty()) {
            Fail("a function needs a result type");
        }
    }
    // Required even when no directive follows, so a header parsed on its own must end with a
    // semicolon as well.
    Expect(Tok::Semicolon);
    ParseDirectives(*decl);
    return decl;
}

// Each directive must have its own semicolon. Calling conventions, "inline" and "reintroduce" are
// accepted but leave no trace in the declaration. An unknown identifier ends the list without an
// error, because in a class body it can be the name of the next field.
void Parser::ParseDirectives(RoutineDecl& decl) {
    while (Is(Tok::Ident)) {
        const std::string& word = Cur().upper;
        if (word == "FORWARD") {
            decl.isForward = true;
        } else if (word == "OVERLOAD") {
            decl.isOverload = true;
        } else if (word == "VIRTUAL" || word == "DYNAMIC") {
            decl.isVirtual = true;
        } else if (word == "OVERRIDE") {
            decl.isOverride = true;
        } else if (word == "ABSTRACT") {
            decl.isAbstract = true;
        } else if (word == "STATIC") {
            decl.isStatic = true;
        } else if (word == "REINTRODUCE" || word == "STDCALL" || word == "REGISTER" ||
                   word == "CDECL" || word == "PASCAL" || word == "INLINE" || word == "SAFECALL") {
        } else {
            return;
        }
        Advance();
        Expect(Tok::Semicolon);
    }
}

// Used for both parameter lists and property indexes, which differ in the closing token. Each
// group between semicolons becomes one ParamDecl, so "a, b: Integer; var c" gives two, the first
// with two names.
std::vector<ParamDecl> Parser::ParseParams(Tok close) {
    std::vector<ParamDecl> params;
    if (Accept(close)) {
        return params;
    }
    do {
        ParamDecl param;
        param.line = Cur().line;
        if (Accept(Tok::Var)) {
            param.mode = ParamMode::Var;
        } else if (Accept(Tok::Const)) {
            param.mode = ParamMode::Const;
        } else if (Accept(Tok::Out)) {
            param.mode = ParamMode::Out;
        }
        do {
            param.names.push_back(Ident());
        } while (Accept(Tok::Comma));
        if (Accept(Tok::Colon)) {
            param.type = ParseType();
        } else if (param.mode == ParamMode::Value) {
            // Only var, const and out parameters may go without a type.
            Fail("expected \":\" but found " + Describe(Cur()));
        }
        if (Accept(Tok::Eq)) {
            param.defaultValue = Expression();
        }
        params.push_back(std::move(param));
    } while (Accept(Tok::Semicolon));
    Expect(close);
    return params;
}

// The first token picks the kind of type; a type inside a type comes back through here, which is
// why the guard is at the top.
std::shared_ptr<TypeNode> Parser::ParseType() {
    Nest nest(*this);
    auto type = std::make_shared<TypeNode>();
    type->line = Cur().line;
    // "packed" is accepted before any type and not recorded.
    Accept(Tok::Packed);
    if (Accept(Tok::LParen)) {
        type->kind = TK_::Enum;
        do {
            type->enumNames.push_back(Ident());
            if (Accept(Tok::Eq)) {
                Fail("enumeration values with explicit ordinals are not supported");
            }
        } while (Accept(Tok::Comma));
        Expect(Tok::RParen);
        return type;
    }
    if (Accept(Tok::String)) {
        type->kind = TK_::String;
        if (Accept(Tok::LBracket)) {
            // The length in "string[20]" is kept as an expression in `high`.
            type->high = Expression();
            Expect(Tok::RBracket);
        }
        return type;
    }
    if (Accept(Tok::Caret)) {
        type->kind = TK_::Pointer;
        type->element = ParseType();
        return type;
    }
    if (Accept(Tok::Set)) {
        Expect(Tok::Of);
        type->kind = TK_::Set;
        type->element = ParseType();
        return type;
    }
    if (Accept(Tok::Array)) {
        if (Accept(Tok::LBracket)) {
            type->kind = TK_::Array;
            do {
                // An index is itself a type: "array[1..3, Boolean]" gives one array node with a
                // subrange and a named type in `indexes`, not an array of arrays.
                type->indexes.push_back(ParseType());
            } while (Accept(Tok::Comma));
            Expect(Tok::RBracket);
            Expect(Tok::Of);
            type->element = ParseType();
            return type;
        }
        Expect(Tok::Of);
        if (Accept(Tok::Const)) {
            type->kind = TK_::ArrayOfConst;
            return type;
        }
        type->kind = TK_::DynArray;
        type->element = ParseType();
        return type;
    }
    if (Accept(Tok::Record)) {
        type->kind = TK_::Record;
        while (Is(Tok::Ident)) {
            FieldDecl field;
            field.line = Cur().line;
            do {
                field.names.push_back(Ident());
            } while (Accept(Tok::Comma));
            Expect(Tok::Colon);
            field.type = ParseType();
            type->fields.push_back(std::move(field));
            // The semicolon after the last field may be missing; the loop then stops and "end" has
            // to follow.
            if (!Accept(Tok::Semicolon)) {
                break;
            }
        }
        Expect(Tok::EndKw);
        return type;
    }
    if (Is(Tok::Class)) {
        // Saved because ParseClassBody builds a node of its own and the one made above is dropped.
        const int line = Cur().line;
        Advance();
        if (Accept(Tok::Of)) {
            type->kind = TK_::ClassOf;
            type->element = ParseType();
            return type;
        }
        return ParseClassBody(line);
    }
    // A named type or a subrange of constants.
    if (Is(Tok::Ident) && Peek().kind != Tok::DotDot && Peek().kind != Tok::Dot &&
        Peek().kind != Tok::LParen) {
        // A lone identifier is a type name. Followed by "..", "." or "(" it begins a constant
        // expression instead, as in "Low..High", and falls through to the subrange below.
        type->kind = TK_::Named;
        type->name = Cur().upper;
        Advance();
        return type;
    }
    type->kind = TK_::Subrange;
    // The bounds stop short of comparison operators. In "const X: 1..3 = 2" a full Expression
    // would take "3 = 2" as the upper bound and swallow the initial value.
    type->low = SimpleExpression();
    Expect(Tok::DotDot);
    type->high = SimpleExpression();
    return type;
}

// Covers three forms: "class;" announces a class, "class(TBase);" is a complete class without
// members, and anything else runs up to "end". `line` is that of the "class" keyword, which the
// caller has already consumed.
std::shared_ptr<TypeNode> Parser::ParseClassBody(int line) {
    auto type = std::make_shared<TypeNode>();
    type->kind = TK_::Class;
    type->line = line;
    if (Accept(Tok::LParen)) {
        type->parent = AsciiUpper(Ident());
        // Further names after the parent are read and dropped.
        while (Accept(Tok::Comma)) {
            Ident();
        }
        Expect(Tok::RParen);
    }
    if (Is(Tok::Semicolon)) {
        // Only a class without a parent counts as a forward declaration.
        type->forwardClass = type->parent.empty();
        return type;
    }
    while (!Is(Tok::EndKw)) {
        // Gives the end of the text its own message; otherwise it would be reported as a missing
        // field name.
        if (Is(Tok::End)) {
            Fail("expected \"end\" but found end of file");
        }
        if (Is(Tok::Ident) &&
            (Cur().upper == "PRIVATE" || Cur().upper == "PROTECTED" || Cur().upper == "PUBLIC" ||
             Cur().upper == "PUBLISHED" || Cur().upper == "STRICT")) {
            // Visibility words are skipped and not recorded, so members of all sections end up in
            // the same lists.
            Advance();
            continue;
        }
        if (Accept(Tok::Var)) {
            continue;
        }
        if (Is(Tok::Procedure) || Is(Tok::Function) || Is(Tok::Constructor) ||
            Is(Tok::Destructor) || Is(Tok::Class)) {
            type->methods.push_back(ParseRoutineHeading(true));
            continue;
        }
        if (Is(Tok::Property)) {
            type->properties.push_back(ParseProperty());
            continue;
        }
        FieldDecl field;
        field.line = Cur().line;
        do {
            field.names.push_back(Ident());
        } while (Accept(Tok::Comma));
        Expect(Tok::Colon);
        field.type = ParseType();
        // Unlike in a record, the semicolon is required after the last field too.
        Expect(Tok::Semicolon);
        type->fields.push_back(std::move(field));
    }
    Expect(Tok::EndKw);
    return type;
}

// The type is required, while "read" and "write" may come in either order or be absent. Accessor
// names are stored in upper case.
PropertyDecl Parser::ParseProperty() {
    PropertyDecl prop;
    prop.line = Cur().line;
    Expect(Tok::Property);
    prop.name = Ident();
    if (Accept(Tok::LBracket)) {
        prop.indexParams = ParseParams(Tok::RBracket);
    }
    Expect(Tok::Colon);
    prop.type = ParseType();
    while (Is(Tok::Ident)) {
        const std::string word = Cur().upper;
        if (word == "READ") {
            Advance();
            prop.readName = AsciiUpper(Ident());
        } else if (word == "WRITE") {
            Advance();
            prop.writeName = AsciiUpper(Ident());
        } else {
            Fail("unexpected \"" + Cur().text + "\" in property");
        }
    }
    Expect(Tok::Semicolon);
    // "default" comes after the property's own semicolon, where the next member could also begin.
    // Requiring a semicolon behind it tells the directive from a field declared as "Default:
    // Integer". The two Advance calls consume the word and its semicolon.
    if (IsIdent("DEFAULT") && Peek().kind == Tok::Semicolon) {
        Advance();
        Advance();
        prop.isDefault = true;
    }
    return prop;
}

// Parsed as if inside a class, so a qualified name such as "TFoo.Bar" is refused. Anything left
// over is an error, as in the other entry methods for fragments.
std::shared_ptr<RoutineDecl> Parser::HeaderOnly() {
    auto decl = ParseRoutineHeading(true);
    if (!Is(Tok::End)) {
        Fail("unexpected text after the header");
    }
    return decl;
}

PropertyDecl Parser::PropertyOnly() {
    PropertyDecl prop = ParseProperty();
    if (!Is(Tok::End)) {
        Fail("unexpected text after the property");
    }
    return prop;
}

TypeDecl Parser::TypeDeclOnly() {
    TypeDecl decl;
    decl.line = Cur().line;
    decl.name = Ident();
    Expect(Tok::Eq);
    decl.type = ParseType();
    // The closing semicolon is optional here, unlike in a type section.
    Accept(Tok::Semicolon);
    if (!Is(Tok::End)) {
        Fail("unexpected text after the type");
    }
    return decl;
}

std::shared_ptr<TypeNode> Parser::TypeOnly() {
    auto type = ParseType();
    if (!Is(Tok::End)) {
        Fail("unexpected text after the type");
    }
    return type;
}

// ---- statements

NodePtr Parser::Compound() {
    // Made before "begin" is consumed, so the node carries that line.
    auto node = Make(NK::Compound);
    Expect(Tok::Begin);
    StatementList(*node, Tok::EndKw);
    Expect(Tok::EndKw);
    return node;
}

// Adds statements to `into` and stops in front of a terminator without consuming it, so the caller
// can see which one it was. Semicolons separate statements, and one before the terminator is
// allowed. At the end of the text Statement fails, so the loop cannot run on.
void Parser::StatementList(Node& into, Tok end1, Tok end2) {
    while (true) {
        if (Is(end1) || (end2 != Tok::End && Is(end2))) {
            return;
        }
        into.kids.push_back(Statement());
        if (!Accept(Tok::Semicolon)) {
            if (!Is(end1) && !(end2 != Tok::End && Is(end2))) {
                Fail("expected \";\" but found " + Describe(Cur()));
            }
            return;
        }
    }
}

// Reads one statement and leaves the semicolon after it to the caller. The order of a node's
// children is fixed for each kind, and the passes that read the tree depend on it.
NodePtr Parser::Statement() {
    Nest nest(*this);
    // Kept for nodes that can be built only after some of their tokens have been read.
    const int line = Cur().line;
    NodePtr node;
    switch (Cur().kind) {
        case Tok::Begin:
            return Compound();
        case Tok::If: {
            node = Make(NK::If);
            Advance();
            node->kids.push_back(Expression());
            Expect(Tok::Then);
            // "else" has to be tested here, since Statement does not accept it as the start of an
            // empty statement.
            node->kids.push_back(Is(Tok::Else) || Is(Tok::Semicolon) || Is(Tok::EndKw)
                                     ? Make(NK::Empty)
                                     : Statement());
            // The innermost "if" gets here first, so an "else" belongs to the nearest one. A third
            // child exists only if the word was written.
            if (Accept(Tok::Else)) {
                node->kids.push_back(Is(Tok::Semicolon) || Is(Tok::EndKw) ? Make(NK::Empty)
                                                                          : Statement());
            }
            return node;
        }
        case Tok::Case: {
            node = Make(NK::Case);
            Advance();
            node->kids.push_back(Expression());
            Expect(Tok::Of);
            // The children are the selector, then one CaseArm for each branch, then the else part
            // if there is one.
            while (!Is(Tok::Else) && !Is(Tok::EndKw)) {
                auto arm = Make(NK::CaseArm);
                // The labels take the same shape as a set constructor: "1, 3..5" becomes a SetCons
                // holding a literal and a Range.
                auto labels = Make(NK::SetCons);
                do {
                    auto low = Expression();
                    if (Accept(Tok::DotDot)) {
                        auto range = Make(NK::Range);
                        range->kids.push_back(std::move(low));
                        range->kids.push_back(Expression());
                        labels->kids.push_back(std::move(range));
                    } else {
                        labels->kids.push_back(std::move(low));
                    }
                } while (Accept(Tok::Comma));
                Expect(Tok::Colon);
                arm->kids.push_back(std::move(labels));
                arm->kids.push_back(Is(Tok::Semicolon) ? Make(NK::Empty) : Statement());
                node->kids.push_back(std::move(arm));
                // The semicolon may be missing before "else" or "end"; whichever follows is
                // checked after the loop.
                if (!Accept(Tok::Semicolon)) {
                    break;
                }
            }
            if (Accept(Tok::Else)) {
                auto other = Make(NK::Compound);
                StatementList(*other, Tok::EndKw);
                node->kids.push_back(std::move(other));
                // Marks the last child as the else part rather than an arm.
                node->flag = true;
            }
            Expect(Tok::EndKw);
            return node;
        }
        case Tok::For: {
            Advance();
            // The loop variable can only be a plain name. The children are variable, start, limit
            // and body for a counted loop, and variable, collection and body for "for ... in".
            auto var = Make(NK::Name);
            var->name = Ident();
            var->upper = AsciiUpper(var->name);
            if (Accept(Tok::In)) {
                node = Make(NK::ForIn);
                // Make saw a token further on, so the line is put back to that of the "for".
                node->line = line;
                node->kids.push_back(std::move(var));
                node->kids.push_back(Expression());
            } else {
                node = Make(NK::For);
                node->line = line;
                Expect(Tok::Assign);
                node->kids.push_back(std::move(var));
                node->kids.push_back(Expression());
                if (Accept(Tok::To)) {
                    node->op = Tok::To;
                } else {
                    Expect(Tok::Downto);
                    node->op = Tok::Downto;
                }
                node->kids.push_back(Expression());
            }
            Expect(Tok::Do);
            node->kids.push_back(Is(Tok::Semicolon) || Is(Tok::EndKw) ? Make(NK::Empty)
                                                                      : Statement());
            return node;
        }
        case Tok::While: {
            node = Make(NK::While);
            Advance();
            node->kids.push_back(Expression());
            Expect(Tok::Do);
            node->kids.push_back(Is(Tok::Semicolon) || Is(Tok::EndKw) ? Make(NK::Empty)
                                                                      : Statement());
            return node;
        }
        case Tok::Repeat: {
            node = Make(NK::Repeat);
            Advance();
            // The children are body and then condition, the reverse of "while", following the
            // source.
            auto body = Make(NK::Compound);
            StatementList(*body, Tok::Until);
            Expect(Tok::Until);
            node->kids.push_back(std::move(body));
            node->kids.push_back(Expression());
            return node;
        }
        case Tok::Try: {
            Advance();
            // Whether this is a try-finally or a try-except shows only after the body, so the body
            // is parsed first and the node made afterwards.
            auto body = Make(NK::Compound);
            StatementList(*body, Tok::Except, Tok::Finally);
            if (Accept(Tok::Finally)) {
                node = Make(NK::TryFinally);
                node->line = line;
                auto fin = Make(NK::Compound);
                StatementList(*fin, Tok::EndKw);
                Expect(Tok::EndKw);
                node->kids.push_back(std::move(body));
                node->kids.push_back(std::move(fin));
                return node;
            }
            Expect(Tok::Except);
            node = Make(NK::TryExcept);
            node->line = line;
            node->kids.push_back(std::move(body));
            if (IsIdent("ON")) {
                while (IsIdent("ON")) {
                    auto handler = Make(NK::OnHandler);
                    Advance();
                    std::string first = Ident();
                    // The first name is the exception variable if a colon follows, as in "on E:
                    // EFoo do"; otherwise it is already the type, and the handler has no variable.
                    if (Accept(Tok::Colon)) {
                        handler->name = first;
                        handler->upper = AsciiUpper(first);
                        handler->typeName = AsciiUpper(Ident());
                    } else {
                        handler->typeName = AsciiUpper(first);
                    }
                    Expect(Tok::Do);
                    handler->kids.push_back(Is(Tok::Semicolon) ? Make(NK::Empty) : Statement());
                    node->kids.push_back(std::move(handler));
                    if (!Accept(Tok::Semicolon)) {
                        break;
                    }
                }
                if (Accept(Tok::Else)) {
                    auto other = Make(NK::Compound);
                    StatementList(*other, Tok::EndKw);
                    node->kids.push_back(std::move(other));
                    // Marks the last child as the else part. Without any "on", the flag stays
                    // unset and the second child is a plain Compound holding the whole handler.
                    node->flag = true;
                }
            } else {
                auto handler = Make(NK::Compound);
                StatementList(*handler, Tok::EndKw);
                node->kids.push_back(std::move(handler));
            }
            Expect(Tok::EndKw);
            return node;
        }
        case Tok::Raise: {
            node = Make(NK::Raise);
            Advance();
            // A bare "raise" is recognised by what follows it and gives a node without children.
            if (!Is(Tok::Semicolon) && !Is(Tok::EndKw) && !Is(Tok::Else) && !Is(Tok::Until)) {
                node->kids.push_back(Expression());
                if (IsIdent("AT")) {
                    Fail("\"raise ... at\" is not supported");
                }
            }
            return node;
        }
        case Tok::With: {
            node = Make(NK::With);
            Advance();
            do {
                // All children but the last are the expressions named after "with"; the last is
                // the body.
                node->kids.push_back(Expression());
            } while (Accept(Tok::Comma));
            Expect(Tok::Do);
            node->kids.push_back(Is(Tok::Semicolon) || Is(Tok::EndKw) ? Make(NK::Empty)
                                                                      : Statement());
            return node;
        }
        case Tok::Goto:
            Fail("goto is not supported");
        case Tok::Semicolon:
        case Tok::EndKw:
            // The token is not consumed: the caller needs it as a separator or terminator.
            return Make(NK::Empty);
        default:
            break;
    }
    // A target and a call look the same until ":=" shows up, so an expression is read first.
    // Whether it can be assigned to, or does anything as a statement, is not checked here.
    auto target = Expression();
    if (Accept(Tok::Assign)) {
        node = Make(NK::Assign);
        node->line = line;
        node->kids.push_back(std::move(target));
        node->kids.push_back(Expression());
        return node;
    }
    node = Make(NK::ExprStmt);
    node->line = line;
    node->kids.push_back(std::move(target));
    return node;
}

// ---- typed constants

// A parenthesized list for an array or a record, or else an expression.
NodePtr Parser::TypedConstValue() {
    return Is(Tok::LParen) && ListFollows() ? ConstList() : Expression();
}

// At "(": whether the token after the matching ")" ends a list item, so that "(1, 2)" and
// "(5)" read as lists and "(1 + 2) * 3" as an expression. Whether a list of one item is
// meant as one is left to the type. Looking ahead instead of trying both ways keeps nested
// lists linear.
bool Parser::ListFollows() const {
    // Only reads ahead and leaves pos_ at the "(", so ConstList or Expression starts from the same
    // place.
    int depth = 0;
    for (std::size_t i = pos_; i < toks_.size() && toks_[i].kind != Tok::End; ++i) {
        if (toks_[i].kind == Tok::LParen) {
            ++depth;
        } else if (toks_[i].kind == Tok::RParen && --depth == 0) {
            // A closing parenthesis with nothing after it counts as followed by Tok::End, which
            // does not make a list.
            const Tok next = i + 1 < toks_.size() ? toks_[i + 1].kind : Tok::End;
            return next == Tok::Semicolon || next == Tok::Comma || next == Tok::RParen;
        }
    }
    return false;
}

// The first item decides the kind for the whole list: "(X: 1; Y: 2)" has a name and a colon, so it
// holds FieldValue nodes separated by semicolons, and anything else is an array list with commas.
// Nested lists recurse through TypedConstValue without passing Expression, hence the guard.
NodePtr Parser::ConstList() {
    Nest nest(*this);
    auto node = Make(NK::ConstList);
    Expect(Tok::LParen);
    const bool record = Is(Tok::Ident) && Peek().kind == Tok::Colon;
    while (true) {
        if (record) {
            auto field = Make(NK::FieldValue);
            field->name = Ident();
            field->upper = AsciiUpper(field->name);
            Expect(Tok::Colon);
            field->kids.push_back(TypedConstValue());
            node->kids.push_back(Done(std::move(field)));
            // A record list may end with a semicolon, while an array list may not end with a
            // comma.
            if (!Accept(Tok::Semicolon) || Is(Tok::RParen)) {
                break;
            }
        } else {
            node->kids.push_back(TypedConstValue());
            if (!Accept(Tok::Comma)) {
                break;
            }
        }
    }
    Expect(Tok::RParen);
    return Done(std::move(node));
}

// ---- expressions

NodePtr Parser::Expression() {
    Nest nest(*this);
    auto left = SimpleExpression();
    while (Is(Tok::Eq) || Is(Tok::NotEq) || Is(Tok::Less) || Is(Tok::Greater) || Is(Tok::LessEq) ||
           Is(Tok::GreaterEq) || Is(Tok::In) || Is(Tok::Is) || Is(Tok::As)) {
        auto node = Make(NK::Binary);
        node->op = Cur().kind;
        Advance();
        node->kids.push_back(std::move(left));
        node->kids.push_back(SimpleExpression());
        left = Done(std::move(node));
    }
    return left;
}

// Each round makes the tree so far the left child, which gives left-to-right grouping: "10 - 4 -
// 3" is (10 - 4) - 3, or 3.
NodePtr Parser::SimpleExpression() {
    auto left = Term();
    while (Is(Tok::Plus) || Is(Tok::Minus) || Is(Tok::Or) || Is(Tok::Xor)) {
        auto node = Make(NK::Binary);
        node->op = Cur().kind;
        Advance();
        node->kids.push_back(std::move(left));
        node->kids.push_back(Term());
        left = Done(std::move(node));
    }
    return left;
}

// Groups from the left as well: "100 div 10 * 2" is (100 div 10) * 2, or 20.
NodePtr Parser::Term() {
    auto left = Factor();
    while (Is(Tok::Star) || Is(Tok::Slash) || Is(Tok::Div) || Is(Tok::Mod) || Is(Tok::And) ||
           Is(Tok::Shl) || Is(Tok::Shr)) {
        auto node = Make(NK::Binary);
        node->op = Cur().kind;
        Advance();
        node->kids.push_back(std::move(left));
        node->kids.push_back(Factor());
        left = Done(std::move(node));
    }
    return left;
}

// Reads an operand with its prefix operators and, through Designator, its suffixes. Numbers and
// nil return directly and take no suffix.
NodePtr Parser::Factor() {
    Nest nest(*this);
    NodePtr node;
    switch (Cur().kind) {
        case Tok::Int:
            // The token carries an overflow mark, which has to be tested before its value is used.
            if (Cur().intOverflow) {
                Fail("integer constant too large");
            }
            node = Make(NK::IntLit);
            node->ival = Cur().ival;
            Advance();
            return node;
        case Tok::Real:
            node = Make(NK::RealLit);
            node->rval = Cur().rval;
            Advance();
            return node;
        case Tok::Str:
            node = Make(NK::StrLit);
            node->str = Cur().str;
            Advance();
            // A string literal can be indexed directly, as in 'abc'[1].
            return Designator(std::move(node));
        case Tok::Nil:
            node = Make(NK::Nil);
            Advance();
            return node;
        case Tok::Not:
        case Tok::Minus:
        case Tok::Plus:
            node = Make(NK::Unary);
            node->op = Cur().kind;
            Advance();
            // A prefix operator applies to one factor only, so "-a * b" is (-a) * b and "not a =
            // b" is (not a) = b.
            node->kids.push_back(Factor());
            return Done(std::move(node));
        case Tok::At:
            node = Make(NK::AddrOf);
            Advance();
            // The operand includes its suffixes, so "@a.b[1]" refers to the element and not to
            // `a`.
            node->kids.push_back(Factor());
            return node;
        case Tok::LParen:
            Advance();
            node = Expression();
            Expect(Tok::RParen);
            // Parentheses leave no node of their own, and a suffix may follow them, as in "(a as
            // TFoo).Bar".
            return Designator(std::move(node));
        case Tok::LBracket: {
            node = Make(NK::SetCons);
            Advance();
            // An empty "[]" is allowed and gives a node without children.
            if (!Is(Tok::RBracket)) {
                do {
                    auto low = Expression();
                    if (Accept(Tok::DotDot)) {
                        auto range = Make(NK::Range);
                        range->kids.push_back(std::move(low));
                        range->kids.push_back(Expression());
                        node->kids.push_back(std::move(range));
                    } else {
                        node->kids.push_back(std::move(low));
                    }
                } while (Accept(Tok::Comma));
            }
            Expect(Tok::RBracket);
            return Done(std::move(node));
        }
        case Tok::Inherited: {
            node = Make(NK::Inherited);
            Advance();
            if (Is(Tok::Ident)) {
                // Set when a name follows "inherited", to tell it from the bare word. Arguments,
                // if any, are added by Designator, which wraps this node in a Call.
                node->flag = true;
                node->name = Cur().text;
                node->upper = Cur().upper;
                Advance();
            }
            return Designator(std::move(node));
        }
        case Tok::String:
        case Tok::Ident:
        case Tok::Out: {
            node = Make(NK::Name);
            // Ident also accepts the keyword "string", so a conversion such as "String(x)" is
            // parsed like any call.
            node->name = Ident();
            node->upper = AsciiUpper(node->name);
            return Designator(std::move(node));
        }
        default:
            Fail("unexpected " + Describe(Cur()) + " in expression");
    }
}

// Wraps the base once for each suffix, so "a.b[1](x)" becomes a Call around an Index around a
// Member around `a`. The base is always the first child. This is a loop and not recursion, so Done
// limits the length of such chains.
NodePtr Parser::Designator(NodePtr base) {
    while (true) {
        if (Is(Tok::Dot)) {
            auto node = Make(NK::Member);
            Advance();
            node->name = Ident();
            node->upper = AsciiUpper(node->name);
            node->kids.push_back(std::move(base));
            base = Done(std::move(node));
        } else if (Is(Tok::LBracket)) {
            auto node = Make(NK::Index);
            Advance();
            node->kids.push_back(std::move(base));
            // "a[1, 2]" gives one Index with two subscripts, while "a[1][2]" gives two nested
            // ones.
            do {
                node->kids.push_back(Expression());
            } while (Accept(Tok::Comma));
            Expect(Tok::RBracket);
            base = Done(std::move(node));
        } else if (Is(Tok::LParen)) {
            auto node = Make(NK::Call);
            // "f()" becomes a Call without arguments, while "f" alone stays a Name.
            node->flag = true;
            Advance();
            node->kids.push_back(std::move(base));
            // The callee is the first child, so both lists start with an empty entry; from then on
            // kids[i], widths[i] and decimals[i] belong to the same argument.
            node->widths.emplace_back();
            node->decimals.emplace_back();
            Arguments(*node, Tok::RParen, true);
            base = Done(std::move(node));
        } else if (Is(Tok::Caret)) {
            auto node = Make(NK::Deref);
            Advance();
            node->kids.push_back(std::move(base));
            base = Done(std::move(node));
        } else {
            return base;
        }
    }
}

// Appends the arguments up to `close`. With `allowWidths`, "x:8:2" stores 8 as the width and 2 as
// the decimals of that argument.
void Parser::Arguments(Node& call, Tok close, bool allowWidths) {
    if (Accept(close)) {
        return;
    }
    do {
        call.kids.push_back(Expression());
        NodePtr width;
        NodePtr decimals;
        if (allowWidths && Accept(Tok::Colon)) {
            width = Expression();
            if (Accept(Tok::Colon)) {
                decimals = Expression();
            }
        }
        // Null entries are pushed as well, to keep the three lists the same length.
        call.widths.push_back(std::move(width));
        call.decimals.push_back(std::move(decimals));
    } while (Accept(Tok::Comma));
    Expect(close);
}

// Shared frame of the public functions: tokenizes, then lets `body` drive a fresh parser. A
// tokenizer error is known by its non-empty message and stops everything before parsing. On
// failure `error` is filled in and `fallback` returned; on success `error` is not touched. Only
// Failure is caught, so other exceptions pass through to the caller.
template <typename T, typename F>
T Run(const std::string& text, SyntaxError* error, T fallback, F body) {
    LexError lexError{0, {}};
    auto tokens = Tokenize(text, &lexError);
    if (!lexError.message.empty()) {
        error->line = lexError.line;
        error->message = lexError.message;
        return fallback;
    }
    Parser parser(std::move(tokens));
    try {
        return body(parser);
    } catch (const Failure& failure) {
        error->line = failure.line;
        error->message = failure.message;
        return fallback;
    }
}

}  // namespace

// Returns null on a syntax error, with the line and message in `error`.
std::unique_ptr<ProgramAst> ParseProgram(const std::string& source, SyntaxError* error) {
    return Run<std::unique_ptr<ProgramAst>>(source, error, nullptr,
                                            [](Parser& p) { return p.Program(); });
}

std::shared_ptr<RoutineDecl> ParseRoutineHeader(const std::string& header, SyntaxError* error) {
    return Run<std::shared_ptr<RoutineDecl>>(header, error, nullptr,
                                             [](Parser& p) { return p.HeaderOnly(); });
}

// `out` is assigned only once the whole text has been accepted, because a failure throws before
// the assignment.
bool ParsePropertyHeader(const std::string& header, PropertyDecl* out, SyntaxError* error) {
    return Run<bool>(header, error, false, [out](Parser& p) {
        *out = p.PropertyOnly();
        return true;
    });
}

// Takes a whole declaration such as "TColor = (Red, Green)" and, like the function above, leaves
// `out` alone on failure.
bool ParseTypeDeclaration(const std::string& text, TypeDecl* out, SyntaxError* error) {
    return Run<bool>(text, error, false, [out](Parser& p) {
        *out = p.TypeDeclOnly();
        return true;
    });
}

// Takes just the type, without a name or a closing semicolon, and returns null on failure.
std::shared_ptr<TypeNode> ParseTypeText(const std::string& text, SyntaxError* error) {
    return Run<std::shared_ptr<TypeNode>>(text, error, nullptr,
                                          [](Parser& p) { return p.TypeOnly(); });
}

}  // namespace corvane::script
