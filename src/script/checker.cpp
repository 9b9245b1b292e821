/*
 * Turns a parsed program into a CompiledProgram by declaring names, resolving types and compiling
 * routine bodies. Checker::Run stacks four scopes in order, for system names, the prelude, host
 * registrations and the script, so later ones can hide earlier names. Each routine body is
 * compiled under its own FuncState, which func_ points to and which hands out variable slots;
 * scopes_ and out_ are shared by all steps. A failed declaration throws CompileFailure, which is
 * caught and recorded so that checking goes on with the next one. Any recorded error makes
 * CompileProgram return null.
 */
#include <cmath>
#include <filesystem>

#include "script/checker_internal.h"
#include "script/host_call.h"
#include "script/parser.h"
#include "script/stack_floor.h"
#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane::script {

namespace {

// 2^20, or 1,048,576. It limits the total cells of an array or record type, nested elements
// included, as well as the length of one dimension.
constexpr std::int64_t kMaxStaticElements = std::int64_t{1} << 20;
// What the variables of one routine (or of the program) may hold together.
constexpr std::int64_t kMaxFrameCells = std::int64_t{1} << 22;
// Errors beyond this number are dropped silently; warnings have no such limit.
constexpr std::size_t kMaxErrors = 50;

// The exception classes every script sees, written in the language itself.
const char* const kPrelude = R"(
type
  Exception = class(TObject)
  private
    FMessage: string;
  public
    constructor Create(const Msg: string);
    constructor CreateFmt(const Msg: string; const Args: array of const);
    property Message: string read FMessage write FMessage;
  end;
  EAbort = class(Exception);
  EConvertError = class(Exception);
  EExternal = class(Exception);
  EIntError = class(EExternal);
  EDivByZero = class(EIntError);
  ERangeError = class(EIntError);
  EIntOverflow = class(EIntError);
  EMathError = class(EExternal);
  EInvalidOp = class(EMathError);
  EZeroDivide = class(EMathError);
  EOverflow = class(EMathError);
  EAccessViolation = class(EExternal);
  EStackOverflow = class(EExternal);
  EOutOfMemory = class(Exception);
  EInvalidCast = class(Exception);
  EArgumentException = class(Exception);
  EArgumentOutOfRangeException = class(EArgumentException);
  EListError = class(Exception);
  EStringListError = class(Exception);
  EInOutError = class(Exception);
  ENotSupportedException = class(Exception);
  EScriptCancelled = class(Exception);

constructor Exception.Create(const Msg: string);
begin
  FMessage := Msg;
end;

constructor Exception.CreateFmt(const Msg: string; const Args: array of const);
begin
  FMessage := Format(Msg, Args);
end;

begin
end.
)";

}  // namespace

Checker::Checker(CompiledProgram& out, std::vector<Diagnostic>* errors,
                 std::vector<Diagnostic>* warnings)
    : out_(out), errors_(errors), warnings_(warnings), stackFloor_(StackFloor()) {}

// The program owns the type through a unique_ptr, so the returned pointer stays valid as the list
// grows and after the checker is gone. Each call makes a distinct type, even for an equal kind and
// name.
Type* Checker::NewType(TypeKind kind, const std::string& name) {
    out_.types.push_back(std::make_unique<Type>());
    Type* t = out_.types.back().get();
    t->kind = kind;
    t->name = name;
    return t;
}

void Checker::Error(int line, const std::string& message) {
    if (errors_->size() < kMaxErrors) {
        errors_->push_back({line, message});
    }
}

void Checker::Warning(int line, const std::string& message) {
    warnings_->push_back({line, message});
}

// Searches from the innermost scope outwards, so the nearest declaration wins. The key must
// already be in upper case. A hit marks the symbol as used, which is what silences the unused
// variable warning, so this is not a neutral query.
Symbol* Checker::Lookup(const std::string& upper) {
    for (std::size_t k = scopes_.size(); k-- > 0;) {
        Scope& scope = scopes_[k];
        // The scope that stands for a method's own class holds no names of this sort and is passed
        // over.
        if (scope.kind != Scope::Names) {
            continue;
        }
        const auto found = scope.names.find(upper);
        if (found != scope.names.end()) {
            found->second.used = true;
            return &found->second;
        }
    }
    return nullptr;
}

// Adds a symbol to the innermost scope only, so hiding an outer name is allowed and a clash within
// one scope is not. The upper-case key makes names case-insensitive, while the spelling given is
// kept for messages. The returned pointer refers to the scope's own entry and dies with that
// scope.
Symbol* Checker::Declare(const std::string& name, Symbol sym, int line) {
    Scope& scope = scopes_.back();
    const std::string upper = AsciiUpper(name);
    sym.name = name;
    sym.line = line;
    auto [it, inserted] = scope.names.emplace(upper, std::move(sym));
    if (!inserted) {
        Fail(line, "Duplicate identifier \"" + name + "\"");
    }
    return &it->second;
}

// Reports unused locals and then drops the scope. The collected pointers refer into the scope, so
// the warnings must be issued before the pop.
void Checker::PopScope() {
    Scope& scope = scopes_.back();
    std::vector<const Symbol*> unused;
    for (const auto& [upper, sym] : scope.names) {
        if (sym.kind == Symbol::Var && sym.warnUnused && !sym.used) {
            unused.push_back(&sym);
        }
    }
    // The table is keyed by name, so sorting is needed to report in source order.
    std::sort(unused.begin(), unused.end(),
              [](const Symbol* a, const Symbol* b) { return a->line < b->line; });
    for (const Symbol* sym : unused) {
        Warning(sym->line, "Local variable \"" + sym->name + "\" not used");
    }
    scopes_.pop_back();
}

// Gives a readable name for messages. Nested unnamed dynamic arrays are spelled out by recursion,
// for example "array of array of Integer".
std::string Checker::TypeName(const Type* t) const {
    if (t == nullptr) {
        return "untyped";
    }
    if (!t->name.empty()) {
        return t->name;
    }
    switch (t->kind) {
        case TypeKind::Set:
            return "set";
        case TypeKind::DynArray:
            return "array of " + TypeName(t->base);
        case TypeKind::StaticArray:
            return "array";
        case TypeKind::Record:
            return "record";
        default:
            return "type";
    }
}

// Reserves a hidden slot in the routine being compiled. Slots are not reused, and the frame size
// is read only after the body is compiled, so temporaries are counted in it.
int Checker::AllocTemp() {
    const int slot = func_->nextSlot++;
    return slot;
}

// Fills the outermost scope with the built-in types, TObject, constants, units and functions. It
// must run first, because the prelude and the script resolve their types through it.
void Checker::DeclareSystem() {
    scopes_.emplace_back();
    auto ordinal = [&](const char* name, TypeKind kind, std::int64_t lo, std::int64_t hi, int bits,
                       bool isUnsigned) {
        Type* t = NewType(kind, name);
        t->lo = lo;
        t->hi = hi;
        t->bits = bits;
        t->isUnsigned = isUnsigned;
        return t;
    };
    // The bounds here are the range of values, and bits and isUnsigned describe the storage.
    // Subranges later take the storage from these types and set bounds of their own.
    tInteger = ordinal("Integer", TypeKind::Int, INT32_MIN, INT32_MAX, 32, false);
    tInt64 = ordinal("Int64", TypeKind::Int, INT64_MIN, INT64_MAX, 64, false);
    tCardinal = ordinal("Cardinal", TypeKind::Int, 0, UINT32_MAX, 32, true);
    tByte = ordinal("Byte", TypeKind::Int, 0, 255, 8, true);
    tWord = ordinal("Word", TypeKind::Int, 0, 65535, 16, true);
    tShortInt = ordinal("ShortInt", TypeKind::Int, -128, 127, 8, false);
    tSmallInt = ordinal("SmallInt", TypeKind::Int, -32768, 32767, 16, false);
    tBoolean = ordinal("Boolean", TypeKind::Bool, 0, 1, 8, true);
    tChar = ordinal("Char", TypeKind::Char, 0, 65535, 16, true);
    tString = NewType(TypeKind::String, "string");
    tDouble = NewType(TypeKind::Real, "Double");
    tNil = NewType(TypeKind::Nil, "Pointer");
    tVoid = NewType(TypeKind::Void, "procedure");
    tArrayOfConst = NewType(TypeKind::ArrayOfConst, "array of const");
    Type* shortString = NewType(TypeKind::ShortString, "ShortString");
    shortString->maxLen = 255;

    auto type = [&](const char* name, const Type* t) {
        Symbol sym;
        sym.kind = Symbol::TypeName;
        sym.type = t;
        Declare(name, std::move(sym), 0);
    };
    // Several names may share one Type object, so LongInt and Integer are the same type to the
    // checker, and Single and Currency are the same as Double.
    type("Integer", tInteger);
    type("LongInt", tInteger);
    type("NativeInt", tInteger);
    type("Int64", tInt64);
    type("UInt64", tInt64);
    type("NativeUInt", tCardinal);
    type("Cardinal", tCardinal);
    type("LongWord", tCardinal);
    type("DWord", tCardinal);
    type("Byte", tByte);
    type("Word", tWord);
    type("ShortInt", tShortInt);
    type("SmallInt", tSmallInt);
    type("Boolean", tBoolean);
    type("ByteBool", tBoolean);
    type("WordBool", tBoolean);
    type("LongBool", tBoolean);
    type("Char", tChar);
    type("WideChar", tChar);
    type("AnsiChar", tChar);
    type("String", tString);
    type("UnicodeString", tString);
    type("WideString", tString);
    type("AnsiString", tString);
    type("UTF8String", tString);
    type("ShortString", shortString);
    type("Double", tDouble);
    type("Real", tDouble);
    type("Extended", tDouble);
    type("Single", tDouble);
    type("Currency", tDouble);
    type("Pointer", tNil);

    // TObject: the root of every class, with its few methods kept by the engine.
    out_.classes.push_back(std::make_unique<ClassInfo>());
    tObjectClass = out_.classes.back().get();
    tObjectClass->name = "TObject";
    tObjectClass->upper = "TOBJECT";
    tObjectClass->declared = true;
    Type* objectType = NewType(TypeKind::Class, "TObject");
    objectType->cls = tObjectClass;
    tObjectClass->type = objectType;
    out_.classByName["TOBJECT"] = tObjectClass;
    type("TObject", objectType);
    // Registers a TObject method backed by a host function. Only the destructor gets a virtual
    // slot; the table is still empty then, so Destroy becomes slot 0, which FreeObject depends on.
    // A new virtual method must not be registered ahead of it.
    auto method = [&](const char* name, bool ctor, bool dtor, const Type* result, HostFunction fn) {
        out_.routines.push_back(std::make_unique<RoutineInfo>());
        RoutineInfo* r = out_.routines.back().get();
        r->name = name;
        r->upper = AsciiUpper(name);
        r->isHost = true;
        r->host = std::move(fn);
        r->owner = tObjectClass;
        r->isConstructor = ctor;
        r->isDestructor = dtor;
        r->result = result;
        r->defined = true;
        if (dtor) {
            r->isVirtual = true;
            r->vtIndex = static_cast<int>(tObjectClass->vtable.size());
            tObjectClass->vtable.push_back(r);
        }
        tObjectClass->methods[r->upper].push_back(r);
    };
    method("Create", true, false, nullptr, [](HostCall&) {});
    method("Destroy", false, true, nullptr, [](HostCall&) {});
    // A null object gives an empty string instead of an error.
    method("ClassName", false, false, tString, [](HostCall& call) {
        const Value* self = call.SelfValue();
        call.ReturnStr(self != nullptr && self->h ? ObjOf(*self)->cls->name : "");
    });
    // Free is compiled as a builtin: it accepts nil.

    auto constant = [&](const char* name, const Type* t, std::int64_t v) {
        Symbol sym;
        sym.kind = Symbol::Const;
        sym.type = t;
        sym.value.i = v;
        Declare(name, std::move(sym), 0);
    };
    constant("True", tBoolean, 1);
    constant("False", tBoolean, 0);
    constant("MaxInt", tInteger, INT32_MAX);
    constant("MaxLongInt", tInteger, INT32_MAX);
    constant("MaxInt64", tInt64, INT64_MAX);
    // Follows the platform the program is built for: a backslash on Windows, a slash elsewhere.
    constant("PathDelim", tChar, std::filesystem::path::preferred_separator);
    for (const char* unit : {"SYSTEM", "SYSUTILS", "CLASSES", "STRUTILS", "MATH"}) {
        Symbol sym;
        sym.kind = Symbol::Unit;
        Declare(unit, std::move(sym), 0);
    }
    {
        Symbol sym;
        sym.kind = Symbol::Const;
        sym.type = tString;
        // A single line feed on every platform, unlike PathDelim.
        sym.value = MakeStr(u"\n");
        Declare("sLineBreak", std::move(sym), 0);
    }
    const auto& names = BuiltinNames();
    for (std::size_t k = 0; k < names.size(); ++k) {
        Symbol sym;
        sym.kind = Symbol::Builtin;
        // The id is the position in BuiltinNames(), 0 for the first name, so reordering that list
        // renumbers the built-in functions.
        sym.id = static_cast<int>(k);
        Declare(names[k], std::move(sym), 0);
    }
}

// Compiles the exception classes from their script source. Only the declarations are used; the
// empty main block is ignored. The FuncState here is separate from the one of the script's globals
// and both number their slots from the same start, so the prelude must not declare variables.
void Checker::CompilePrelude() {
    SyntaxError syntax;
    auto ast = ParseProgram(kPrelude, &syntax);
    if (!ast) {
        // The prelude is fixed text, so a syntax error in it is reported as internal, with no
        // script line.
        Error(0, "internal: " + syntax.message);
        return;
    }
    // This scope stays on the stack after the function ends, which is how scripts see the
    // exception classes.
    scopes_.emplace_back();
    FuncState state;
    state.inits = &out_.globalInits;
    func_ = &state;
    ProcessDecls(ast->block->decls);
    func_ = nullptr;
    // Gives the runtime its table of exception classes by upper-case name. TObject lives in the
    // scope below and so is not among them.
    for (const auto& [upper, sym] : scopes_.back().names) {
        if (sym.kind == Symbol::TypeName && sym.type->kind == TypeKind::Class) {
            out_.runtime.exceptionClasses[upper] = sym.type->cls;
        }
    }
    out_.runtime.exceptionBase = out_.runtime.exceptionClasses["EXCEPTION"];
}

// Expects the name in upper case. It either returns a type or fails, so callers need no null
// check.
const Type* Checker::LookupType(const std::string& upper, int line) {
    const Symbol* sym = Lookup(upper);
    if (sym == nullptr) {
        Fail(line, "Identifier not found \"" + upper + "\"");
    }
    if (sym->kind != Symbol::TypeName) {
        Fail(line, "Type identifier expected, \"" + sym->name + "\" is not a type");
    }
    return sym->type;
}

// Turns a type node into a Type. A plain name returns the existing type, while most other forms
// create a new one on each call, so resolving the same node twice gives two distinct types. An
// empty name means the type is written inline.
const Type* Checker::ResolveType(TypeNode& node, const std::string& name) {
    switch (node.kind) {
        case TK_::Named:
            return LookupType(node.name, node.line);
        case TK_::String: {
            // Plain "string" is the shared unlimited type; "string[20]" makes a new short string
            // type with maxLen 20.
            if (!node.high) {
                return tString;
            }
            const Type* lenType = nullptr;
            const Value len = ConstEval(*node.high, &lenType);
            if (lenType->kind != TypeKind::Int || len.i < 1 || len.i > 255) {
                Fail(node.line, "String length must be from 1 to 255");
            }
            Type* t = NewType(TypeKind::ShortString, name.empty() ? "ShortString" : name);
            t->maxLen = static_cast<int>(len.i);
            return t;
        }
        case TK_::Enum: {
            Type* t = NewType(TypeKind::Enum, name);
            t->lo = 0;
            // Members count from 0, so (Red, Green, Blue) has the range 0 to 2.
            t->hi = static_cast<std::int64_t>(node.enumNames.size()) - 1;
            t->bits = 32;
            t->isUnsigned = true;
            t->enumNames = node.enumNames;
            for (std::size_t k = 0; k < node.enumNames.size(); ++k) {
                Symbol sym;
                sym.kind = Symbol::Const;
                sym.type = t;
                sym.value.i = static_cast<std::int64_t>(k);
                // Members become constants of the surrounding scope, so two enumerations in one
                // scope cannot share a member name.
                Declare(node.enumNames[k], std::move(sym), node.line);
            }
            return t;
        }
        case TK_::Subrange: {
            const Type* lowType = nullptr;
            const Type* highType = nullptr;
            const Value low = ConstEval(*node.low, &lowType);
            const Value high = ConstEval(*node.high, &highType);
            if (!lowType->IsOrdinal() || !highType->IsOrdinal() ||
                lowType->kind != highType->kind) {
                Fail(node.line, "Ordinal constants of one type expected in a subrange");
            }
            if (low.i > high.i) {
                Fail(node.line, "The low bound of a subrange exceeds its high bound");
            }
            Type* t = NewType(lowType->kind, name);
            t->lo = low.i;
            t->hi = high.i;
            // Takes the root of the low bound's type, so a subrange of a subrange still points
            // straight at the full type and chains do not build up.
            const Type* root = lowType->base != nullptr ? lowType->base : lowType;
            if (lowType->kind == TypeKind::Int) {
                // The storage follows the bounds, not the type of the constants: 1..10 is held as
                // Integer, 0..5000000000 as Int64. Testing one end each is enough because low is
                // already known not to exceed high.
                const bool fits32 = low.i >= INT32_MIN && high.i <= INT32_MAX;
                root = fits32 ? tInteger : tInt64;
            }
            t->bits = root->bits;
            t->isUnsigned = root->isUnsigned;
            t->base = root;
            t->enumNames = root->enumNames;
            return t;
        }
        case TK_::Set: {
            const Type* element = ResolveType(*node.element);
            if (!element->IsOrdinal()) {
                Fail(node.line, "Ordinal type expected for a set");
            }
            // A set over 1..300 is refused here, while Char passes in spite of its upper bound of
            // 65535.
            if (element->lo < 0 || element->hi > 255) {
                if (element->kind == TypeKind::Char) {
                    // "set of Char" works on the first 256 code units, as AnsiChar sets do.
                } else {
                    Fail(node.line, "Set elements must lie between 0 and 255");
                }
            }
            Type* t = NewType(TypeKind::Set, name);
            t->base = element;
            return t;
        }
        case TK_::Array: {
            const Type* element = ResolveType(*node.element);
            // Works from the last index to the first, wrapping one array around another. For
            // array[1..2, 1..3] the first pass builds an unnamed array of 3, and the second an
            // array of 2 of those, which alone carries the declared name.
            for (std::size_t k = node.indexes.size(); k-- > 0;) {
                const Type* index = ResolveType(*node.indexes[k]);
                if (!index->IsOrdinal()) {
                    Fail(node.line, "Ordinal type expected for an array index");
                }
                const std::int64_t count = index->hi - index->lo + 1;
                if (index->hi - index->lo < 0 || index->hi - index->lo >= kMaxStaticElements) {
                    Fail(node.line, "Array type too large");
                }
                Type* t = NewType(TypeKind::StaticArray, k == 0 ? name : "");
                t->index = index;
                t->lo = index->lo;
                t->hi = index->hi;
                t->count = count;
                t->base = element;
                // Divides instead of multiplying, so the test itself cannot overflow. With a count
                // of 1024, an element may have at most 1,048,576 / 1024 = 1024 cells.
                if (element->cells > kMaxStaticElements / count) {
                    Fail(node.line, "Array type too large");
                }
                t->cells = count * element->cells;
                element = t;
            }
            return element;
        }
        case TK_::DynArray: {
            Type* t = NewType(TypeKind::DynArray, name);
            // The new name is not declared until its type is resolved. Without this test, the
            // element name would be reported as not found or would quietly mean an outer type of
            // the same name.
            if (node.element->kind == TK_::Named &&
                AsciiUpper(node.element->name) == AsciiUpper(name)) {
                Fail(node.line, "Type used in its own declaration");
            }
            t->base = ResolveType(*node.element);
            return t;
        }
        case TK_::Record: {
            Type* t = NewType(TypeKind::Record, name);
            for (FieldDecl& field : node.fields) {
                const Type* ft = ResolveType(*field.type);
                for (const std::string& fieldName : field.names) {
                    for (const FieldInfo& existing : t->fields) {
                        if (existing.upper == AsciiUpper(fieldName)) {
                            Fail(field.line, "Duplicate identifier \"" + fieldName + "\"");
                        }
                    }
                    // The position in the list doubles as the field's index in the record's
                    // storage.
                    t->fields.push_back(
                        {fieldName, AsciiUpper(fieldName), ft, static_cast<int>(t->fields.size())});
                    t->cells += ft->cells;
                    // Checked after each field, so the sum stays small and a long list of large
                    // fields cannot overflow it.
                    if (t->cells > kMaxStaticElements) {
                        Fail(field.line, "Record type too large");
                    }
                }
            }
            return t;
        }
        case TK_::Class:
            // DeclareClass adds the name to the scope itself, which is why ProcessDecls skips
            // class types.
            return DeclareClass(name.empty() ? "class" : name, node, false)->type;
        case TK_::ArrayOfConst:
            return tArrayOfConst;
        case TK_::Pointer:
            Fail(node.line, "Pointer types are not supported");
        case TK_::ClassOf:
            Fail(node.line, "Class reference types are not supported");
    }
    Fail(node.line, "Unknown type");
}

// Creates a class, or completes one declared forward, and takes over its ancestor's layout before
// adding its own members. A completed class keeps the same ClassInfo and Type, so references made
// since the forward declaration stay valid.
ClassInfo* Checker::DeclareClass(const std::string& name, TypeNode& node, bool host) {
    const std::string upper = AsciiUpper(name);
    ClassInfo* cls = nullptr;
    // A forward declaration ("TFoo = class;") is completed by the later full one.
    for (auto it = scopes_.back().names.find(upper); it != scopes_.back().names.end();) {
        if (it->second.kind == Symbol::TypeName && it->second.type->kind == TypeKind::Class &&
            !it->second.type->cls->declared) {
            cls = it->second.type->cls;
        }
        break;
    }
    if (cls == nullptr) {
        out_.classes.push_back(std::make_unique<ClassInfo>());
        cls = out_.classes.back().get();
        cls->name = name;
        cls->upper = upper;
        cls->isHost = host;
        Type* t = NewType(TypeKind::Class, name);
        t->cls = cls;
        cls->type = t;
        out_.classByName[upper] = cls;
        // Declared before the members so that they can refer to the class itself.
        Symbol sym;
        sym.kind = Symbol::TypeName;
        sym.type = t;
        Declare(name, std::move(sym), node.line);
    }
    // The class stays undeclared here, which lets a later full declaration find it and stops it
    // from serving as an ancestor.
    if (node.forwardClass) {
        return cls;
    }
    ClassInfo* parent = tObjectClass;
    if (!node.parent.empty()) {
        const Type* pt = LookupType(node.parent, node.line);
        if (pt->kind != TypeKind::Class) {
            Fail(node.line, "Class type expected");
        }
        parent = pt->cls;
        // The ancestor's fields and virtual table are copied just below, so they must be final.
        // This also catches a class naming itself as its ancestor, since its own flag is not set
        // yet.
        if (!parent->declared) {
            Fail(node.line, "Class \"" + parent->name + "\" is not completely defined");
        }
    }
    cls->parent = parent;
    // Inherited fields and virtual slots come first and keep their numbers, so code compiled for
    // the ancestor works on a descendant. Methods are not copied; lookups walk the parent chain
    // for them.
    cls->fields = parent->fields;
    cls->vtable = parent->vtable;
    cls->defaultProperty = parent->defaultProperty;
    // Set before the members are added, so an error in one member does not cause further errors
    // about an incomplete class.
    cls->declared = true;
    AddClassMembers(cls, node);
    return cls;
}

// Adds a method that overrides nothing. A virtual or abstract one gets a new slot at the end of
// the table, so inherited slots do not move; any other keeps a negative index and is called
// directly.
void Checker::AddMethod(ClassInfo* cls, RoutineInfo* method, int line) {
    if (method->isVirtual || method->isAbstract) {
        method->vtIndex = static_cast<int>(cls->vtable.size());
        cls->vtable.push_back(method);
    }
    auto& list = cls->methods[method->upper];
    for (RoutineInfo* existing : list) {
        // Methods of one name are compared by their number of parameters, and marking either one
        // as overload lifts the conflict.
        if (existing->params.size() == method->params.size() && !method->overload &&
            !existing->overload) {
            Fail(line, "Duplicate method \"" + method->name + "\"");
        }
    }
    list.push_back(method);
}

// Fields come first, then methods, then properties, because a property looks up its accessors
// among the fields and methods already added.
void Checker::AddClassMembers(ClassInfo* cls, TypeNode& node) {
    for (FieldDecl& field : node.fields) {
        const Type* ft = ResolveType(*field.type);
        for (const std::string& fieldName : field.names) {
            cls->fields.push_back(
                {fieldName, AsciiUpper(fieldName), ft, static_cast<int>(cls->fields.size())});
        }
    }
    for (auto& decl : node.methods) {
        RoutineInfo* method = MakeRoutine(*decl, cls);
        if (decl->isOverride) {
            RoutineInfo* base = nullptr;
            // Starts at the parent and stops at the nearest ancestor that has a virtual method of
            // this name.
            for (ClassInfo* c = cls->parent; c != nullptr && base == nullptr; c = c->parent) {
                const auto it = c->methods.find(method->upper);
                if (it != c->methods.end()) {
                    for (RoutineInfo* candidate : it->second) {
                        if (candidate->vtIndex >= 0) {
                            base = candidate;
                        }
                    }
                }
            }
            if (base == nullptr) {
                Fail(decl->line, "There is no method in an ancestor class to be overridden: \"" +
                                     method->name + "\"");
            }
            method->vtIndex = base->vtIndex;
            method->isVirtual = true;
            // Replaces the entry in this class's own copy of the table, so the ancestor keeps its
            // version. An override of Destroy, for instance, takes over slot 0.
            cls->vtable[static_cast<std::size_t>(base->vtIndex)] = method;
            cls->methods[method->upper].push_back(method);
        } else {
            AddMethod(cls, method, decl->line);
        }
    }
    for (PropertyDecl& decl : node.properties) {
        PropertyInfo prop = MakeProperty(cls, decl);
        const std::string upper = AsciiUpper(decl.name);
        auto& slot = cls->properties[upper];
        slot = std::move(prop);
        if (slot.isDefault) {
            // Points at the stored entry, not at the local prop, which is gone after this pass.
            // Descendants copy this pointer.
            cls->defaultProperty = &slot;
        }
    }
}

// Binds each side of a property to a field index or a method. A field is tried first, and a side
// with no name stays unbound, which is how a read-only property comes about.
PropertyInfo Checker::MakeProperty(ClassInfo* cls, PropertyDecl& decl) {
    PropertyInfo prop;
    prop.name = decl.name;
    prop.type = ResolveType(*decl.type);
    prop.indexParams = MakeParams(decl.indexParams);
    prop.isDefault = decl.isDefault;
    if (prop.isDefault && prop.indexParams.empty()) {
        Fail(decl.line, "Only an array property can be the default");
    }
    // Inherited fields are found too, because the class's list begins with a copy of its
    // ancestor's.
    auto findField = [&](const std::string& upper) {
        for (const FieldInfo& field : cls->fields) {
            if (field.upper == upper) {
                return field.index;
            }
        }
        return -1;
    };
    // Walks up the ancestors, since each class lists only its own methods, and takes the first one
    // registered under the name.
    auto findMethod = [&](const std::string& upper) -> RoutineInfo* {
        for (ClassInfo* c = cls; c != nullptr; c = c->parent) {
            const auto it = c->methods.find(upper);
            if (it != c->methods.end() && !it->second.empty()) {
                return it->second.front();
            }
        }
        return nullptr;
    };
    if (!decl.readName.empty()) {
        // A property with index parameters cannot be a plain field, so the field search is skipped
        // and a method is required.
        prop.readField = prop.indexParams.empty() ? findField(decl.readName) : -1;
        if (prop.readField < 0) {
            prop.getter = findMethod(decl.readName);
            if (prop.getter == nullptr || prop.getter->result == nullptr ||
                prop.getter->params.size() != prop.indexParams.size()) {
                Fail(decl.line, "Illegal read accessor \"" + decl.readName + "\" of property \"" +
                                    decl.name + "\"");
            }
        }
    }
    if (!decl.writeName.empty()) {
        prop.writeField = prop.indexParams.empty() ? findField(decl.writeName) : -1;
        if (prop.writeField < 0) {
            prop.setter = findMethod(decl.writeName);
            // The setter takes the index parameters and then the new value. With one index
            // parameter, the getter has one parameter and the setter two.
            if (prop.setter == nullptr ||
                prop.setter->params.size() != prop.indexParams.size() + 1) {
                Fail(decl.line, "Illegal write accessor \"" + decl.writeName + "\" of property \"" +
                                    decl.name + "\"");
            }
        }
    }
    return prop;
}

// Expands parameter declarations into one entry per name, so "A, B: Integer = 5" gives two
// parameters that both default to 5. Types are resolved on each call, so a call made only to count
// parameters can still create types.
std::vector<ParamInfo> Checker::MakeParams(std::vector<ParamDecl>& params) {
    std::vector<ParamInfo> out;
    for (ParamDecl& decl : params) {
        const Type* t = decl.type ? ResolveType(*decl.type) : nullptr;
        if (t == nullptr) {
            Fail(decl.line, "Untyped parameters are not supported");
        }
        Value def;
        bool hasDefault = false;
        if (decl.defaultValue) {
            // Such a parameter needs a variable of the caller to point at, and a constant cannot
            // supply one.
            if (decl.mode == ParamMode::Var || decl.mode == ParamMode::Out) {
                Fail(decl.line, "A var parameter cannot have a default value");
            }
            const Type* dt = nullptr;
            def = ConstEval(*decl.defaultValue, &dt);
            // The default is converted once, at compile time, to the parameter's type: a 1 given
            // for a Double parameter is stored as a real number. The context is a bare one with
            // only the runtime set, as no program is running yet.
            ExprP folded = Coerce(Constant(dt, def, decl.line), t, decl.line);
            Ctx dummy;
            dummy.rt = &out_.runtime;
            Frame frame;
            def = folded->Eval(dummy, frame);
            hasDefault = true;
        }
        for (const std::string& name : decl.names) {
            ParamInfo p;
            p.name = name;
            p.type = t;
            p.mode = decl.mode == ParamMode::Var     ? PMode::Var
                     : decl.mode == ParamMode::Out   ? PMode::Out
                     : decl.mode == ParamMode::Const ? PMode::Const
                                                     : PMode::Value;
            p.hasDefault = hasDefault;
            p.defaultValue = def;
            out.push_back(std::move(p));
        }
    }
    return out;
}

// Builds the description of a routine from its heading without compiling a body. The program's
// list owns it, and CheckForwards later walks that list for routines left without one.
RoutineInfo* Checker::MakeRoutine(RoutineDecl& decl, ClassInfo* owner) {
    out_.routines.push_back(std::make_unique<RoutineInfo>());
    RoutineInfo* r = out_.routines.back().get();
    r->name = decl.name;
    r->upper = AsciiUpper(decl.name);
    r->line = decl.line;
    r->params = MakeParams(decl.params);
    r->result = decl.result ? ResolveType(*decl.result) : nullptr;
    if (r->result != nullptr && r->result->kind == TypeKind::ArrayOfConst) {
        Fail(decl.line, "Illegal result type");
    }
    r->overload = decl.isOverload;
    r->owner = owner;
    r->isConstructor = decl.kind == RoutineKind::Constructor;
    r->isDestructor = decl.kind == RoutineKind::Destructor;
    r->isVirtual = decl.isVirtual;
    r->isAbstract = decl.isAbstract;
    r->isClassMethod = decl.isClassMethod;
    // Counts nesting: the main program is level 0, its routines are 1 and a routine inside one of
    // those is 2. Calls pass an enclosing frame only above level 1.
    r->level = func_ != nullptr ? func_->level + 1 : 1;
    if (owner != nullptr) {
        // A method has no enclosing frame, as property accessors and destructors are run without
        // one.
        r->level = 1;
    }
    return r;
}

// Checks an expression, requires it to be constant and evaluates it at once. The type goes out
// through the pointer, which must not be null.
Value Checker::ConstEval(Node& node, const Type** type) {
    ExprP e = Check(node);
    if (!e->constant) {
        Fail(node.line, "Constant expression expected");
    }
    *type = e->type;
    Ctx dummy;
    dummy.rt = &out_.runtime;
    Frame frame;
    try {
        return e->Eval(dummy, frame);
    } catch (const ScriptThrow& error) {
        // Evaluation can raise a script exception, for instance on a division by zero. It becomes
        // a compile error at the node's line.
        Fail(node.line, Utf16ToUtf8(ExceptionMessage(error.object)));
    }
}

// Wraps a computed value as an expression again, so that Coerce can convert it like any other
// operand.
ExprP Checker::Constant(const Type* type, Value v, int line) {
    auto e = std::make_unique<ConstExpr>();
    e->type = type;
    e->line = line;
    e->value = std::move(v);
    e->constant = true;
    return e;
}

// Computes the value of a typed constant or initializer, calling itself for each element or field.
// Anything but a list is evaluated and converted to the wanted type.
Value Checker::TypedConstValue(Node& node, const Type* type) {
    if (node.kind != NK::ConstList) {
        const Type* t = nullptr;
        const Value v = ConstEval(node, &t);
        ExprP folded = Coerce(Constant(t, v, node.line), type, node.line);
        Ctx dummy;
        dummy.rt = &out_.runtime;
        Frame frame;
        return folded->Eval(dummy, frame);
    }
    // Lists of elements, lists of fields and a single value in parentheses all arrive as the same
    // kind of node; the first child tells whether fields are meant.
    const bool fields = !node.kids.empty() && node.kids[0]->kind == NK::FieldValue;
    if (type->kind == TypeKind::StaticArray && !fields) {
        // The count must match exactly; missing elements are not filled in.
        if (static_cast<std::int64_t>(node.kids.size()) != type->count) {
            Fail(node.line, "Wrong number of array elements: expected " +
                                std::to_string(type->count) + ", found " +
                                std::to_string(node.kids.size()));
        }
        auto data = std::make_shared<ArrayData>();
        data->items.reserve(node.kids.size());
        for (const NodePtr& kid : node.kids) {
            data->items.push_back(TypedConstValue(*kid, type->base));
        }
        Value v;
        v.h = std::move(data);
        return v;
    }
    if (type->kind == TypeKind::Record && fields) {
        // Fields in the order of the declaration; the ones left out keep their defaults.
        Value v = DefaultValue(type);
        std::size_t next = 0;
        for (const NodePtr& kid : node.kids) {
            // Each search starts after the last field found. For a record X, Y, Z, the list (X: 1;
            // Z: 3) sets index 0, skips 1 and sets 2. A field that is repeated or out of order
            // lies behind the starting point, so it is not found and fails.
            std::size_t at = next;
            while (at < type->fields.size() && type->fields[at].upper != kid->upper) {
                ++at;
            }
            if (at == type->fields.size()) {
                Fail(kid->line, "Record field \"" + kid->name + "\" is unknown or out of order");
            }
            ArrOf(v)->items[at] = TypedConstValue(*kid->kids[0], type->fields[at].type);
            next = at + 1;
        }
        return v;
    }
    // Comes after the array and record cases, so a one-element list for an array is taken as its
    // element and not as a parenthesised value.
    if (node.kids.size() == 1 && !fields) {
        return TypedConstValue(*node.kids[0], type);  // an expression in parentheses
    }
    Fail(node.line,
         fields ? "Field values need a record type" : "A list of values needs a static array type");
}

// Without a declared type, the constant takes the type of its expression. The value is stored in
// the symbol, so no variable slot is used.
void Checker::DeclareConst(ConstDecl& decl) {
    const Type* t = nullptr;
    Value v;
    if (decl.type) {
        t = ResolveType(*decl.type);
        v = TypedConstValue(*decl.value, t);
    } else {
        v = ConstEval(*decl.value, &t);
    }
    Symbol sym;
    sym.kind = Symbol::Const;
    sym.type = t;
    sym.value = std::move(v);
    Declare(decl.name, std::move(sym), decl.line);
}

// Gives each name a slot in the current routine, or among the globals at level 0.
void Checker::DeclareVar(VarDecl& decl) {
    const Type* t = ResolveType(*decl.type);
    if (t->kind == TypeKind::ArrayOfConst || t->kind == TypeKind::Void) {
        Fail(decl.line, "Illegal type for a variable");
    }
    for (const std::string& name : decl.names) {
        // Adds up over the whole routine, so many variables of acceptable size can still exceed
        // the limit together.
        func_->cells += t->cells;
        if (func_->cells > kMaxFrameCells) {
            Fail(decl.line, "Variables too large");
        }
        Symbol sym;
        sym.kind = Symbol::Var;
        sym.type = t;
        sym.level = func_->level;
        sym.slot = func_->nextSlot++;
        sym.warnUnused = func_->level > 0 && !decl.init;
        // These slots get a default value before the body runs. Aggregates need storage of their
        // own, and a subrange such as 1..12 does not contain zero.
        if (t->IsValueAggregate() || (t->IsOrdinal() && t->lo > 0)) {
            func_->inits->emplace_back(sym.slot, t);
        }
        Symbol* declared = Declare(name, std::move(sym), decl.line);
        if (decl.init) {
            // Local initializers are refused; the ones accepted write to the globals.
            if (func_->level > 0) {
                Fail(decl.line, "Only global variables can be initialized");
            }
            const int slot = declared->slot;
            // The value is computed now and kept inside the statement, so running the program only
            // has to store it.
            StmtP init = MakeStmt(
                decl.line, [value = TypedConstValue(*decl.init, t), t, slot](Ctx& c, Frame&) {
                    // Copied so that changes to the variable cannot reach the value held by the
                    // statement.
                    c.globals[slot] = CopyValue(t, value);
                    return Flow::Normal;
                });
            out_.inits.push_back(std::move(init));
        }
    }
}

// Handles three cases: the body of a method, the completion of a forward declaration, and a new
// routine or overload. Only the last creates a RoutineInfo; the others fill in an existing one, so
// calls already compiled against it stay valid.
void Checker::DeclareRoutine(const std::shared_ptr<RoutineDecl>& declPtr) {
    RoutineDecl& decl = *declPtr;
    if (!decl.className.empty()) {
        // The body of a method declared in a class.
        const Type* ct = LookupType(decl.className, decl.line);
        if (ct->kind != TypeKind::Class || ct->cls->isHost) {
            Fail(decl.line, "Class \"" + decl.className + "\" has no method bodies here");
        }
        ClassInfo* cls = ct->cls;
        const auto it = cls->methods.find(AsciiUpper(decl.name));
        RoutineInfo* target = nullptr;
        if (it != cls->methods.end()) {
            for (RoutineInfo* candidate : it->second) {
                // Routines that already have a body are skipped, so overloads are matched one
                // after another as their bodies appear.
                if (candidate->owner != cls || candidate->defined) {
                    continue;
                }
                // A body may leave out the parameter list, which then matches any declaration.
                // Otherwise the number of parameters decides.
                if (decl.params.empty() ||
                    candidate->params.size() == MakeParams(decl.params).size()) {
                    target = candidate;
                    break;
                }
            }
        }
        if (target == nullptr) {
            Fail(decl.line,
                 "Method \"" + decl.name + "\" is not declared in class \"" + cls->name + "\"");
        }
        if (!decl.body) {
            Fail(decl.line, "Method body expected");
        }
        CompileBody(target, decl);
        return;
    }
    // A forward declaration is completed by the later one with the same name.
    Symbol* existing = nullptr;
    {
        // Only the innermost scope counts, so a nested routine may reuse an outer routine's name.
        const auto found = scopes_.back().names.find(AsciiUpper(decl.name));
        if (found != scopes_.back().names.end()) {
            existing = &found->second;
            if (existing->kind != Symbol::Routines) {
                Fail(decl.line, "Duplicate identifier \"" + decl.name + "\"");
            }
        }
    }
    if (existing != nullptr && !decl.isForward) {
        for (RoutineInfo* r : existing->routines) {
            if (!r->defined && r->body == nullptr) {
                std::vector<ParamInfo> params = MakeParams(decl.params);
                if (decl.params.empty() || params.size() == r->params.size()) {
                    CompileBody(r, decl);
                    return;
                }
            }
        }
    }
    RoutineInfo* r = MakeRoutine(decl, nullptr);
    if (existing != nullptr) {
        // Either the new routine or the first one of that name must be marked as overload;
        // otherwise a second heading is a duplicate.
        if (!decl.isOverload && !existing->routines.front()->overload) {
            Fail(decl.line, "Duplicate identifier \"" + decl.name + "\"");
        }
        existing->routines.push_back(r);
    } else {
        Symbol sym;
        sym.kind = Symbol::Routines;
        sym.routines.push_back(r);
        Declare(decl.name, std::move(sym), decl.line);
    }
    // Without a body the routine stays undefined until a later declaration completes it, or
    // CheckForwards reports it.
    if (decl.body) {
        CompileBody(r, decl);
    }
}

// Declares in source order, since a declaration can only use names that came before it. The try
// block sits inside the loop, so one faulty declaration is recorded and the rest are still
// checked.
void Checker::ProcessDecls(std::vector<Decl>& decls) {
    for (Decl& decl : decls) {
        try {
            switch (decl.kind) {
                case Decl::Const:
                    DeclareConst(decl.constDecl);
                    break;
                case Decl::Type: {
                    const Type* t = ResolveType(*decl.typeDecl.type, decl.typeDecl.name);
                    // Only non-class types are entered here. An alias simply gets a second symbol
                    // for the same Type.
                    if (decl.typeDecl.type->kind != TK_::Class) {
                        Symbol sym;
                        sym.kind = Symbol::TypeName;
                        if (t->name.empty() || decl.typeDecl.type->kind == TK_::Named) {
                            // an alias keeps the original type
                        }
                        sym.type = t;
                        Declare(decl.typeDecl.name, std::move(sym), decl.typeDecl.line);
                    }
                    break;
                }
                case Decl::Var:
                    DeclareVar(decl.varDecl);
                    break;
                case Decl::Routine:
                    DeclareRoutine(decl.routine);
                    break;
            }
        } catch (const CompileFailure& failure) {
            Error(failure.line, failure.message);
        }
    }
}

// Must run after all declarations, because a routine may be completed at any later point. Host
// routines and abstract methods need no body and are passed over.
void Checker::CheckForwards() {
    for (const auto& r : out_.routines) {
        if (!r->isHost && !r->defined && !r->isAbstract) {
            Error(r->line, "Forward declaration not solved \"" + r->name + "\"");
        }
    }
}

// Compiles a body into an existing RoutineInfo. Slots are numbered in the order Self, parameters,
// Result, locals, temporaries, and callers fill the first ones in the same order. A method with
// two parameters and a result has Self in 0, the parameters in 1 and 2, Result in 3 and its first
// local in 4. Changing the order here means changing the calls too.
void Checker::CompileBody(RoutineInfo* r, RoutineDecl& decl) {
    if (r->defined) {
        Fail(decl.line, "Routine \"" + r->name + "\" is already defined");
    }
    // Set before compiling, so a body that fails is not reported again as an unsolved forward
    // declaration.
    r->defined = true;
    FuncState state;
    state.routine = r;
    state.level = r->level;
    // Initial values found while declaring locals go straight into the routine, where RunBody
    // reads them at each call.
    state.inits = &r->initSlots;
    // A nested routine is compiled in the middle of its outer one, so the outer state has to come
    // back afterwards.
    FuncState* saved = func_;
    func_ = &state;
    const std::size_t scopeDepth = scopes_.size();
    // Lies beneath the scope of parameters and locals, so those hide members of the class with the
    // same name.
    if (r->owner != nullptr) {
        Scope self;
        self.kind = Scope::Self;
        self.cls = r->owner;
        scopes_.push_back(std::move(self));
    }
    PushScope();
    try {
        if (r->owner != nullptr) {
            Symbol sym;
            sym.kind = Symbol::Var;
            sym.type = r->owner->type;
            sym.level = r->level;
            sym.slot = state.nextSlot++;
            Declare("Self", std::move(sym), decl.line);
        }
        for (const ParamInfo& p : r->params) {
            Symbol sym;
            sym.kind = Symbol::Var;
            sym.type = p.type;
            sym.level = r->level;
            sym.slot = state.nextSlot++;
            // The slot of such a parameter holds a pointer to the caller's variable, so each
            // access must go through it.
            sym.indirect = p.mode == PMode::Var || p.mode == PMode::Out;
            Declare(p.name, std::move(sym), decl.line);
        }
        if (r->result != nullptr) {
            Symbol sym;
            sym.kind = Symbol::Var;
            sym.type = r->result;
            sym.level = r->level;
            sym.slot = state.nextSlot++;
            r->resultSlot = sym.slot;
            if (r->result->IsValueAggregate()) {
                r->initSlots.emplace_back(sym.slot, r->result);
            }
            Declare("Result", std::move(sym), decl.line);
        }
        ProcessDecls(decl.body->decls);
        r->body = Block(*decl.body->body);
    } catch (const CompileFailure& failure) {
        Error(failure.line, failure.message);
    }
    // Runs after a failure as well, so a broken body leaves no scopes behind for the next
    // declaration. It removes the class scope along with the locals.
    while (scopes_.size() > scopeDepth) {
        PopScope();
    }
    // Read only now, because compiling the body may still reserve temporaries.
    r->frameSize = state.nextSlot;
    func_ = saved;
}

// Runs the whole check, and expects an empty error list at the start: any entry present after the
// prelude or host step ends the work before the script is looked at.
void Checker::Run(const ProgramAst& program, const std::vector<HostReg>& host) {
    DeclareSystem();
    CompilePrelude();
    if (!errors_->empty()) {
        return;
    }
    scopes_.emplace_back();
    ProcessHost(host);
    if (!errors_->empty()) {
        return;
    }
    // The script's own scope lies above the host's, so a script may redeclare a host or built-in
    // name without a clash.
    scopes_.emplace_back();
    FuncState state;
    state.inits = &out_.globalInits;
    func_ = &state;
    ProcessDecls(program.block->decls);
    try {
        out_.main = Block(*program.block->body);
    } catch (const CompileFailure& failure) {
        Error(failure.line, failure.message);
    }
    CheckForwards();
    // Taken after the main block, whose temporaries also live among the globals.
    out_.globalCount = state.nextSlot;
    func_ = nullptr;
    // Errors are not found in line order, as unsolved forwards are added last. The stable sort
    // keeps errors of one line in the order they were found. The limit applied before sorting, so
    // the list holds the first ones found, not the lowest lines.
    std::stable_sort(errors_->begin(), errors_->end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
}

// Returns the finished program, or null if there was any error; warnings alone do not stop it.
// Both lists must be given. A partly compiled program is discarded, so routines without a compiled
// body after an error never run.
std::unique_ptr<CompiledProgram> CompileProgram(const ProgramAst& program,
                                                const std::vector<HostReg>& host,
                                                std::vector<Diagnostic>* errors,
                                                std::vector<Diagnostic>* warnings) {
    auto out = std::make_unique<CompiledProgram>();
    Checker checker(*out, errors, warnings);
    checker.Run(program, host);
    if (!errors->empty()) {
        return nullptr;
    }
    return out;
}

}  // namespace corvane::script
