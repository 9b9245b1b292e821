#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/cancel_token.h"
#include "script/value.h"

namespace corvane::script {

class HostCall;
using HostFunction = std::function<void(HostCall&)>;

enum class TypeKind {
    Int,
    Bool,
    Char,
    Enum,
    Real,
    String,
    ShortString,
    Set,
    Record,
    StaticArray,
    DynArray,
    Class,
    ClassRef,
    Nil,
    Void,
    ArrayOfConst,
    TypeRef,
};

struct Type;

struct FieldInfo {
    std::string name;
    std::string upper;
    const Type* type = nullptr;
    int index = 0;
};

struct Type {
    TypeKind kind = TypeKind::Void;
    std::string name;
    // ordinals
    std::int64_t lo = 0, hi = 0;
    int bits = 32;
    bool isUnsigned = false;
    const Type* base = nullptr;  // the ordinal type a subrange narrows; set/array element
    std::vector<std::string> enumNames;
    // static arrays
    const Type* index = nullptr;
    std::int64_t count = 0;
    // records
    std::vector<FieldInfo> fields;
    // classes
    ClassInfo* cls = nullptr;
    // short strings
    int maxLen = 0;
    // how many values one value of this type holds (records and static arrays nest them)
    std::int64_t cells = 1;
    bool IsOrdinal() const {
        return kind == TypeKind::Int || kind == TypeKind::Bool || kind == TypeKind::Char ||
               kind == TypeKind::Enum;
    }
    // Values of these types are copied on assignment, not shared.
    bool IsValueAggregate() const {
        return kind == TypeKind::Record || kind == TypeKind::StaticArray;
    }
    // Dynamic arrays of these elements are made unboxed (see ArrayData).
    bool HasUnboxedElements() const {
        return kind == TypeKind::DynArray && base != nullptr &&
               (base->IsOrdinal() || base->kind == TypeKind::Real);
    }
};

enum class Flow { Normal, Break, Continue, Exit };

struct Ctx;
struct Frame {
    Value* slots = nullptr;
    Frame* up = nullptr;
};

struct Expr {
    const Type* type = nullptr;
    int line = 0;
    bool constant = false;
    bool assignable = false;   // Store() works
    bool addressable = false;  // Ref() works
    std::vector<std::unique_ptr<Expr>> owned;
    virtual ~Expr() = default;
    virtual Value Eval(Ctx& c, Frame& f) = 0;
    virtual std::int64_t EvalInt(Ctx& c, Frame& f) { return Eval(c, f).i; }
    virtual double EvalReal(Ctx& c, Frame& f) { return Eval(c, f).d; }
    virtual Value* Ref(Ctx&, Frame&) { return nullptr; }
    // Ref for an address that is used while other code runs (a var argument, a "with"):
    // whatever holds that memory (an array, a record, an object) is pushed onto c.keep, so
    // that the code in between cannot free it under the address. Variables need nothing.
    virtual Value* RefKept(Ctx& c, Frame& f) { return Ref(c, f); }
    // The number part of an addressable value, for stores that need no whole Value there.
    virtual std::int64_t* IntRef(Ctx& c, Frame& f) { return &Ref(c, f)->i; }
    virtual double* RealRef(Ctx& c, Frame& f) { return &Ref(c, f)->d; }
    virtual void Store(Ctx& c, Frame& f, Value v) { *Ref(c, f) = std::move(v); }
};
using ExprP = std::unique_ptr<Expr>;

struct Stmt {
    int line = 0;
    std::vector<std::unique_ptr<Stmt>> ownedStmts;
    std::vector<ExprP> ownedExprs;
    virtual ~Stmt() = default;
    virtual Flow Exec(Ctx& c, Frame& f) = 0;
};
using StmtP = std::unique_ptr<Stmt>;

enum class PMode { Value, Const, Var, Out };

struct ParamInfo {
    std::string name;
    const Type* type = nullptr;  // null: untyped var/const
    PMode mode = PMode::Value;
    bool hasDefault = false;
    Value defaultValue;
};

struct RoutineInfo {
    std::string name;
    std::string upper;
    int line = 0;
    std::vector<ParamInfo> params;
    const Type* result = nullptr;  // null for procedures
    bool overload = false;
    // script body
    StmtP body;
    bool defined = false;
    int level = 1;  // 1 for routines of the program, deeper for nested ones
    int frameSize = 0;
    int resultSlot = -1;
    std::vector<std::pair<int, const Type*>> initSlots;  // records and static arrays
    // host
    bool isHost = false;
    bool formatted = false;  // Write-style: any arguments, with widths
    HostFunction host;
    // methods
    ClassInfo* owner = nullptr;
    bool isConstructor = false, isDestructor = false, isVirtual = false, isAbstract = false,
         isClassMethod = false;
    int vtIndex = -1;
    bool HasSelf() const { return owner != nullptr; }
};

struct PropertyInfo {
    std::string name;
    const Type* type = nullptr;
    std::vector<ParamInfo> indexParams;
    RoutineInfo* getter = nullptr;
    RoutineInfo* setter = nullptr;
    int readField = -1;
    int writeField = -1;
    bool isDefault = false;
};

struct ClassInfo {
    std::string name;
    std::string upper;
    ClassInfo* parent = nullptr;
    Type* type = nullptr;
    std::vector<FieldInfo> fields;  // inherited ones first
    std::map<std::string, std::vector<RoutineInfo*>> methods;
    std::map<std::string, PropertyInfo> properties;
    PropertyInfo* defaultProperty = nullptr;
    std::vector<RoutineInfo*> vtable;
    bool isHost = false;
    bool declared = false;  // body seen (script classes)
    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c != nullptr; c = c->parent) {
            if (c == other) {
                return true;
            }
        }
        return false;
    }
};

// A script exception in flight: the exception object and the line it was raised on.
struct ScriptThrow {
    Value object;
    int line = 0;
};

// The host's cancel: not catchable by the script, runs no handlers.
struct ScriptAbort {
    int line = 0;
};

class ValueStack {
  public:
    static constexpr std::size_t kChunk = 1 << 14;
    struct Mark {
        std::size_t chunk;
        std::size_t top;
    };
    Mark Save() const { return {chunk_, top_}; }
    Value* Push(std::size_t n) {
        if (chunks_.empty()) {
            chunks_.push_back(std::make_unique<Value[]>(kChunk));
        }
        if (top_ + n > kChunk) {
            if (n > kChunk) {
                return nullptr;
            }
            ++chunk_;
            if (chunk_ == chunks_.size()) {
                chunks_.push_back(std::make_unique<Value[]>(kChunk));
            }
            top_ = 0;
        }
        Value* p = chunks_[chunk_].get() + top_;
        top_ += n;
        return p;
    }
    void Restore(Mark mark, Value* slots, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            slots[k] = Value();
        }
        chunk_ = mark.chunk;
        top_ = mark.top;
    }

  private:
    std::vector<std::unique_ptr<Value[]>> chunks_;
    std::size_t chunk_ = 0;
    std::size_t top_ = 0;
};

class Runtime;

struct Ctx {
    Runtime* rt = nullptr;
    std::vector<Value> globals;
    ValueStack stack;
    int depth = 0;
    int line = 0;
    std::vector<Value> handling;          // exceptions whose handlers run, for "raise;"
    std::vector<Value> keep;              // temporaries that a pointer into them needs alive
    const CancelToken* cancel = nullptr;  // the host's; it outlives the run
    int maxDepth = 1000;
    std::uintptr_t stackFloor = 0;  // see StackFloor(); 0: unchecked
    std::size_t maxStringLength = std::size_t{1} << 28;
    std::size_t maxArrayLength = std::size_t{1} << 24;
};

}  // namespace corvane::script
