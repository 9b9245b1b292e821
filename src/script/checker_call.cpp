/*
 * Turns a designated routine and its argument list into a checked call expression. MakeCall
 * selects the routine through PickOverload, has CheckArgs fit each argument to its parameter and
 * passes the result to BuildCall, which records what the call needs at run time. Routines marked
 * formatted bypass these steps and take any number of arguments. Errors go to Fail, which is
 * relied on not to return, so code after a check may assume that the check held.
 */
#include "script/calls.h"
#include "script/checker_internal.h"
#include "text/string_utils.h"

namespace corvane::script {

namespace {

// Decides whether a variable of type a can be bound to a var or out parameter of type b. CheckArgs
// adds no conversion for such arguments, so integers must agree in width and sign: a signed 32-bit
// variable does not fit an unsigned 32-bit parameter. Kinds not listed, such as records and sets,
// match only when both are the same Type object.
bool SameForVar(const Type* a, const Type* b) {
    if (a == b) {
        return true;
    }
    if (a->kind != b->kind) {
        return false;
    }
    switch (a->kind) {
        case TypeKind::Int:
        case TypeKind::Bool:
        case TypeKind::Char:
            return a->bits == b->bits && a->isUnsigned == b->isUnsigned;
        case TypeKind::Real:
        case TypeKind::String:
        case TypeKind::ShortString:
            return true;
        case TypeKind::Class:
            return a->cls->IsA(b->cls);
        case TypeKind::DynArray:
            return a->base == b->base;
        default:
            return false;
    }
}

// The callee is kids[0], so argument k sits in kids[k + 1] in all methods here. A null call stands
// for a name without an argument list and counts as zero arguments.
std::size_t ArgCount(Node* call) {
    return call == nullptr ? 0 : call->kids.size() - 1;
}

}  // namespace

ExprP Checker::MakeVarArg(Node& node) {
    ExprP e = Check(node);
    if (!e->assignable && !e->addressable) {
        Fail(node.line, "Variable identifier expected");
    }
    return e;
}

// Walks the parameters rather than the arguments, so the result has one expression per parameter,
// in order. With three parameters, two arguments and a default on the third, the third expression
// is a Constant made from defaultValue.
std::vector<ExprP> Checker::CheckArgs(RoutineInfo* r, Node* call, int line) {
    const std::size_t given = ArgCount(call);
    if (given > r->params.size()) {
        Fail(line, "Too many arguments for \"" + r->name + "\"");
    }
    std::vector<ExprP> args;
    for (std::size_t k = 0; k < r->params.size(); ++k) {
        const ParamInfo& p = r->params[k];
        if (k >= given) {
            if (!p.hasDefault) {
                Fail(line, "Not enough arguments for \"" + r->name + "\"");
            }
            args.push_back(Constant(p.type, p.defaultValue, line));
            continue;
        }
        Node& arg = *call->kids[k + 1];
        if (call->widths.size() > k + 1 && call->widths[k + 1]) {
            Fail(arg.line, "Illegal \":\" after an argument");
        }
        if (p.mode == PMode::Var || p.mode == PMode::Out) {
            ExprP e = MakeVarArg(arg);
            if (!SameForVar(e->type, p.type)) {
                Fail(arg.line, "Call by var for arg no. " + std::to_string(k + 1) +
                                   " has to match exactly: got \"" + TypeName(e->type) +
                                   "\" expected \"" + TypeName(p.type) + "\"");
            }
            args.push_back(std::move(e));
        } else if (p.type->kind == TypeKind::ArrayOfConst) {
            args.push_back(ArrayOfConst(arg));
        } else {
            args.push_back(CheckAs(arg, p.type));
        }
    }
    return args;
}

// Rates r for the given arguments. The result is -1 if it cannot be called, otherwise 1 plus the
// points of each argument, so a match without arguments still beats -1. A 32-bit integer argument
// earns 4 for the identical type, 3 for a 64-bit integer parameter, 2 for a 16-bit one and 1 for a
// Real.
int Checker::Score(const RoutineInfo* r, Node* call, std::vector<ExprP>* checked) {
    const std::size_t given = ArgCount(call);
    if (given > r->params.size()) {
        return -1;
    }
    for (std::size_t k = given; k < r->params.size(); ++k) {
        if (!r->params[k].hasDefault) {
            return -1;
        }
    }
    int score = 1;
    for (std::size_t k = 0; k < given; ++k) {
        const ParamInfo& p = r->params[k];
        const Type* t = (*checked)[k] ? (*checked)[k]->type : nullptr;
        if (t == nullptr) {
            // a set constructor or bracketed array: decided by the parameter's kind
            Node& arg = *call->kids[k + 1];
            if (p.type->kind == TypeKind::Set || p.type->kind == TypeKind::DynArray ||
                p.type->kind == TypeKind::ArrayOfConst) {
                score += 2;
                continue;
            }
            (void)arg;
            return -1;
        }
        if (p.type == t) {
            score += 4;
        } else if (p.mode == PMode::Var || p.mode == PMode::Out) {
            if (!SameForVar(t, p.type)) {
                return -1;
            }
            score += 3;
        } else if (p.type->kind != TypeKind::ArrayOfConst && Assignable(t, p.type)) {
            score += p.type->kind == t->kind ? (p.type->bits >= t->bits ? 3 : 2) : 1;
        } else {
            return -1;
        }
    }
    return score;
}

// A single candidate is returned unscored, which leaves it to CheckArgs to report the precise
// argument error. Otherwise the highest Score wins, and on a tie the earlier routine stays because
// the comparison is strict.
RoutineInfo* Checker::PickOverload(const std::vector<RoutineInfo*>& routines, Node* call, int line,
                                   std::size_t) {
    if (routines.size() == 1) {
        return routines.front();
    }
    const std::size_t given = ArgCount(call);
    std::vector<ExprP> checked(given);
    // These expressions serve scoring only; CheckArgs checks the nodes again to build the ones
    // used in the call. Bracketed lists stay null, since their type depends on the parameter they
    // go to.
    for (std::size_t k = 0; k < given; ++k) {
        Node& arg = *call->kids[k + 1];
        if (arg.kind == NK::SetCons) {
            continue;
        }
        try {
            checked[k] = Check(arg);
        } catch (const CompileFailure&) {
            throw;
        }
    }
    RoutineInfo* best = nullptr;
    int bestScore = -1;
    for (RoutineInfo* r : routines) {
        const int s = Score(r, call, &checked);
        if (s > bestScore) {
            best = r;
            bestScore = s;
        }
    }
    if (best == nullptr) {
        Fail(line, "No overloaded version of \"" + routines.front()->name +
                       "\" can be called with these arguments");
    }
    return best;
}

ExprP Checker::BuildCall(RoutineInfo* r, ExprP self, bool construct, const ClassInfo* cls,
                         bool virtualCall, std::vector<ExprP> args, int line) {
    auto e = std::make_unique<CallExpr>();
    e->routine = r;
    e->line = line;
    e->type = construct ? cls->type : r->result != nullptr ? r->result : tVoid;
    e->construct = construct;
    e->cls = cls;
    e->virtualCall = virtualCall;
    const int current = func_ != nullptr ? func_->level : 0;
    // The distance in nesting levels: a caller at level 2 gets 0 for a routine at level 3 and 1
    // for another routine at level 2. Code outside a routine counts as level 0.
    e->staticUp = current - r->level + 1;
    if (self) {
        e->self = Own(*e, std::move(self));
    }
    for (std::size_t k = 0; k < args.size(); ++k) {
        const bool byRef = k < r->params.size() &&
                           (r->params[k].mode == PMode::Var || r->params[k].mode == PMode::Out);
        e->argByRef.push_back(byRef);
        // The flags and the type are read before Own, because the move leaves args[k] null.
        e->argAddressable.push_back(args[k]->addressable);
        e->argTypes.push_back(args[k]->type);
        e->args.push_back(Own(*e, std::move(args[k])));
    }
    return e;
}

ExprP Checker::MakeCall(Des& des, Node* call, int line, bool statement) {
    RoutineInfo* first = des.routines.front();
    if (first->formatted) {
        // Write-style: any number of arguments of the basic types, with widths.
        auto e = std::make_unique<CallExpr>();
        e->routine = first;
        e->line = line;
        e->type = tVoid;
        const std::size_t given = ArgCount(call);
        for (std::size_t k = 0; k < given; ++k) {
            ExprP arg = Check(*call->kids[k + 1]);
            switch (arg->type->kind) {
                case TypeKind::Int:
                case TypeKind::Bool:
                case TypeKind::Char:
                case TypeKind::Enum:
                case TypeKind::Real:
                case TypeKind::String:
                case TypeKind::ShortString:
                    break;
                default:
                    Fail(call->kids[k + 1]->line,
                         "Can't write values of type \"" + TypeName(arg->type) + "\"");
            }
            e->argByRef.push_back(false);
            e->argAddressable.push_back(false);
            e->argTypes.push_back(arg->type);
            e->args.push_back(Own(*e, std::move(arg)));
            Expr* width = nullptr;
            Expr* decimals = nullptr;
            // widths and decimals run parallel to kids, so entry 0 belongs to the callee and a
            // null entry means that the argument carries no such value.
            if (call->widths[k + 1]) {
                width = Own(*e, CheckAs(*call->widths[k + 1], tInteger));
            }
            if (call->decimals[k + 1]) {
                decimals = Own(*e, CheckAs(*call->decimals[k + 1], tInteger));
            }
            e->widthExprs.push_back(width);
            e->decimalExprs.push_back(decimals);
        }
        if (std::all_of(e->widthExprs.begin(), e->widthExprs.end(),
                        [](Expr* w) { return w == nullptr; }) &&
            std::all_of(e->decimalExprs.begin(), e->decimalExprs.end(),
                        [](Expr* d) { return d == nullptr; })) {
            e->widthExprs.clear();
            e->decimalExprs.clear();
        }
        return e;
    }
    std::vector<ExprP> args;
    RoutineInfo* r = nullptr;
    if (des.inherited && des.name == "*") {
        // "inherited;": the same arguments this method received
        RoutineInfo* current = func_->routine;
        // Matching goes by parameter count alone, and of several candidates with that count the
        // last one wins. func_ is set here because Designate refuses "inherited" outside a method.
        for (RoutineInfo* candidate : des.routines) {
            if (candidate->params.size() == current->params.size()) {
                r = candidate;
            }
        }
        if (r == nullptr) {
            Fail(line, "No matching inherited method");
        }
        // The arguments are the parameter variables themselves, so a value assigned to a parameter
        // before "inherited" is the one passed on.
        for (const ParamInfo& p : current->params) {
            const Symbol* sym = Lookup(AsciiUpper(p.name));
            args.push_back(VarExpr(*sym, line));
        }
    } else {
        r = PickOverload(des.routines, call, line, 0);
        args = CheckArgs(r, call, line);
    }
    ExprP self = std::move(des.expr);
    bool construct = false;
    const ClassInfo* cls = nullptr;
    if (r->owner != nullptr) {
        // A class name before the method means creating an object of exactly that class, so only
        // constructors qualify. A constructor called on an existing object leaves construct false
        // and runs like any other method.
        if (des.viaClassRef) {
            if (!r->isConstructor) {
                Fail(line, "Only constructors can be called on a class: \"" + r->name + "\"");
            }
            construct = true;
            cls = des.classRef;
            if (r->isAbstract) {
                Fail(line, "Abstract constructor");
            }
        } else if (!self) {
            Fail(line, "Method \"" + r->name + "\" needs an object");
        }
    }
    // Inherited calls must reach the very routine found here; dispatching them by the object's
    // class could lead back to the overriding method that is running.
    const bool virtualCall = !construct && !des.inherited && r->vtIndex >= 0;
    ExprP e = BuildCall(r, std::move(self), construct, cls, virtualCall, std::move(args), line);
    if (!statement && e->type == tVoid) {
        // Check() reports procedures used as values
    }
    return e;
}

}  // namespace corvane::script
