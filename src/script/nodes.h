/*
 * Provides the building blocks of the executable tree: wrappers that turn a callable into an
 * expression or statement node, and ready-made nodes for constants and variables. A node is run
 * with the shared context and the current frame. Expressions offer a general Eval beside direct
 * integer and real paths that avoid building a Value, and variable nodes also give out the address
 * of their storage through Ref. PointerTo and PointerIn pack such an address into an ordinary slot
 * and take it out again.
 */
#pragma once

#include <utility>

#include "script/program.h"
#include "script/runtime.h"

namespace corvane::script {

// Executable nodes are small closures over their children; the children are owned by the
// node and the closure holds plain pointers to them.

template <typename F>
struct LambdaExpr final : Expr {
    explicit LambdaExpr(F fn) : f(std::move(fn)) {}
    Value Eval(Ctx& c, Frame& fr) override { return f(c, fr); }
    F f;
};

// For closures that return an integer. EvalInt passes the result straight on, and Eval wraps the
// same result for callers that need a Value.
template <typename F>
struct LambdaInt final : Expr {
    explicit LambdaInt(F fn) : f(std::move(fn)) {}
    Value Eval(Ctx& c, Frame& fr) override { return Value::Int(f(c, fr)); }
    std::int64_t EvalInt(Ctx& c, Frame& fr) override { return f(c, fr); }
    F f;
};

// The counterpart for closures that return a double, with EvalReal as the direct path.
template <typename F>
struct LambdaReal final : Expr {
    explicit LambdaReal(F fn) : f(std::move(fn)) {}
    Value Eval(Ctx& c, Frame& fr) override { return Value::Real(f(c, fr)); }
    double EvalReal(Ctx& c, Frame& fr) override { return f(c, fr); }
    F f;
};

template <typename F>
struct LambdaStmt final : Stmt {
    explicit LambdaStmt(F fn) : f(std::move(fn)) {}
    Flow Exec(Ctx& c, Frame& fr) override { return f(c, fr); }
    F f;
};

// The callable's type is deduced here, so callers can pass a lambda whose type they cannot name.
// The type and line are set after construction because the wrapper's constructor takes only the
// callable.
template <typename F>
ExprP MakeExpr(const Type* type, int line, F f) {
    auto e = std::make_unique<LambdaExpr<F>>(std::move(f));
    e->type = type;
    e->line = line;
    return e;
}

template <typename F>
ExprP MakeInt(const Type* type, int line, F f) {
    auto e = std::make_unique<LambdaInt<F>>(std::move(f));
    e->type = type;
    e->line = line;
    return e;
}

template <typename F>
ExprP MakeReal(const Type* type, int line, F f) {
    auto e = std::make_unique<LambdaReal<F>>(std::move(f));
    e->type = type;
    e->line = line;
    return e;
}

template <typename F>
StmtP MakeStmt(int line, F f) {
    auto s = std::make_unique<LambdaStmt<F>>(std::move(f));
    s->line = line;
    return s;
}

// Moves the child into the parent's list and returns a plain pointer for the parent's closure to
// capture. The pointer must be read before the move empties child, and it stays usable only as
// long as the parent keeps the child.
inline Expr* Own(Expr& parent, ExprP child) {
    Expr* raw = child.get();
    parent.owned.push_back(std::move(child));
    return raw;
}

// Undoes PointerTo. Nothing in the Value marks it as an address, so the caller must know from the
// parameter mode or node type that this slot holds one, and the variable must still exist.
inline Value* PointerIn(const Value& v) {
    // Slots of var parameters hold the address of the variable.
    return reinterpret_cast<Value*>(  // NOLINT(performance-no-int-to-ptr)
        static_cast<std::intptr_t>(v.i));
}
inline Value PointerTo(Value* p) {
    Value v;
    v.i = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p));
    return v;
}

// Concatenation of any number of string or Char parts, built in one buffer.
struct ConcatExpr final : Expr {
    std::vector<Expr*> parts;
    Value Eval(Ctx& c, Frame& f) override;
};

// A constant of any type.
struct ConstExpr final : Expr {
    Value value;
    Value Eval(Ctx&, Frame&) override { return value; }
    // Reads the field without looking at the type, so the constant must have been stored in the
    // field that its reader uses.
    std::int64_t EvalInt(Ctx&, Frame&) override { return value.i; }
    double EvalReal(Ctx&, Frame&) override { return value.d; }
};

// Variables. Slots of var parameters and of "with" over records hold a pointer.
struct GlobalVar final : Expr {
    int slot = 0;
    Value Eval(Ctx& c, Frame&) override { return c.globals[slot]; }
    std::int64_t EvalInt(Ctx& c, Frame&) override { return c.globals[slot].i; }
    double EvalReal(Ctx& c, Frame&) override { return c.globals[slot].d; }
    // Refers to the slot itself, so a write through the pointer changes the variable.
    Value* Ref(Ctx& c, Frame&) override { return &c.globals[slot]; }
};

struct LocalVar final : Expr {
    int slot = 0;
    Value Eval(Ctx&, Frame& f) override { return f.slots[slot]; }
    std::int64_t EvalInt(Ctx&, Frame& f) override { return f.slots[slot].i; }
    double EvalReal(Ctx&, Frame& f) override { return f.slots[slot].d; }
    Value* Ref(Ctx&, Frame& f) override { return &f.slots[slot]; }
};

struct OuterVar final : Expr {
    int up = 1;
    int slot = 0;
    // Follows the up links to the frame of an enclosing routine: with up = 1 it takes one step,
    // with up = 2 two. The chain must be at least that long, as no link is checked.
    Value* Where(Frame& f) {
        Frame* fr = &f;
        for (int k = 0; k < up; ++k) {
            fr = fr->up;
        }
        return &fr->slots[slot];
    }
    Value Eval(Ctx&, Frame& f) override { return *Where(f); }
    std::int64_t EvalInt(Ctx&, Frame& f) override { return Where(f)->i; }
    double EvalReal(Ctx&, Frame& f) override { return Where(f)->d; }
    Value* Ref(Ctx&, Frame& f) override { return Where(f); }
};

// A slot holding a pointer to the variable (var parameters, "with" over records).
struct IndirectVar final : Expr {
    int level = 0;  // 0: globals
    int up = 0;
    int slot = 0;
    // Finds the slot first, then follows the address in it. Level 0 reads the globals and ignores
    // up; any other level walks the frames, where up = 0 means the current one.
    Value* Where(Ctx& c, Frame& f) {
        if (level == 0) {
            return PointerIn(c.globals[slot]);
        }
        Frame* fr = &f;
        for (int k = 0; k < up; ++k) {
            fr = fr->up;
        }
        return PointerIn(fr->slots[slot]);
    }
    Value Eval(Ctx& c, Frame& f) override { return *Where(c, f); }
    std::int64_t EvalInt(Ctx& c, Frame& f) override { return Where(c, f)->i; }
    double EvalReal(Ctx& c, Frame& f) override { return Where(c, f)->d; }
    // Returns the address of the target variable, not of the slot, so assignments reach the
    // original variable and passing it on as a var argument adds no second level of indirection.
    Value* Ref(Ctx& c, Frame& f) override { return Where(c, f); }
};

}  // namespace corvane::script
