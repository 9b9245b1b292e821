/*
 * Turns statement nodes of the syntax tree into Stmt objects that can be run. Typically a method
 * checks its operands and child statements, builds a lambda over raw pointers to the finished
 * nodes and hands the owning pointers to the new statement, so the children live as long as the
 * lambda that calls them. At run time control moves through the returned Flow: Break and Continue
 * stop at the nearest loop, Exit goes on up, and script exceptions travel as C++ exceptions.
 * c.line follows the running statement, and c.keep is cut back to a mark once addresses taken are
 * no longer used.
 */
#include <new>

#include "script/calls.h"
#include "script/checker_internal.h"
#include "script/stack_floor.h"
#include "text/encoding.h"

namespace corvane::script {

namespace {

// Runs its statements in order. The list holds raw pointers for the loop, while ownedStmts keeps
// the statements alive.
struct BlockStmt final : Stmt {
    std::vector<Stmt*> list;
    Flow Exec(Ctx& c, Frame& f) override {
        for (Stmt* s : list) {
            c.line = s->line;
            // Tested before every statement, so a long straight run of code can be cancelled as
            // well as a loop.
            CheckCancel(c);
            const Flow flow = s->Exec(c, f);
            // Break, Continue and Exit end the block at once and are left to the enclosing
            // statement. If the second of three statements is Break, the third does not run.
            if (flow != Flow::Normal) {
                return flow;
            }
        }
        return Flow::Normal;
    }
};

// True when both expressions are plain locals, or both plain globals, with the same slot. Local
// slot 2 and global slot 2 differ. Other kinds of expression give false, which costs Assign no
// more than its in-place append.
bool SameVariable(Expr* a, Expr* b) {
    if (auto* la = dynamic_cast<LocalVar*>(a)) {
        auto* lb = dynamic_cast<LocalVar*>(b);
        return lb != nullptr && la->slot == lb->slot;
    }
    if (auto* ga = dynamic_cast<GlobalVar*>(a)) {
        auto* gb = dynamic_cast<GlobalVar*>(b);
        return gb != nullptr && ga->slot == gb->slot;
    }
    return false;
}

}  // namespace

// Checks the child statements one at a time and catches CompileFailure around each. A failing
// statement goes to Error and is left out of the list, and the next one is checked, so one pass
// can report several mistakes. Constructs that call Statement directly let a failure through to
// here, so a mistake in a while body written without begin drops the whole while.
StmtP Checker::Block(Node& node) {
    auto block = std::make_unique<BlockStmt>();
    block->line = node.line;
    for (auto& kid : node.kids) {
        try {
            StmtP s = Statement(*kid);
            // Taken before the move; moving the owner leaves the statement itself where it is.
            block->list.push_back(s.get());
            block->ownedStmts.push_back(std::move(s));
        } catch (const CompileFailure& failure) {
            Error(failure.line, failure.message);
        }
    }
    return block;
}

// Dispatches on the node kind and returns the runnable statement. Children are checked before the
// lambda is made, because it captures pointers to finished nodes.
StmtP Checker::Statement(Node& node) {
    const int line = node.line;
    // Nested statements recurse through here, so this test turns source nested too deeply into an
    // ordinary compile error before the native stack runs out.
    if (StackExhausted(stackFloor_)) {
        Fail(line, "nesting too deep");
    }
    switch (node.kind) {
        case NK::Empty:
            return MakeStmt(line, [](Ctx&, Frame&) { return Flow::Normal; });
        case NK::Compound:
            return Block(node);
        case NK::Assign:
            return Assign(node);
        case NK::ExprStmt: {
            Node& target = *node.kids[0];
            // Exit and Exit(x) arrive in two shapes, a bare name and a call. nameNode is the
            // callee in both, and callNode stays null for the bare name.
            Node* callNode = nullptr;
            Node* nameNode = &target;
            if (target.kind == NK::Call) {
                callNode = &target;
                nameNode = target.kids[0].get();
            }
            if (nameNode->kind == NK::Name) {
                const std::string& upper = nameNode->upper;
                if (upper == "BREAK" || upper == "CONTINUE" || upper == "EXIT") {
                    Symbol* sym = Lookup(upper);
                    // These words are builtin symbols found by lookup, not keywords, so a script's
                    // own declaration of the name wins and is handled further down like other
                    // names.
                    if (sym != nullptr && sym->kind == Symbol::Builtin) {
                        if (upper != "EXIT" && func_->loopDepth == 0) {
                            Fail(line, upper == "BREAK" ? "BREAK not allowed outside a loop"
                                                        : "CONTINUE not allowed outside a loop");
                        }
                        if (upper == "BREAK") {
                            return MakeStmt(line, [](Ctx&, Frame&) { return Flow::Break; });
                        }
                        if (upper == "CONTINUE") {
                            return MakeStmt(line, [](Ctx&, Frame&) { return Flow::Continue; });
                        }
                        // The first kid of a call is the callee. Exit has no call node and Exit()
                        // has one kid, both giving 0, while Exit(5) has two kids and gives 1.
                        const std::size_t n = callNode != nullptr ? callNode->kids.size() - 1 : 0;
                        if (n == 0) {
                            return MakeStmt(line, [](Ctx&, Frame&) { return Flow::Exit; });
                        }
                        RoutineInfo* r = func_->routine;
                        // The main block (null routine) and a routine without a result type have
                        // no slot to put a value in.
                        if (n > 1 || r == nullptr || r->result == nullptr) {
                            Fail(line, "Exit with a value is only allowed in a function");
                        }
                        ExprP value = CheckAs(*callNode->kids[1], r->result);
                        Expr* v = value.get();
                        const int slot = r->resultSlot;
                        const Type* rt = r->result;
                        // The result slot is filled before Exit is returned, so Exit(x) acts like
                        // assigning the result and then leaving.
                        StmtP s = MakeStmt(line, [v, slot, rt](Ctx& c, Frame& f) {
                            f.slots[slot] = CopyValue(rt, v->Eval(c, f));
                            return Flow::Exit;
                        });
                        s->ownedExprs.push_back(std::move(value));
                        return s;
                    }
                }
            }
            Des des = Designate(target);
            ExprP e;
            if (des.kind == Des::Routines) {
                e = MakeCall(des, nullptr, line, true);
            } else if (des.kind == Des::Builtin) {
                if (des.builtin < 0) {
                    // obj.Free
                    Node call;
                    call.kind = NK::Call;
                    call.line = line;
                    e = CallBuiltin(-1, nullptr, line, true);
                    ExprP object = std::move(des.expr);
                    Expr* o = object.get();
                    Expr* freeCall = e.get();
                    (void)freeCall;
                    StmtP s = MakeStmt(line, [o](Ctx& c, Frame& f) {
                        FreeObject(c, o->Eval(c, f));
                        return Flow::Normal;
                    });
                    s->ownedExprs.push_back(std::move(object));
                    return s;
                }
                e = CallBuiltin(des.builtin, nullptr, line, true);
            } else if (des.kind == Des::Value && des.expr &&
                       (dynamic_cast<CallExpr*>(des.expr.get()) != nullptr ||
                        target.kind == NK::Call || target.kind == NK::Inherited)) {
                // A value can stand as a statement when it came from a call or an inherited node;
                // a bare variable reaches the failure below.
                e = std::move(des.expr);
            } else {
                Fail(line, "Illegal statement");
            }
            Expr* x = e.get();
            StmtP s = MakeStmt(line, [x](Ctx& c, Frame& f) {
                x->Eval(c, f);
                return Flow::Normal;
            });
            s->ownedExprs.push_back(std::move(e));
            return s;
        }
        case NK::If: {
            ExprP cond = CheckAs(*node.kids[0], tBoolean, "Boolean expression expected");
            StmtP then = Statement(*node.kids[1]);
            StmtP other = node.kids.size() > 2 ? Statement(*node.kids[2]) : nullptr;
            Expr* c0 = cond.get();
            Stmt* t = then.get();
            Stmt* o = other.get();
            StmtP s = MakeStmt(line, [c0, t, o](Ctx& c, Frame& f) {
                if (c0->EvalInt(c, f) != 0) {
                    // A branch is run directly and not from a block's list, so the line has to be
                    // set here.
                    c.line = t->line;
                    return t->Exec(c, f);
                }
                if (o != nullptr) {
                    c.line = o->line;
                    return o->Exec(c, f);
                }
                return Flow::Normal;
            });
            s->ownedExprs.push_back(std::move(cond));
            s->ownedStmts.push_back(std::move(then));
            if (other) {
                s->ownedStmts.push_back(std::move(other));
            }
            return s;
        }
        case NK::While: {
            ExprP cond = CheckAs(*node.kids[0], tBoolean, "Boolean expression expected");
            ++func_->loopDepth;
            StmtP body = Statement(*node.kids[1]);
            --func_->loopDepth;
            Expr* c0 = cond.get();
            Stmt* b = body.get();
            StmtP s = MakeStmt(line, [c0, b, line](Ctx& c, Frame& f) {
                while (c0->EvalInt(c, f) != 0) {
                    c.line = b->line;
                    // An empty body contains no block that would test for cancellation, so the
                    // loop does it itself; otherwise an endless loop over nothing could not be
                    // stopped.
                    CheckCancel(c);
                    const Flow flow = b->Exec(c, f);
                    // Break ends here and becomes Normal, so an outer loop does not see it. Exit
                    // is passed up. Continue needs no test: like Normal, it goes on to the
                    // condition.
                    if (flow == Flow::Break) {
                        break;
                    }
                    if (flow == Flow::Exit) {
                        return flow;
                    }
                    // The condition is evaluated next, so the line goes back to the while itself.
                    c.line = line;
                }
                return Flow::Normal;
            });
            s->ownedExprs.push_back(std::move(cond));
            s->ownedStmts.push_back(std::move(body));
            return s;
        }
        case NK::Repeat: {
            ++func_->loopDepth;
            StmtP body = Block(*node.kids[0]);
            --func_->loopDepth;
            ExprP cond = CheckAs(*node.kids[1], tBoolean, "Boolean expression expected");
            Expr* c0 = cond.get();
            Stmt* b = body.get();
            StmtP s = MakeStmt(line, [c0, b](Ctx& c, Frame& f) {
                while (true) {
                    CheckCancel(c);
                    const Flow flow = b->Exec(c, f);
                    if (flow == Flow::Break) {
                        break;
                    }
                    if (flow == Flow::Exit) {
                        return flow;
                    }
                    // Tested after the body, which therefore runs at least once, and a true value
                    // ends the loop, the reverse of while. Continue arrives here too.
                    if (c0->EvalInt(c, f) != 0) {
                        break;
                    }
                }
                return Flow::Normal;
            });
            s->ownedExprs.push_back(std::move(cond));
            s->ownedStmts.push_back(std::move(body));
            return s;
        }
        case NK::For:
            return For(node);
        case NK::ForIn:
            return ForIn(node);
        case NK::Case:
            return Case(node);
        case NK::TryExcept:
            return TryExcept(node);
        case NK::TryFinally: {
            StmtP body = Block(*node.kids[0]);
            StmtP fin = Block(*node.kids[1]);
            Stmt* b = body.get();
            Stmt* fi = fin.get();
            StmtP s = MakeStmt(line, [b, fi](Ctx& c, Frame& f) {
                Flow flow;
                // The finally part runs after a normal end, after Break, Continue or Exit (held in
                // flow meanwhile) and after an exception. A ScriptAbort is let through without
                // running it.
                try {
                    flow = b->Exec(c, f);
                } catch (const ScriptAbort&) {
                    throw;
                } catch (...) {
                    // A flow returned by the finally part is ignored on this path and the first
                    // exception goes on. If the finally part throws, its exception replaces the
                    // first.
                    fi->Exec(c, f);
                    throw;
                }
                const Flow after = fi->Exec(c, f);
                // If the body returns Exit and the finally part ends normally, the result is Exit;
                // if the finally part returns Break, that wins.
                return after != Flow::Normal ? after : flow;
            });
            s->ownedStmts.push_back(std::move(body));
            s->ownedStmts.push_back(std::move(fin));
            return s;
        }
        case NK::Raise: {
            if (node.kids.empty()) {
                if (func_->tryExceptDepth == 0 && false) {
                    Fail(line, "\"raise;\" outside an exception handler");
                }
                return MakeStmt(line, [](Ctx& c, Frame&) -> Flow {
                    // c.handling belongs to the context and not to a frame, so a bare raise also
                    // works in a routine called from a handler. The innermost exception being
                    // handled is thrown again, with the current line.
                    if (c.handling.empty()) {
                        RaiseError(c, "Exception", "Re-raise outside an exception handler");
                    }
                    throw ScriptThrow{c.handling.back(), c.line};
                });
            }
            ExprP object = Check(*node.kids[0]);
            if (object->type->kind != TypeKind::Class) {
                Fail(line, "Class instance expected after \"raise\"");
            }
            Expr* o = object.get();
            StmtP s = MakeStmt(line, [o, line](Ctx& c, Frame& f) -> Flow {
                Value v = o->Eval(c, f);
                // Evaluating the object may run a constructor and move c.line, so the line of the
                // raise is put back before throwing.
                c.line = line;
                LiveObject(c, v);
                Throw(c, std::move(v));
            });
            s->ownedExprs.push_back(std::move(object));
            return s;
        }
        case NK::With:
            return With(node);
        default:
            Fail(line, "Illegal statement");
    }
}

// Works out the target, converts the value to its type and picks a way to store by that type: an
// append for strings, a direct write for ordinals and reals, an overwrite in place for records and
// static arrays, and Store for the rest. The right side is evaluated before the target's address
// is taken, so a call there that moves storage cannot leave a stale address.
StmtP Checker::Assign(Node& node) {
    const int line = node.line;
    Node& targetNode = *node.kids[0];
    ExprP target;
    RoutineInfo* current = func_->routine;
    if (targetNode.kind == NK::Name && current != nullptr) {
        // Assigning to the function's own name sets its result.
        for (FuncState* fs = func_; fs != nullptr; fs = nullptr) {
            // Needs a routine with a result and no owner, so a method's own name is not taken this
            // way. Both names are upper-cased, so case does not matter.
            if (fs->routine->result != nullptr && fs->routine->upper == targetNode.upper &&
                fs->routine->owner == nullptr) {
                const Symbol* result = Lookup("RESULT");
                target = VarExpr(*result, line);
            }
        }
    }
    if (!target) {
        Des des = Designate(targetNode);
        // A property comes back from Designate unresolved and gets its access node here. One that
        // still needs index values is refused below.
        if (des.kind == Des::Property && des.prop->indexParams.empty()) {
            target = PropertyAccess(std::move(des.expr), des.prop, {}, line);
        } else if (des.kind == Des::Value) {
            target = std::move(des.expr);
        } else {
            Fail(line, "Variable identifier expected");
        }
    }
    if (!target->assignable && !target->addressable) {
        Fail(line, "Variable identifier expected");
    }
    if (auto* prop = dynamic_cast<Expr*>(target.get()); prop != nullptr && !target->assignable) {
        Fail(line, "Can't assign to a read-only property");
    }
    // Converted to the target's type at once, so the choices below can go by that type alone.
    ExprP value = CheckAs(*node.kids[1], target->type);
    Expr* t = target.get();
    Expr* v = value.get();
    StmtP s;
    const Type* type = target->type;
    const TypeKind kind = type->kind;
    if (kind == TypeKind::String && target->addressable) {
        // s := s + x appends in place when s holds the only reference.
        std::vector<Expr*> parts;
        auto* concatExpr = dynamic_cast<ConcatExpr*>(value.get());
        const bool concat = concatExpr != nullptr && concatExpr->parts.size() >= 2 &&
                            SameVariable(concatExpr->parts.front(), t);
        if (concat) {
            parts = concatExpr->parts;
        }
        if (concat) {
            // With parts s, a and b, the leading s is dropped and just a and b are evaluated. The
            // pointers refer into value, which the statement still owns.
            parts.erase(parts.begin());
            s = MakeStmt(line, [t, parts](Ctx& c, Frame& f) {
                // Built in full before s is touched: in s := s + s the tail is a copy of the old
                // text, and the address of s is taken after calls in the parts have run.
                std::u16string tail;
                for (Expr* part : parts) {
                    // A Char part yields its code unit as a number and has no string data to
                    // append.
                    if (part->type->kind == TypeKind::Char) {
                        tail.push_back(static_cast<char16_t>(part->EvalInt(c, f)));
                    } else {
                        const Value pv = part->Eval(c, f);
                        tail += StrOf(pv);
                    }
                }
                Value* p = t->Ref(c, f);
                const std::size_t length = StrOf(*p).size() + tail.size();
                // Other holders of the same data would see a change in place, so with a count
                // above 1 a new string is built and they keep the old text.
                if (p->h && p->h.use_count() == 1) {
                    auto* data = static_cast<StringData*>(p->h.get());
                    // The new length is checked before the append, and CountPayload comes after it
                    // because the data has grown.
                    CheckStringGrowth(c, data->s, length);
                    data->s += tail;
                    CountPayload(*data);
                    return Flow::Normal;
                }
                CheckStringLength(c, length);
                // A null handle stands for the empty string, so the tail is the whole result.
                if (!p->h) {
                    *p = MakeStr(std::move(tail));
                } else {
                    *p = MakeStr(StrOf(*p) + tail);
                }
                return Flow::Normal;
            });
        }
    }
    if (!s && target->addressable &&
        (kind == TypeKind::Int || kind == TypeKind::Bool || kind == TypeKind::Char ||
         kind == TypeKind::Enum)) {
        s = MakeStmt(line, [t, v](Ctx& c, Frame& f) {
            const std::int64_t x = v->EvalInt(c, f);
            // What taking the address adds to c.keep is needed just until the write is done;
            // cutting back to the mark stops it from piling up in a loop.
            const std::size_t mark = c.keep.size();
            *t->IntRef(c, f) = x;
            c.keep.resize(mark);
            return Flow::Normal;
        });
    } else if (!s && target->addressable && kind == TypeKind::Real) {
        s = MakeStmt(line, [t, v](Ctx& c, Frame& f) {
            const double x = v->EvalReal(c, f);
            const std::size_t mark = c.keep.size();
            *t->RealRef(c, f) = x;
            c.keep.resize(mark);
            return Flow::Normal;
        });
    } else if (!s && type->IsValueAggregate() && target->addressable) {
        // Records and static arrays are overwritten where they lie, as in Delphi, so that a
        // var parameter bound to one of their fields still refers to the variable.
        s = MakeStmt(line, [t, v, type](Ctx& c, Frame& f) {
            // Copied before writing, so a source that lies inside the target is read in full
            // before part of it is overwritten.
            Value x = CopyValue(type, v->Eval(c, f));
            const std::size_t mark = c.keep.size();
            AssignInPlace(type, *t->Ref(c, f), std::move(x));
            c.keep.resize(mark);
            return Flow::Normal;
        });
    } else if (!s) {
        // Reached by string assignments that are no append, by types such as objects, and by
        // targets that can be stored to but have no address. Records and static arrays among these
        // are copied, so that the target gets a value of its own.
        const bool copy = type->IsValueAggregate();
        s = MakeStmt(line, [t, v, copy, type](Ctx& c, Frame& f) {
            Value x = v->Eval(c, f);
            if (copy) {
                x = CopyValue(type, x);
            }
            const std::size_t mark = c.keep.size();
            t->Store(c, f, std::move(x));
            c.keep.resize(mark);
            return Flow::Normal;
        });
    }
    s->ownedExprs.push_back(std::move(target));
    s->ownedExprs.push_back(std::move(value));
    return s;
}

// Both bounds are evaluated once, start first, before the first pass. The loop counts in a private
// 64-bit variable and writes it to the script's variable at the top of each pass, so a body that
// assigns the variable does not change the number of passes. From 1 to 3 the passes see 1, 2 and
// 3, and the variable is left at 3.
StmtP Checker::For(Node& node) {
    const int line = node.line;
    ExprP var = Check(*node.kids[0]);
    if (!var->addressable || !var->type->IsOrdinal()) {
        Fail(line, "Ordinal variable expected as the loop counter");
    }
    ExprP start = CheckAs(*node.kids[1], var->type);
    ExprP stop = CheckAs(*node.kids[2], var->type);
    ++func_->loopDepth;
    StmtP body = Statement(*node.kids[3]);
    --func_->loopDepth;
    const bool up = node.op == Tok::To;
    Expr* v = var.get();
    Expr* a = start.get();
    Expr* b = stop.get();
    Stmt* bd = body.get();
    StmtP s = MakeStmt(line, [v, a, b, bd, up, line](Ctx& c, Frame& f) {
        const std::int64_t first = a->EvalInt(c, f);
        const std::int64_t last = b->EvalInt(c, f);
        // An empty range returns before the variable is written: for i := 5 to 1 leaves i as it
        // was.
        if (up ? first > last : first < last) {
            return Flow::Normal;
        }
        for (std::int64_t i = first;; up ? ++i : --i) {
            v->Ref(c, f)->i = i;
            c.line = bd->line;
            CheckCancel(c);
            const Flow flow = bd->Exec(c, f);
            if (flow == Flow::Break) {
                break;
            }
            if (flow == Flow::Exit) {
                return flow;
            }
            // Compared before stepping, so a bound at the very end of the 64-bit range ends the
            // loop without overflowing i.
            if (i == last) {
                break;
            }
        }
        c.line = line;
        return Flow::Normal;
    });
    s->ownedExprs.push_back(std::move(var));
    s->ownedExprs.push_back(std::move(start));
    s->ownedExprs.push_back(std::move(stop));
    s->ownedStmts.push_back(std::move(body));
    return s;
}

// Picks the way to walk the collection at compile time: mode 0 for strings, 1 for arrays, 2 for
// sets. The loop variable must suit what comes out, a Char for strings, a type the elements can be
// assigned to for arrays, an ordinal for sets.
StmtP Checker::ForIn(Node& node) {
    const int line = node.line;
    ExprP var = Check(*node.kids[0]);
    if (!var->addressable) {
        Fail(line, "Variable expected as the loop variable");
    }
    ExprP coll = Check(*node.kids[1]);
    const Type* ct = coll->type;
    int mode;
    if (ct->kind == TypeKind::String || ct->kind == TypeKind::ShortString) {
        if (var->type->kind != TypeKind::Char) {
            Fail(line, "Char variable expected to loop over a string");
        }
        mode = 0;
    } else if (ct->kind == TypeKind::DynArray || ct->kind == TypeKind::StaticArray) {
        if (!Assignable(ct->base, var->type)) {
            Fail(line, "Incompatible types: got \"" + TypeName(ct->base) + "\" expected \"" +
                           TypeName(var->type) + "\"");
        }
        mode = 1;
    } else if (ct->kind == TypeKind::Set) {
        if (!var->type->IsOrdinal()) {
            Fail(line, "Ordinal variable expected to loop over a set");
        }
        mode = 2;
    } else {
        Fail(line, "Cannot loop over a value of type \"" + TypeName(ct) + "\"");
    }
    ++func_->loopDepth;
    StmtP body = Statement(*node.kids[2]);
    --func_->loopDepth;
    Expr* v = var.get();
    Expr* cl = coll.get();
    Stmt* bd = body.get();
    const Type* elementType = ct->base;
    StmtP s = MakeStmt(line, [v, cl, bd, mode, elementType](Ctx& c, Frame& f) {
        // Evaluated once and held for the whole loop, because text and data below refer into it.
        const Value all = cl->Eval(c, f);
        // Stores one item in the loop variable, runs the body and returns its flow. In the walks
        // below Break ends the loop, Exit is returned, and Normal and Continue go on to the next
        // item.
        auto step = [&](Value item) {
            *v->Ref(c, f) = std::move(item);
            c.line = bd->line;
            CheckCancel(c);
            return bd->Exec(c, f);
        };
        if (mode == 0) {
            const std::u16string& text = StrOf(all);
            for (char16_t k : text) {
                // Items are UTF-16 code units, so a character outside the basic plane arrives as
                // two of them.
                const Flow flow = step(Value::Int(k));
                if (flow == Flow::Break) {
                    break;
                }
                if (flow == Flow::Exit) {
                    return flow;
                }
            }
        } else if (mode == 1) {
            const ArrayData* data = ArrOf(all);
            // The array may have no data, which counts as empty. The size is read again in each
            // pass, so the index is tested against the current length.
            for (std::size_t k = 0; data != nullptr && k < data->Size(); ++k) {
                const Flow flow = step(CopyValue(elementType, data->At(k)));
                if (flow == Flow::Break) {
                    break;
                }
                if (flow == Flow::Exit) {
                    return flow;
                }
            }
        } else {
            const std::bitset<256> bits = SetOf(all);
            // Sets cover the ordinals 0 to 255, visited in rising order: a set of 9 and 3 gives 3,
            // then 9.
            for (std::size_t k = 0; k < 256; ++k) {
                if (!bits.test(k)) {
                    continue;
                }
                const Flow flow = step(Value::Int(static_cast<std::int64_t>(k)));
                if (flow == Flow::Break) {
                    break;
                }
                if (flow == Flow::Exit) {
                    return flow;
                }
            }
        }
        return Flow::Normal;
    });
    s->ownedExprs.push_back(std::move(var));
    s->ownedExprs.push_back(std::move(coll));
    s->ownedStmts.push_back(std::move(body));
    return s;
}

// The kids are the selector, the arms and, when flag is set, the else part at the end. Labels
// become constant ranges that refer to their arm by index, a single label being a range of one
// value. Overlapping ranges are refused, so the order of the arms does not affect which one runs.
StmtP Checker::Case(Node& node) {
    const int line = node.line;
    ExprP selector = Check(*node.kids[0]);
    if (!selector->type->IsOrdinal()) {
        Fail(line, "Ordinal expression expected after \"case\"");
    }
    struct Label {
        std::int64_t lo, hi;
        std::size_t arm;
    };
    std::vector<Label> labels;
    std::vector<StmtP> arms;
    StmtP other;
    const std::size_t armEnd = node.flag ? node.kids.size() - 1 : node.kids.size();
    for (std::size_t k = 1; k < armEnd; ++k) {
        Node& arm = *node.kids[k];
        for (auto& label : arm.kids[0]->kids) {
            // arms.size() is the index this arm will get, since it is added after its labels have
            // been read.
            Label l{0, 0, arms.size()};
            const Type* t = nullptr;
            if (label->kind == NK::Range) {
                l.lo = ConstEval(*label->kids[0], &t).i;
                const Type* t2 = nullptr;
                l.hi = ConstEval(*label->kids[1], &t2).i;
            } else {
                l.lo = l.hi = ConstEval(*label, &t).i;
            }
            if (!t->IsOrdinal() || (t->kind != selector->type->kind)) {
                Fail(label->line, "Incompatible case label: got \"" + TypeName(t) +
                                      "\" expected \"" + TypeName(selector->type) + "\"");
            }
            for (const Label& other2 : labels) {
                // Two closed ranges overlap when each starts no later than the other ends. Label 5
                // clashes with 1..5, as 5 <= 5 and 1 <= 5, but not with 1..4, as 5 <= 4 fails.
                // Labels of the same arm are compared too.
                if (l.lo <= other2.hi && other2.lo <= l.hi) {
                    Fail(label->line, "Duplicate case label");
                }
            }
            labels.push_back(l);
        }
        arms.push_back(Statement(*arm.kids[1]));
    }
    if (node.flag) {
        other = Block(*node.kids.back());
    }
    Expr* sel = selector.get();
    std::vector<Stmt*> armPtrs;
    armPtrs.reserve(arms.size());
    for (StmtP& a : arms) {
        armPtrs.push_back(a.get());
    }
    Stmt* o = other.get();
    StmtP s = MakeStmt(line, [sel, labels, armPtrs, o](Ctx& c, Frame& f) {
        const std::int64_t v = sel->EvalInt(c, f);
        for (const Label& l : labels) {
            // With labels 1..3 and 7, the value 7 fails 7 <= 3 and matches the second. With no
            // match and no else part the statement does nothing.
            if (v >= l.lo && v <= l.hi) {
                Stmt* arm = armPtrs[l.arm];
                c.line = arm->line;
                return arm->Exec(c, f);
            }
        }
        if (o != nullptr) {
            return o->Exec(c, f);
        }
        return Flow::Normal;
    });
    s->ownedExprs.push_back(std::move(selector));
    for (StmtP& a : arms) {
        s->ownedStmts.push_back(std::move(a));
    }
    if (other) {
        s->ownedStmts.push_back(std::move(other));
    }
    return s;
}

// Builds a table of handlers and a lambda that searches it at run time. Script exceptions and
// standard C++ ones from the body are first brought to the same form, a script object and a line,
// so one search serves both.
StmtP Checker::TryExcept(Node& node) {
    const int line = node.line;
    StmtP body = Block(*node.kids[0]);
    struct Handler {
        const ClassInfo* cls;  // null: catches everything
        int slot;              // -1: no variable
        Stmt* stmt;
    };
    std::vector<Handler> handlers;
    std::vector<StmtP> owned;
    Stmt* elsePart = nullptr;
    ++func_->tryExceptDepth;
    const std::size_t end = node.flag ? node.kids.size() - 1 : node.kids.size();
    for (std::size_t k = 1; k < end; ++k) {
        Node& h = *node.kids[k];
        if (h.kind == NK::OnHandler) {
            const Type* t = LookupType(h.typeName, h.line);
            if (t->kind != TypeKind::Class) {
                Fail(h.line, "Class type expected after \"on\"");
            }
            Handler handler{t->cls, -1, nullptr};
            // The scope holds the exception variable, so its name is gone once the handler has
            // been checked.
            PushScope();
            if (!h.name.empty()) {
                Symbol sym;
                sym.kind = Symbol::Var;
                sym.type = t;
                sym.level = func_->level;
                sym.slot = func_->nextSlot++;
                handler.slot = sym.slot;
                Declare(h.name, std::move(sym), h.line);
            }
            StmtP stmt = Statement(*h.kids[0]);
            PopScope();
            handler.stmt = stmt.get();
            owned.push_back(std::move(stmt));
            handlers.push_back(handler);
        } else {
            // A plain except part becomes a handler without a class, which matches whatever was
            // raised.
            StmtP stmt = Block(h);
            handlers.push_back({nullptr, -1, stmt.get()});
            owned.push_back(std::move(stmt));
        }
    }
    if (node.flag) {
        StmtP stmt = Block(*node.kids.back());
        elsePart = stmt.get();
        owned.push_back(std::move(stmt));
    }
    --func_->tryExceptDepth;
    Stmt* b = body.get();
    const bool global = func_->level == 0;
    // Handlers are tried in source order and the first match wins, so a base class listed first
    // hides its subclasses listed after it.
    auto handle = [handlers, elsePart, global](Ctx& c, Frame& f, Value object,
                                               int raisedLine) -> Flow {
        const ClassInfo* cls = object.h ? ObjOf(object)->cls : nullptr;
        for (const Handler& h : handlers) {
            // A null object has no class, so it passes over the class handlers and can be taken by
            // a catch-all or the else part.
            if (h.cls != nullptr && (cls == nullptr || !cls->IsA(h.cls))) {
                continue;
            }
            if (h.slot >= 0) {
                (global ? c.globals[static_cast<std::size_t>(h.slot)] : f.slots[h.slot]) = object;
            }
            // Makes this the object that a bare raise throws again. The destructor of Pop removes
            // it however the handler ends, also when it throws.
            c.handling.push_back(object);
            struct Pop {
                Ctx& ctx;
                ~Pop() { ctx.handling.pop_back(); }
            } pop{c};
            return h.stmt->Exec(c, f);
        }
        if (elsePart != nullptr) {
            c.handling.push_back(object);
            struct Pop {
                Ctx& ctx;
                ~Pop() { ctx.handling.pop_back(); }
            } pop{c};
            return elsePart->Exec(c, f);
        }
        // No handler fits, so the object goes on to an outer try with the line recorded when it
        // was caught here.
        throw ScriptThrow{std::move(object), raisedLine};
    };
    StmtP s = MakeStmt(line, [b, handle](Ctx& c, Frame& f) {
        Value object;
        int raisedLine = 0;
        const std::size_t depth = c.handling.size();
        const std::size_t keep = c.keep.size();
        try {
            return b->Exec(c, f);
        } catch (ScriptThrow& thrown) {
            object = std::move(thrown.object);
            raisedLine = thrown.line;
        } catch (const ScriptAbort&) {
            throw;
        } catch (const std::bad_alloc&) {
            // bad_alloc is itself a std::exception, so its clause has to stand before the general
            // one to get its own class.
            object = MakeException(c, "EOutOfMemory", u"Out of memory");
            raisedLine = c.line;
        } catch (const std::exception& error) {
            object = MakeException(c, "Exception", Utf8ToUtf16(error.what()));
            // A C++ exception carries no script line, so the line that execution had reached is
            // used.
            raisedLine = c.line;
        }
        // An exception skips the code that trims these on the way out, such as the end of a with
        // body, so both go back to their length at entry before a handler runs.
        c.handling.resize(depth);
        c.keep.resize(keep);
        return handle(c, f, std::move(object), raisedLine);
    });
    s->ownedStmts.push_back(std::move(body));
    for (StmtP& o : owned) {
        s->ownedStmts.push_back(std::move(o));
    }
    return s;
}

// Gives each subject a slot that holds it during the body, and a With scope through which bare
// names reach its members. The subjects are evaluated once, on entry.
StmtP Checker::With(Node& node) {
    const int line = node.line;
    const std::size_t subjects = node.kids.size() - 1;
    std::vector<ExprP> exprs;
    std::vector<std::pair<int, bool>> slots;  // slot, holds a pointer
    const std::size_t scopeDepth = scopes_.size();
    for (std::size_t k = 0; k < subjects; ++k) {
        // Checked with the scopes of earlier subjects already open, so in "with a, b do" the b may
        // be a field of a. The slots are filled in the same order at run time.
        ExprP e = Check(*node.kids[k]);
        const Type* t = e->type;
        if (t->kind != TypeKind::Record && t->kind != TypeKind::Class) {
            Fail(node.kids[k]->line, "Record or object expected after \"with\"");
        }
        // A record variable is held by pointer, so that assignments in the body change the
        // variable itself. Objects and records without an address go into the slot as values.
        const bool indirect = t->kind == TypeKind::Record && e->addressable;
        const int slot = func_->nextSlot++;
        Scope scope;
        scope.kind = Scope::With;
        scope.withType = t;
        scope.level = func_->level;
        scope.slot = slot;
        scope.indirect = indirect;
        scopes_.push_back(std::move(scope));
        slots.emplace_back(slot, indirect);
        exprs.push_back(std::move(e));
    }
    StmtP body;
    try {
        body = Statement(*node.kids.back());
    } catch (...) {
        // Block carries on after a failed statement, so these scopes must come off first, or later
        // statements would still resolve names to the subject's members.
        while (scopes_.size() > scopeDepth) {
            scopes_.pop_back();
        }
        throw;
    }
    while (scopes_.size() > scopeDepth) {
        scopes_.pop_back();
    }
    std::vector<Expr*> raw;
    raw.reserve(exprs.size());
    for (ExprP& e : exprs) {
        raw.push_back(e.get());
    }
    Stmt* b = body.get();
    const bool global = func_->level == 0;
    StmtP s = MakeStmt(line, [raw, slots, b, global](Ctx& c, Frame& f) {
        const std::size_t keepMark = c.keep.size();
        for (std::size_t k = 0; k < raw.size(); ++k) {
            Value& slot = global ? c.globals[static_cast<std::size_t>(slots[k].first)]
                                 : f.slots[slots[k].first];
            if (slots[k].second) {
                // The body works through this pointer, so what RefKept adds to c.keep has to stay
                // until the body has ended; that is why c.keep is cut back after it and not here.
                slot = PointerTo(raw[k]->RefKept(c, f));
            } else {
                // A record that is no variable (a constant, a function's result) is worked
                // on as a copy, so that assignments in the body cannot change a constant.
                slot = CopyValue(raw[k]->type, raw[k]->Eval(c, f));
                if (raw[k]->type->kind == TypeKind::Class) {
                    LiveObject(c, slot);
                }
            }
        }
        const Flow flow = b->Exec(c, f);
        c.keep.resize(keepMark);
        return flow;
    });
    for (ExprP& e : exprs) {
        s->ownedExprs.push_back(std::move(e));
    }
    s->ownedStmts.push_back(std::move(body));
    return s;
}

}  // namespace corvane::script
