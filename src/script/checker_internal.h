/*
 * Declares the state and interface of the pass that turns a parsed script into executable
 * expression and statement nodes. Run takes the syntax tree and the host registrations. Declared
 * names become Symbols in a stack of Scopes, through which names used in code are looked up. A
 * name used in code becomes a Des, which says what kind of thing was named, before it turns into
 * an expression or a call. func_ carries the slot counter and nesting depths of the routine being
 * compiled, and errors travel as CompileFailure exceptions.
 */
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/checker.h"
#include "script/nodes.h"

namespace corvane::script {

// Thrown by Checker::Fail and caught per statement in Checker::Block, which hands the line and
// message to Error.
struct CompileFailure {
    int line;
    std::string message;
};

struct Symbol {
    enum Kind { Const, TypeName, Var, Routines, Builtin, HostVar, Unit } kind = Const;
    const Type* type = nullptr;
    Value value;
    // Together with slot, says where a variable lives: level 0 is the main block, whose slots are
    // in the context's globals, while a routine's slots are in its frame.
    int level = 0;
    int slot = 0;
    bool indirect = false;  // the slot holds a pointer (var parameters)
    std::vector<RoutineInfo*> routines;
    int id = 0;
    int line = 0;
    bool used = false;
    bool warnUnused = false;
    std::string name;
};

struct Scope {
    enum Kind { Names, With, Self } kind = Names;
    std::unordered_map<std::string, Symbol> names;
    // Set for a With scope: the record or class whose members the body may name directly. level,
    // slot and indirect then locate the subject.
    const Type* withType = nullptr;
    int level = 0;
    int slot = 0;
    bool indirect = false;
    ClassInfo* cls = nullptr;
};

struct FuncState {
    RoutineInfo* routine = nullptr;  // null for the main block
    int level = 0;
    // Next unused slot. Exception variables and with subjects take one by incrementing it and do
    // not give it back, so nested constructs cannot end up sharing a slot.
    int nextSlot = 0;
    std::vector<std::pair<int, const Type*>>* inits = nullptr;
    // Raised while a loop body is checked; Break and Continue are refused while it is 0.
    int loopDepth = 0;
    int tryExceptDepth = 0;
    std::int64_t cells = 0;  // what the declared variables hold
};

// What a designator names before it is used.
struct Des {
    // Decides how the result may be used: a statement accepts Routines, Builtin and values that
    // are calls, an assignment accepts Value and a Property without index parameters.
    enum Kind { Value, TypeRef, Routines, Builtin, Property, Unit } kind = Value;
    ExprP expr;  // the value, or the object of a method or property
    const Type* typeRef = nullptr;
    std::vector<RoutineInfo*> routines;
    bool viaClassRef = false;  // TFoo.Create: make a new object
    const ClassInfo* classRef = nullptr;
    bool inherited = false;
    // Negative for obj.Free, with the object in expr; other values are passed on to CallBuiltin.
    int builtin = 0;
    PropertyInfo* prop = nullptr;
    std::string name;
    int line = 0;
};

enum class Builtin : int;

class Checker {
  public:
    Checker(CompiledProgram& out, std::vector<Diagnostic>* errors,
            std::vector<Diagnostic>* warnings);
    void Run(const ProgramAst& program, const std::vector<HostReg>& host);

    // ---- shared with the builtin routines
    [[noreturn]] void Fail(int line, const std::string& message) const {
        // Since this cannot return, callers may end a failing branch with it and supply no value;
        // ForIn leaves its mode unset on such a path.
        throw CompileFailure{line, message};
    }
    ExprP Check(Node& node);
    ExprP CheckAs(Node& node, const Type* target, const char* what = nullptr);
    ExprP Coerce(ExprP e, const Type* target, int line, const char* what = nullptr);
    bool Assignable(const Type* from, const Type* to) const;
    ExprP Constant(const Type* type, Value v, int line);
    ExprP MakeVarArg(Node& node);  // a var argument: must be assignable
    ExprP CallBuiltin(int id, Node* call, int line, bool statement);
    ExprP MakeCall(Des& des, Node* call, int line, bool statement);
    const Type* IntResult(const Type* a, const Type* b) const;
    std::string TypeName(const Type* t) const;
    Type* NewType(TypeKind kind, const std::string& name);
    int AllocTemp();
    Expr* TempExpr(int slot, ExprP* holder);

    CompiledProgram& out_;
    const Type *tInteger, *tInt64, *tCardinal, *tByte, *tWord, *tShortInt, *tSmallInt, *tBoolean,
        *tChar, *tString, *tDouble, *tNil, *tVoid, *tArrayOfConst;
    ClassInfo* tObjectClass = nullptr;
    FuncState* func_ = nullptr;

  private:
    void DeclareSystem();
    void CompilePrelude();
    void ProcessHost(const std::vector<HostReg>& host);
    void ProcessDecls(std::vector<Decl>& decls);
    void DeclareConst(ConstDecl& decl);
    void DeclareVar(VarDecl& decl);
    const Type* ResolveType(TypeNode& node, const std::string& name = "");
    const Type* LookupType(const std::string& upper, int line);
    ClassInfo* DeclareClass(const std::string& name, TypeNode& node, bool host);
    void AddClassMembers(ClassInfo* cls, TypeNode& node);
    RoutineInfo* MakeRoutine(RoutineDecl& decl, ClassInfo* owner);
    void AddMethod(ClassInfo* cls, RoutineInfo* method, int line);
    void DeclareRoutine(const std::shared_ptr<RoutineDecl>& decl);
    void CompileBody(RoutineInfo* routine, RoutineDecl& decl);
    std::vector<ParamInfo> MakeParams(std::vector<ParamDecl>& params);
    PropertyInfo MakeProperty(ClassInfo* cls, PropertyDecl& decl);
    Value ConstEval(Node& node, const Type** type);
    // The value of a typed constant or of a variable's initializer, lists included.
    Value TypedConstValue(Node& node, const Type* type);
    void CheckForwards();

    Des Designate(Node& node);
    ExprP Finish(Des des, int line);
    ExprP VarExpr(const Symbol& sym, int line);
    Des Member(Des base, Node& node);
    ExprP FieldOf(ExprP base, const FieldInfo& field, int line);
    ExprP ObjectField(ExprP object, const FieldInfo& field, int line);
    ExprP IndexOf(ExprP base, Node& node, std::size_t firstIndex);
    ExprP PropertyAccess(ExprP object, PropertyInfo* prop, std::vector<ExprP> index, int line);
    ExprP Binary(Node& node);
    ExprP Unary(Node& node);
    ExprP SetConstructor(Node& node, const Type* elementHint);
    ExprP ArrayOfConst(Node& node);
    ExprP OpenArray(Node& node, const Type* arrayType);
    ExprP Cast(const Type* target, Node& arg, int line);
    RoutineInfo* PickOverload(const std::vector<RoutineInfo*>& routines, Node* call, int line,
                              std::size_t skip);
    int Score(const RoutineInfo* r, Node* call, std::vector<ExprP>* checked);
    ExprP BuildCall(RoutineInfo* r, ExprP self, bool construct, const ClassInfo* cls,
                    bool virtualCall, std::vector<ExprP> args, int line);
    std::vector<ExprP> CheckArgs(RoutineInfo* r, Node* call, int line);

    StmtP Statement(Node& node);
    StmtP Block(Node& node);
    StmtP Assign(Node& node);
    StmtP For(Node& node);
    StmtP ForIn(Node& node);
    StmtP Case(Node& node);
    StmtP TryExcept(Node& node);
    StmtP With(Node& node);

    Symbol* Lookup(const std::string& upper);
    Symbol* Declare(const std::string& name, Symbol sym, int line);
    void PushScope() { scopes_.emplace_back(); }
    void PopScope();
    void Error(int line, const std::string& message);
    void Warning(int line, const std::string& message);

    std::vector<Diagnostic>* errors_;
    std::vector<Diagnostic>* warnings_;
    // Innermost scope last. A deque leaves its elements in place when one is added at the end, so
    // a Symbol pointer into an outer scope survives PushScope.
    std::deque<Scope> scopes_;
    // Statement passes it to StackExhausted on entry, which bounds the recursion over nested
    // source.
    std::uintptr_t stackFloor_;
};

// Builtin routines by name; implemented in builtins.cpp.
const std::vector<std::string>& BuiltinNames();

}  // namespace corvane::script
