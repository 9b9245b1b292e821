#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/lexer.h"

namespace corvane::script {

// The parser's output: syntax only. Names are left as written; the checker resolves them.
enum class NK {
    // expressions
    IntLit,
    RealLit,
    StrLit,
    Nil,
    Name,
    Member,
    Index,
    Call,
    Unary,
    Binary,
    SetCons,
    Range,
    Inherited,
    Deref,
    AddrOf,
    // typed constants and initialized variables: "(1, 2)" and "(Name: 'x'; Age: 3)"
    ConstList,
    FieldValue,  // name: the field; kids[0]: its value
    // statements
    Assign,
    ExprStmt,
    Compound,
    If,
    Case,
    CaseArm,
    For,
    ForIn,
    While,
    Repeat,
    Break,
    Continue,
    TryExcept,
    OnHandler,
    TryFinally,
    Raise,
    With,
    Empty,
};

struct TypeNode;

struct Node {
    NK kind;
    int line = 0;
    Tok op = Tok::End;     // Unary/Binary operator; For: To or Downto
    std::string name;      // Name/Member: identifier as written; OnHandler: variable
    std::string upper;     // the same, upper-cased
    std::string typeName;  // OnHandler: class name (upper-cased)
    std::u16string str;
    std::uint64_t ival = 0;
    double rval = 0;
    bool flag = false;  // Call: written with parentheses; Inherited: has a name
    int depth = 1;      // height of the expression tree below, bounded by the parser
    std::vector<std::unique_ptr<Node>> kids;
    // Write-style arguments ("x:8:2"): parallel to kids of a Call, may be null
    std::vector<std::unique_ptr<Node>> widths;
    std::vector<std::unique_ptr<Node>> decimals;
};
using NodePtr = std::unique_ptr<Node>;

enum class ParamMode { Value, Const, Var, Out };

struct ParamDecl {
    std::vector<std::string> names;
    ParamMode mode = ParamMode::Value;
    std::shared_ptr<TypeNode> type;  // null for untyped var/const
    std::shared_ptr<Node> defaultValue;
    int line = 0;
};

enum class RoutineKind { Procedure, Function, Constructor, Destructor };

struct RoutineDecl;
struct Block;

struct FieldDecl {
    std::vector<std::string> names;
    std::shared_ptr<TypeNode> type;
    int line = 0;
};

struct PropertyDecl {
    std::string name;
    std::vector<ParamDecl> indexParams;
    std::shared_ptr<TypeNode> type;
    std::string readName;  // upper-cased, empty when absent
    std::string writeName;
    bool isDefault = false;
    int line = 0;
};

enum class TK_ {
    Named,
    Enum,
    Subrange,
    Set,
    Array,
    DynArray,
    Record,
    Class,
    String,
    ArrayOfConst,
    Pointer,
    ClassOf
};

struct TypeNode {
    TK_ kind = TK_::Named;
    int line = 0;
    std::string name;  // Named: upper-cased
    std::vector<std::string> enumNames;
    NodePtr low, high;                               // Subrange; String[n] uses high
    std::vector<std::shared_ptr<TypeNode>> indexes;  // Array
    std::shared_ptr<TypeNode> element;               // Set, Array, DynArray, Pointer
    std::vector<FieldDecl> fields;                   // Record, Class
    // Class
    std::string parent;  // upper-cased; empty means TObject
    std::vector<std::shared_ptr<RoutineDecl>> methods;
    std::vector<PropertyDecl> properties;
    bool forwardClass = false;
};

struct RoutineDecl {
    RoutineKind kind = RoutineKind::Procedure;
    int line = 0;
    std::string name;       // as written
    std::string className;  // "TFoo" in "procedure TFoo.Bar", upper-cased
    std::vector<ParamDecl> params;
    std::shared_ptr<TypeNode> result;
    bool isForward = false, isOverload = false, isVirtual = false, isOverride = false,
         isAbstract = false, isStatic = false, isClassMethod = false;
    std::shared_ptr<Block> body;  // null for a declaration only
};

struct ConstDecl {
    std::string name;
    std::shared_ptr<TypeNode> type;  // typed constant when set
    NodePtr value;
    int line = 0;
};

struct TypeDecl {
    std::string name;
    std::shared_ptr<TypeNode> type;
    int line = 0;
};

struct VarDecl {
    std::vector<std::string> names;
    std::shared_ptr<TypeNode> type;
    NodePtr init;
    int line = 0;
};

struct Decl {
    enum Kind { Const, Type, Var, Routine } kind;
    ConstDecl constDecl;
    TypeDecl typeDecl;
    VarDecl varDecl;
    std::shared_ptr<RoutineDecl> routine;
};

struct Block {
    std::vector<Decl> decls;
    NodePtr body;  // Compound
};

struct ProgramAst {
    std::string name;
    std::shared_ptr<Block> block;
};

}  // namespace corvane::script
