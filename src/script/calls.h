#pragma once

#include "script/program.h"

namespace corvane::script {

// A call of a routine or method; arguments for var parameters are pointers (PointerTo).
struct CallExpr final : Expr {
    RoutineInfo* routine = nullptr;
    Expr* self = nullptr;    // the object of a method call
    bool construct = false;  // TFoo.Create: a new object of `cls`
    const ClassInfo* cls = nullptr;
    bool virtualCall = false;
    int staticUp = 0;
    std::vector<Expr*> args;
    std::vector<bool> argByRef;  // var/out arguments
    std::vector<bool> argAddressable;
    std::vector<const Type*> argTypes;            // host routines see the argument types
    std::vector<Expr*> widthExprs, decimalExprs;  // Write-style routines
    Value Eval(Ctx& c, Frame& f) override;

  private:
    // Write-style routines take their arguments one at a time (RegisterFormattedRoutine).
    void CallFormatted(Ctx& c, Frame& f);
};

// Runs a routine whose arguments are already evaluated (property accessors, Free).
Value InvokeDirect(Ctx& c, RoutineInfo* r, const Value& self, std::vector<Value>& args);

// Free: runs the destructor, marks the object freed and sets its fields back to their
// defaults, which breaks reference cycles. The fields' storage stays with the object: a var
// parameter or a "with" may still point into it. Nil is left alone.
void FreeObject(Ctx& c, const Value& object);

// The host side of any call: converts host failures into script exceptions.
Value CallHost(Ctx& c, RoutineInfo* r, Value* self, Value* args, const Type* const* types,
               const PMode* modes, std::size_t n, const int* widths, const int* decimals);

}  // namespace corvane::script
