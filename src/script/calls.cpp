/*
 * Runs every kind of call a script makes: call expressions, direct invocations with ready
 * arguments, and calls into host functions. A script routine gets a frame on the value stack,
 * filled with the object, then the arguments, and RunBody executes it there; a host routine gets
 * plain argument arrays and goes through CallHost. Depth, stack space and the current line live in
 * the shared Ctx, and guards give the first two back when a call ends or throws. FreeObject relies
 * on the same path to run a destructor.
 */
#include "script/calls.h"

#include <new>

#include "script/host_call.h"
#include "script/nodes.h"
#include "script/stack_floor.h"

namespace corvane::script {

namespace {

// Counts nested calls against both a fixed limit and the native stack, since evaluation recurses
// in C++ too.
struct DepthGuard {
    explicit DepthGuard(Ctx& ctx) : c(ctx) {
        if (++c.depth > c.maxDepth || StackExhausted(c.stackFloor)) {
            // A throwing constructor never reaches the destructor, so the count must be taken back
            // by hand here.
            --c.depth;
            RaiseError(c, "EStackOverflow", "Stack overflow");
        }
    }
    ~DepthGuard() { --c.depth; }
    Ctx& c;
};

// Owns one call's slots on the value stack. The mark is saved before the push, so Restore returns
// the stack to where it was, and frames must end in reverse order of creation.
struct FrameGuard {
    FrameGuard(Ctx& ctx, std::size_t size) : c(ctx), n(size), mark(ctx.stack.Save()) {
        slots = c.stack.Push(n);
        if (slots == nullptr) {
            RaiseError(c, "EStackOverflow", "Stack overflow");
        }
    }
    ~FrameGuard() { c.stack.Restore(mark, slots, n); }
    Ctx& c;
    std::size_t n;
    ValueStack::Mark mark;
    Value* slots = nullptr;
};

Value RunBody(Ctx& c, RoutineInfo* r, Value* slots, Frame* up) {
    // Listed slots need a proper starting value, such as an empty record, before any statement can
    // touch them.
    for (const auto& [slot, type] : r->initSlots) {
        slots[slot] = DefaultValue(type);
    }
    Frame frame{slots, up};
    if (r->body) {
        r->body->Exec(c, frame);
    }
    // The result is moved out because the frame holding it is about to be released. A routine
    // without a result slot yields an empty Value.
    return r->resultSlot >= 0 ? std::move(slots[r->resultSlot]) : Value();
}

// Picks the override that belongs to the object's real class. Overrides reuse the slot number of
// the method they replace, so the index known at compile time works for every descendant. A null
// object keeps the statically chosen routine.
RoutineInfo* Dispatch(Ctx& c, RoutineInfo* r, const Value& self) {
    if (r->vtIndex >= 0 && self.h) {
        const ClassInfo* cls = ObjOf(self)->cls;
        if (static_cast<std::size_t>(r->vtIndex) < cls->vtable.size()) {
            r = cls->vtable[static_cast<std::size_t>(r->vtIndex)];
        }
    }
    if (r->isAbstract && !r->defined) {
        RaiseError(c, "EAbstractError", "Abstract method called");
    }
    return r;
}

}  // namespace

Value CallHost(Ctx& c, RoutineInfo* r, Value* self, Value* args, const Type* const* types,
               const PMode* modes, std::size_t n, const int* widths, const int* decimals) {
    if (!r->host) {
        RaiseError(c, "Exception", "Routine \"" + r->name + "\" is not bound");
    }
    Value result;
    HostCall call(c, args, types, modes, n, self, &result);
    call.SetWidths(widths, decimals);
    try {
        // Script exceptions and aborts pass through untouched; other standard exceptions become
        // script exceptions, so a script can handle a host failure like its own.
        r->host(call);
    } catch (const ScriptThrow&) {
        throw;
    } catch (const ScriptAbort&) {
        throw;
    } catch (const ScriptException& error) {
        RaiseError(c, error.ClassName(), error.what());
    } catch (const std::bad_alloc&) {
        RaiseError(c, "EOutOfMemory", "Out of memory");
    } catch (const std::exception& error) {
        RaiseError(c, "Exception", error.what());
    }
    if (r->isConstructor && self != nullptr) {
        return *self;
    }
    return result;
}

// Evaluates in a fixed order: the object, then the arguments left to right, then the body, then
// the write-back of temporaries. The object comes first because dispatch needs it to choose
// between the host path and the frame path.
Value CallExpr::Eval(Ctx& c, Frame& f) {
    CheckCancel(c);
    DepthGuard depth(c);
    const int callerLine = c.line;
    Value selfValue;
    if (construct) {
        selfValue = NewObject(cls);
        c.rt->Track(selfValue);
    } else if (self != nullptr) {
        selfValue = self->Eval(c, f);
        LiveObject(c, selfValue);
    }
    RoutineInfo* target = virtualCall ? Dispatch(c, routine, selfValue) : routine;
    const std::size_t n = args.size();
    const std::size_t keepMark = c.keep.size();
    std::vector<Value> temps;

    if (target->isHost) {
        if (target->formatted) {
            CallFormatted(c, f);
            c.line = callerLine;
            return {};
        }
        std::vector<Value> argv(n);
        std::vector<PMode> modes(n, PMode::Value);
        for (std::size_t k = 0; k < n; ++k) {
            if (argByRef[k]) {
                modes[k] = PMode::Var;
                if (argAddressable[k]) {
                    argv[k] = PointerTo(args[k]->RefKept(c, f));
                } else {
                    // Sized once for all n arguments, because pointers to its elements are handed
                    // out and a later reallocation would leave them dangling.
                    if (temps.empty()) {
                        temps.resize(n);
                    }
                    temps[k] = args[k]->Eval(c, f);
                    argv[k] = PointerTo(&temps[k]);
                }
            } else {
                argv[k] = args[k]->Eval(c, f);
            }
        }
        Value result = CallHost(c, target, target->HasSelf() || construct ? &selfValue : nullptr,
                                argv.data(), argTypes.data(), modes.data(), n, nullptr, nullptr);
        if (!temps.empty()) {
            for (std::size_t k = 0; k < n; ++k) {
                if (argByRef[k] && !argAddressable[k]) {
                    // An argument with no address of its own is copied in and out: the callee
                    // changed the temporary, and the new value is stored only after a normal
                    // return.
                    args[k]->Store(c, f, std::move(temps[k]));
                }
            }
        }
        c.keep.resize(keepMark);
        c.line = callerLine;
        return result;
    }

    // The frame is pushed before the arguments are evaluated, so calls inside the arguments stack
    // their frames above it.
    FrameGuard frame(c, static_cast<std::size_t>(target->frameSize));
    Value* slots = frame.slots;
    std::size_t slot = 0;
    if (target->HasSelf()) {
        slots[slot++] = selfValue;
    }
    for (std::size_t k = 0; k < n; ++k, ++slot) {
        if (argByRef[k]) {
            if (argAddressable[k]) {
                slots[slot] = PointerTo(args[k]->RefKept(c, f));
            } else {
                if (temps.empty()) {
                    temps.resize(n);
                }
                temps[k] = args[k]->Eval(c, f);
                slots[slot] = PointerTo(&temps[k]);
            }
        } else {
            // The copy keeps the callee's changes to a value parameter away from the caller's
            // variable.
            slots[slot] = CopyValue(target->params[k].type, args[k]->Eval(c, f));
        }
    }
    Frame* up = nullptr;
    // Finds the frame of the enclosing routine for a nested one. With staticUp 0 that is the
    // caller's own frame; with 1, as when two nested siblings call each other, it is the one the
    // caller itself is nested in.
    if (target->level > 1) {
        up = &f;
        for (int k = 0; k < staticUp; ++k) {
            up = up->up;
        }
    }
    Value result;
    if (construct) {
        try {
            result = RunBody(c, target, slots, up);
        } catch (const ScriptThrow&) {
            // As in Delphi: the half-built object is destroyed before the exception goes on.
            if (!ObjOf(selfValue)->freed) {
                FreeObject(c, selfValue);
            }
            throw;
        }
    } else {
        result = RunBody(c, target, slots, up);
    }
    if (!temps.empty()) {
        for (std::size_t k = 0; k < n; ++k) {
            if (argByRef[k] && !argAddressable[k]) {
                args[k]->Store(c, f, std::move(temps[k]));
            }
        }
    }
    c.keep.resize(keepMark);
    c.line = callerLine;
    // Holds for a constructor called on an existing object as well as for a new one.
    if (target->isConstructor) {
        return selfValue;
    }
    return result;
}

// Makes one host call per argument and a last one with no arguments, which marks the end. A width
// or decimals of -1 means none was written.
void CallExpr::CallFormatted(Ctx& c, Frame& f) {
    const PMode mode = PMode::Value;
    for (std::size_t k = 0; k < args.size(); ++k) {
        Value arg = args[k]->Eval(c, f);
        int width = -1;
        int decimals = -1;
        if (!widthExprs.empty()) {
            if (widthExprs[k] != nullptr) {
                width = static_cast<int>(widthExprs[k]->EvalInt(c, f));
            }
            if (decimalExprs[k] != nullptr) {
                decimals = static_cast<int>(decimalExprs[k]->EvalInt(c, f));
            }
        }
        CallHost(c, routine, nullptr, &arg, &argTypes[k], &mode, 1, &width, &decimals);
    }
    CallHost(c, routine, nullptr, nullptr, nullptr, &mode, 0, nullptr, nullptr);
}

Value InvokeDirect(Ctx& c, RoutineInfo* r, const Value& self, std::vector<Value>& args) {
    CheckCancel(c);
    DepthGuard depth(c);
    // Restores the line on a throw as well as on a return.
    struct LineGuard {
        Ctx& ctx;
        int line;
        ~LineGuard() { ctx.line = line; }
    } lineGuard{c, c.line};
    RoutineInfo* target = Dispatch(c, r, self);
    const std::size_t n = args.size();
    if (target->isHost) {
        Value selfCopy = self;
        std::vector<const Type*> types(n);
        std::vector<PMode> modes(n, PMode::Value);
        for (std::size_t k = 0; k < n && k < target->params.size(); ++k) {
            types[k] = target->params[k].type;
        }
        return CallHost(c, target, &selfCopy, args.data(), types.data(), modes.data(), n, nullptr,
                        nullptr);
    }
    FrameGuard frame(c, static_cast<std::size_t>(target->frameSize));
    Value* slots = frame.slots;
    std::size_t slot = 0;
    if (target->HasSelf()) {
        slots[slot++] = self;
    }
    for (std::size_t k = 0; k < n; ++k) {
        slots[slot++] = CopyValue(target->params[k].type, args[k]);
    }
    // No enclosing frame is passed, so the target must not be a nested routine; methods are
    // compiled at level 1 and meet this.
    return RunBody(c, target, slots, nullptr);
}

void FreeObject(Ctx& c, const Value& object) {
    if (!object.h) {
        return;
    }
    ObjectData* data = LiveObject(c, object);
    // Slot 0 is the destructor: TObject registers Destroy first and descendants copy the table, so
    // an override lands in the same place.
    if (!data->cls->vtable.empty()) {
        std::vector<Value> none;
        InvokeDirect(c, data->cls->vtable[0], object, none);
    }
    data->freed = true;
    // A record field gets an empty record of its own, not a null one: a "with" over the
    // field may still use it.
    for (std::size_t k = 0; k < data->fields.size(); ++k) {
        data->fields[k] = DefaultValue(data->cls->fields[k].type);
    }
}

}  // namespace corvane::script
