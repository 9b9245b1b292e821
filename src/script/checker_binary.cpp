/*
 * Checks one binary operator node of the script and turns it into an executable node. The operand
 * types select a branch, which wraps evaluation in a lambda over raw operand pointers; the result
 * node then takes ownership of the operands so those pointers stay valid while it lives. Errors in
 * typing go to Fail at compile time, whereas zero divisors and bad casts raise script exceptions
 * when the lambda runs. If the operands are constants, the finished node is evaluated at once and
 * replaced by a constant, so both kinds of error can surface during compilation.
 */
#include <cmath>

#include "script/checker_internal.h"
#include "text/encoding.h"

namespace corvane::script {

namespace {

// Char counts as a string here, so adding two characters concatenates them: 'a' + 'b' takes the
// string branch and gives 'ab'.
bool IsStringLike(const Type* t) {
    return t->kind == TypeKind::String || t->kind == TypeKind::ShortString ||
           t->kind == TypeKind::Char;
}

// Signed overflow is undefined in C++, so the sum is taken on unsigned values, which wrap modulo
// 2^64. The largest Int64 plus 1 becomes the smallest Int64.
std::int64_t AddWrap(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t SubWrap(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
// The low 64 bits of a product are the same for signed and unsigned operands, so negative factors
// still multiply correctly: -3 times 2 gives -6.
std::int64_t MulWrap(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// Appends one operand to the shared buffer. A Char goes in as a single UTF-16 unit without
// building a string value, and an addressable operand is read through its reference instead of
// being evaluated into a separate Value.
void AppendPart(Ctx& c, Frame& f, Expr* part, std::u16string& out) {
    if (part->type->kind == TypeKind::Char) {
        out.push_back(static_cast<char16_t>(part->EvalInt(c, f)));
    } else if (part->addressable) {
        out += StrOf(*part->Ref(c, f));
    } else {
        const Value v = part->Eval(c, f);
        out += StrOf(v);
    }
}

// Orders by UTF-16 code unit, with no locale or case folding: 'Z' (90) sorts before 'a' (97), and
// a prefix sorts before the longer string. The result is reduced to -1, 0 or 1.
int CompareStrings(const std::u16string& a, const std::u16string& b) {
    const int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Applies a relational operator to a three-way result r, of which only the sign matters. The
// default branch stands for GreaterEq, so callers must pass none but the six relational tokens.
bool Compare(Tok op, int r) {
    switch (op) {
        case Tok::Eq:
            return r == 0;
        case Tok::NotEq:
            return r != 0;
        case Tok::Less:
            return r < 0;
        case Tok::Greater:
            return r > 0;
        case Tok::LessEq:
            return r <= 0;
        default:
            return r >= 0;
    }
}

}  // namespace

// Evaluates the flattened operands from left to right into one buffer, so a chain such as a + b +
// c builds no intermediate string for a + b.
Value ConcatExpr::Eval(Ctx& c, Frame& f) {
    std::u16string out;
    for (Expr* part : parts) {
        AppendPart(c, f, part, out);
        // The length is checked after each part rather than once at the end, so the check sees an
        // oversized buffer before later parts are evaluated and added.
        CheckStringLength(c, out.size());
    }
    return MakeStr(std::move(out));
}

// Builds the node for node.op from its two children. The code relies on Fail not returning: after
// a rejected operator there is no result node, yet the lines below the switch dereference one.
ExprP Checker::Binary(Node& node) {
    const Tok op = node.op;
    if (op == Tok::Is || op == Tok::As) {
        ExprP a = Check(*node.kids[0]);
        // The right side of is/as names a type rather than a value, so it is resolved with
        // Designate instead of being checked as an expression.
        Des rhs = Designate(*node.kids[1]);
        if (rhs.kind != Des::TypeRef || rhs.typeRef->kind != TypeKind::Class) {
            Fail(node.line,
                 "Class type expected after \"" + std::string(op == Tok::Is ? "is" : "as") + "\"");
        }
        if (a->type->kind != TypeKind::Class && a->type->kind != TypeKind::Nil) {
            Fail(node.line, "Class instance expected before \"is\"/\"as\"");
        }
        const ClassInfo* cls = rhs.typeRef->cls;
        Expr* x = a.get();
        ExprP out;
        if (op == Tok::Is) {
            // A nil reference is an instance of no class, so "is" yields False for it without
            // touching the object.
            out = MakeInt(tBoolean, node.line, [x, cls](Ctx& c, Frame& f) {
                const Value v = x->Eval(c, f);
                return static_cast<std::int64_t>(v.h && ObjOf(v)->cls->IsA(cls));
            });
        } else {
            out = MakeExpr(rhs.typeRef, node.line, [x, cls](Ctx& c, Frame& f) {
                Value v = x->Eval(c, f);
                // A nil reference passes an "as" cast unchanged; only an existing object of an
                // unrelated class raises EInvalidCast.
                if (v.h && !ObjOf(v)->cls->IsA(cls)) {
                    RaiseError(c, "EInvalidCast", "Invalid class typecast");
                }
                return v;
            });
        }
        // Moving the unique_ptr leaves the operand node at the same address, so the x captured by
        // the lambda stays valid. This path returns before the constant folding at the end.
        out->owned.push_back(std::move(a));
        return out;
    }
    ExprP a;
    ExprP b;
    if (op == Tok::In) {
        a = Check(*node.kids[0]);
        b = Check(*node.kids[1]);
    } else {
        a = Check(*node.kids[0]);
        // A set constructor on the right is checked against the set type of the left operand, so
        // in s + [1, 2] the literal takes the type of s. For "in" the left side is an element, not
        // a set, hence the separate branch above.
        if (node.kids[1]->kind == NK::SetCons && a->type->kind == TypeKind::Set) {
            b = CheckAs(*node.kids[1], a->type);
        } else {
            b = Check(*node.kids[1]);
        }
    }
    const Type* ta = a->type;
    const Type* tb = b->type;
    Expr* x = a.get();
    Expr* y = b.get();
    const int line = node.line;
    ExprP out;
    auto bad = [&]() {
        Fail(line,
             "Operator is not applicable to \"" + TypeName(ta) + "\" and \"" + TypeName(tb) + "\"");
    };
    const bool ints = ta->kind == TypeKind::Int && tb->kind == TypeKind::Int;
    const bool numbers = (ta->kind == TypeKind::Int || ta->kind == TypeKind::Real) &&
                         (tb->kind == TypeKind::Int || tb->kind == TypeKind::Real);
    const bool bools = ta->kind == TypeKind::Bool && tb->kind == TypeKind::Bool;
    const bool sets = ta->kind == TypeKind::Set && tb->kind == TypeKind::Set;

    // Coerce takes over the operand and hands back the node to use, so x and y must be refreshed
    // before a lambda captures them; the earlier pointers may no longer be the right nodes to
    // evaluate.
    auto realOps = [&]() {
        a = Coerce(std::move(a), tDouble, line);
        b = Coerce(std::move(b), tDouble, line);
        x = a.get();
        y = b.get();
    };

    switch (op) {
        case Tok::Plus:
        case Tok::Minus:
        case Tok::Star:
            // This test comes first so that Char operands concatenate.
            if (op == Tok::Plus && IsStringLike(ta) && IsStringLike(tb)) {
                auto concat = std::make_unique<ConcatExpr>();
                concat->type = tString;
                concat->line = line;
                for (ExprP* side : {&a, &b}) {
                    // An operand that is itself a concatenation is spliced in. For (a + b) + c the
                    // inner parts {a, b} are followed by c, giving {a, b, c}. The nodes behind the
                    // parts move along with them, since the new node must keep them alive.
                    if (auto* inner = dynamic_cast<ConcatExpr*>(side->get())) {
                        for (Expr* part : inner->parts) {
                            concat->parts.push_back(part);
                        }
                        for (ExprP& o : inner->owned) {
                            concat->owned.push_back(std::move(o));
                        }
                        inner->owned.clear();
                        concat->constant = concat->constant && (*side)->constant;
                    } else {
                        concat->parts.push_back(side->get());
                        concat->owned.push_back(std::move(*side));
                    }
                }
                concat->constant = true;
                // The whole chain is constant only if each part is; one variable among literals
                // keeps it a run-time expression.
                for (Expr* part : concat->parts) {
                    concat->constant = concat->constant && part->constant;
                }
                out = std::move(concat);
                break;
            }
            if (sets) {
                // Plus, minus and star are union, difference and intersection, with the result
                // typed like the left operand. For example [1, 2] - [2, 3] keeps only 1. The
                // locals va and vb hold the sets while sa and sb refer to them.
                out = MakeExpr(ta, line, [x, y, op](Ctx& c, Frame& f) {
                    const Value va = x->Eval(c, f);
                    const Value vb = y->Eval(c, f);
                    const std::bitset<256>& sa = SetOf(va);
                    const std::bitset<256>& sb = SetOf(vb);
                    return MakeSet(op == Tok::Plus    ? (sa | sb)
                                   : op == Tok::Minus ? (sa & ~sb)
                                                      : (sa & sb));
                });
                break;
            }
            if (ints) {
                const Type* rt = IntResult(ta, tb);
                // The common Integer case gets one lambda per operator, so no operator test is
                // left for run time. The 64-bit result is cut to 32 bits: 2147483647 + 1 becomes
                // -2147483648.
                if (rt == tInteger) {
                    if (op == Tok::Plus) {
                        out = MakeInt(rt, line, [x, y](Ctx& c, Frame& f) {
                            return static_cast<std::int64_t>(static_cast<std::int32_t>(
                                AddWrap(x->EvalInt(c, f), y->EvalInt(c, f))));
                        });
                    } else if (op == Tok::Minus) {
                        out = MakeInt(rt, line, [x, y](Ctx& c, Frame& f) {
                            return static_cast<std::int64_t>(static_cast<std::int32_t>(
                                SubWrap(x->EvalInt(c, f), y->EvalInt(c, f))));
                        });
                    } else {
                        out = MakeInt(rt, line, [x, y](Ctx& c, Frame& f) {
                            return static_cast<std::int64_t>(static_cast<std::int32_t>(
                                MulWrap(x->EvalInt(c, f), y->EvalInt(c, f))));
                        });
                    }
                } else {
                    // Other integer result types share one lambda: compute modulo 2^64, then let
                    // WrapOrdinal fit the value to the result type.
                    out = MakeInt(rt, line, [x, y, op, rt](Ctx& c, Frame& f) {
                        const std::int64_t va = x->EvalInt(c, f);
                        const std::int64_t vb = y->EvalInt(c, f);
                        return WrapOrdinal(rt, op == Tok::Plus    ? AddWrap(va, vb)
                                               : op == Tok::Minus ? SubWrap(va, vb)
                                                                  : MulWrap(va, vb));
                    });
                }
                break;
            }
            // Integer pairs were handled above, so at least one side is Real here and both are
            // brought to Double.
            if (numbers) {
                realOps();
                out = MakeReal(tDouble, line, [x, y, op](Ctx& c, Frame& f) {
                    const double va = x->EvalReal(c, f);
                    const double vb = y->EvalReal(c, f);
                    return op == Tok::Plus ? va + vb : op == Tok::Minus ? va - vb : va * vb;
                });
                break;
            }
            bad();
            break;
        case Tok::Slash:
            if (!numbers) {
                bad();
            }
            // Slash always works in Double, even on two integers: 7 / 2 is 3.5, while 7 div 2 is
            // 3.
            realOps();
            out = MakeReal(tDouble, line, [x, y](Ctx& c, Frame& f) {
                const double va = x->EvalReal(c, f);
                const double vb = y->EvalReal(c, f);
                // The test also matches negative zero. Without it the division would quietly
                // produce an infinity or NaN.
                if (vb == 0) {
                    RaiseError(c, "EZeroDivide", "Floating point division by zero");
                }
                return va / vb;
            });
            break;
        case Tok::Div:
        case Tok::Mod: {
            if (!ints) {
                bad();
            }
            const Type* rt = IntResult(ta, tb);
            const bool isDiv = op == Tok::Div;
            out = MakeInt(rt, line, [x, y, rt, isDiv](Ctx& c, Frame& f) {
                const std::int64_t va = x->EvalInt(c, f);
                const std::int64_t vb = y->EvalInt(c, f);
                if (vb == 0) {
                    RaiseError(c, "EDivByZero", "Division by zero");
                }
                // Dividing the smallest Int64 by -1 overflows in C++ and can trap the processor,
                // so this divisor is handled apart. The quotient is a wrapping negation, and the
                // remainder of a division by -1 is 0 for any value.
                if (vb == -1) {
                    return isDiv ? WrapOrdinal(rt, SubWrap(0, va)) : 0;
                }
                // C++ division truncates toward zero and the remainder takes the sign of the
                // dividend: -7 div 2 is -3 and -7 mod 2 is -1.
                return WrapOrdinal(rt, isDiv ? va / vb : va % vb);
            });
            break;
        }
        case Tok::Shl:
        case Tok::Shr: {
            if (!ints) {
                bad();
            }
            // The left operand alone decides the result type; the width of the shift count has no
            // influence. Operands narrower than 32 bits shift as Integer.
            const Type* rt = ta->bits == 64                     ? tInt64
                             : ta->isUnsigned && ta->bits == 32 ? tCardinal
                                                                : tInteger;
            const bool left = op == Tok::Shl;
            out = MakeInt(rt, line, [x, y, rt, left](Ctx& c, Frame& f) {
                const std::int64_t va = x->EvalInt(c, f);
                const std::int64_t vb = y->EvalInt(c, f);
                if (rt->bits == 64) {
                    // The count is masked because C++ leaves shifts by the full width or more
                    // undefined. A count of 64 therefore shifts by 0, and in the 32-bit case below
                    // 33 shifts by 1.
                    const unsigned n = static_cast<unsigned>(vb) & 63U;
                    const auto u = static_cast<std::uint64_t>(va);
                    return static_cast<std::int64_t>(left ? u << n : u >> n);
                }
                const unsigned n = static_cast<unsigned>(vb) & 31U;
                // Going through unsigned makes shr fill with zeros instead of the sign bit: for
                // Integer, -8 shr 1 gives 2147483644, not -4.
                const auto u = static_cast<std::uint32_t>(va);
                return WrapOrdinal(rt, static_cast<std::int64_t>(left ? u << n : u >> n));
            });
            break;
        }
        case Tok::And:
        case Tok::Or:
        case Tok::Xor:
            if (bools) {
                if (op == Tok::And) {
                    // Boolean and/or short-circuit: the right operand is not evaluated once the
                    // left one decides the result. Scripts can thus guard a call or access on the
                    // right with a test on the left.
                    out = MakeInt(tBoolean, line, [x, y](Ctx& c, Frame& f) {
                        return static_cast<std::int64_t>(x->EvalInt(c, f) != 0 &&
                                                         y->EvalInt(c, f) != 0);
                    });
                } else if (op == Tok::Or) {
                    out = MakeInt(tBoolean, line, [x, y](Ctx& c, Frame& f) {
                        return static_cast<std::int64_t>(x->EvalInt(c, f) != 0 ||
                                                         y->EvalInt(c, f) != 0);
                    });
                } else {
                    // Xor needs both operands. Comparing each with zero first makes any nonzero
                    // value count as True.
                    out = MakeInt(tBoolean, line, [x, y](Ctx& c, Frame& f) {
                        return static_cast<std::int64_t>((x->EvalInt(c, f) != 0) !=
                                                         (y->EvalInt(c, f) != 0));
                    });
                }
                break;
            }
            if (ints) {
                const Type* rt = IntResult(ta, tb);
                // On integers the same operators work bit by bit: 12 and 10 is 8, or gives 14, xor
                // gives 6. Both sides are evaluated here, with no short-circuit.
                out = MakeInt(rt, line, [x, y, op, rt](Ctx& c, Frame& f) {
                    const std::int64_t va = x->EvalInt(c, f);
                    const std::int64_t vb = y->EvalInt(c, f);
                    return WrapOrdinal(rt, op == Tok::And  ? (va & vb)
                                           : op == Tok::Or ? (va | vb)
                                                           : (va ^ vb));
                });
                break;
            }
            bad();
            break;
        case Tok::In: {
            if (!ta->IsOrdinal() || tb->kind != TypeKind::Set) {
                bad();
            }
            out = MakeInt(tBoolean, line, [x, y](Ctx& c, Frame& f) {
                const std::int64_t v = x->EvalInt(c, f);
                const Value s = y->Eval(c, f);
                // The range is tested before the bit because bitset::test throws for an index of
                // 256 or more, and a negative value would convert to a huge index. So 300 in s is
                // simply False.
                return static_cast<std::int64_t>(v >= 0 && v < 256 &&
                                                 SetOf(s).test(static_cast<std::size_t>(v)));
            });
            break;
        }
        case Tok::Eq:
        case Tok::NotEq:
        case Tok::Less:
        case Tok::Greater:
        case Tok::LessEq:
        case Tok::GreaterEq: {
            const bool equality = op == Tok::Eq || op == Tok::NotEq;
            // Integer pairs are compared as integers before the numeric branch can see them, since
            // Double cannot tell 9007199254740993 from 9007199254740992.
            if (ints || (ta->IsOrdinal() && tb->IsOrdinal() && ta->kind == tb->kind &&
                         ta->kind != TypeKind::Char)) {
                if (ta->kind == TypeKind::Enum && Checker::IntResult(ta, ta) != nullptr &&
                    !Assignable(ta, tb) && !Assignable(tb, ta)) {
                    bad();
                }
                out = MakeInt(tBoolean, line, [x, y, op](Ctx& c, Frame& f) {
                    const std::int64_t va = x->EvalInt(c, f);
                    const std::int64_t vb = y->EvalInt(c, f);
                    return static_cast<std::int64_t>(Compare(op, va < vb ? -1 : va > vb ? 1 : 0));
                });
            } else if (ta->kind == TypeKind::Char && tb->kind == TypeKind::Char) {
                // Two Chars would also pass the string test below; comparing their codes here
                // avoids building two strings.
                out = MakeInt(tBoolean, line, [x, y, op](Ctx& c, Frame& f) {
                    const std::int64_t va = x->EvalInt(c, f);
                    const std::int64_t vb = y->EvalInt(c, f);
                    return static_cast<std::int64_t>(Compare(op, va < vb ? -1 : va > vb ? 1 : 0));
                });
            } else if (numbers) {
                realOps();
                out = MakeInt(tBoolean, line, [x, y, op](Ctx& c, Frame& f) {
                    const double va = x->EvalReal(c, f);
                    const double vb = y->EvalReal(c, f);
                    return static_cast<std::int64_t>(Compare(op, va < vb ? -1 : va > vb ? 1 : 0));
                });
            } else if (IsStringLike(ta) && IsStringLike(tb)) {
                // Reached when at least one side is a string, so a Char opposite it is converted
                // and both compare as full strings.
                a = Coerce(std::move(a), tString, line);
                b = Coerce(std::move(b), tString, line);
                x = a.get();
                y = b.get();
                out = MakeInt(tBoolean, line, [x, y, op](Ctx& c, Frame& f) {
                    const Value va = x->Eval(c, f);
                    const Value vb = y->Eval(c, f);
                    return static_cast<std::int64_t>(
                        Compare(op, CompareStrings(StrOf(va), StrOf(vb))));
                });
            } else if (sets && (equality || op == Tok::LessEq || op == Tok::GreaterEq)) {
                // LessEq means subset and GreaterEq superset: [1] <= [1, 2] holds because nothing
                // of the left set remains after removing the right one. Strict Less and Greater
                // are rejected for sets.
                out = MakeInt(tBoolean, line, [x, y, op](Ctx& c, Frame& f) {
                    const Value va = x->Eval(c, f);
                    const Value vb = y->Eval(c, f);
                    const std::bitset<256>& sa = SetOf(va);
                    const std::bitset<256>& sb = SetOf(vb);
                    switch (op) {
                        case Tok::Eq:
                            return static_cast<std::int64_t>(sa == sb);
                        case Tok::NotEq:
                            return static_cast<std::int64_t>(sa != sb);
                        case Tok::LessEq:
                            return static_cast<std::int64_t>((sa & ~sb).none());
                        default:
                            return static_cast<std::int64_t>((sb & ~sa).none());
                    }
                });
            } else if (equality &&
                       (ta->kind == TypeKind::Class || ta->kind == TypeKind::Nil ||
                        ta->kind == TypeKind::DynArray) &&
                       (tb->kind == TypeKind::Class || tb->kind == TypeKind::Nil ||
                        tb->kind == TypeKind::DynArray)) {
                const bool eq = op == Tok::Eq;
                // Objects and dynamic arrays compare by identity of the handle, not by content.
                // Two separately built arrays with equal elements are therefore unequal.
                out = MakeInt(tBoolean, line, [x, y, eq](Ctx& c, Frame& f) {
                    const Value va = x->Eval(c, f);
                    const Value vb = y->Eval(c, f);
                    return static_cast<std::int64_t>((va.h.get() == vb.h.get()) == eq);
                });
            } else if (equality && ta->kind == TypeKind::Record && ta == tb) {
                // Only equality on one and the same record type gets this specific message; other
                // record comparisons end in the general one.
                Fail(line, "Records cannot be compared");
            } else {
                bad();
            }
            break;
        }
        default:
            bad();
    }
    // Concatenation may already have moved either operand into its own list, leaving a or b null,
    // hence the checks. A spliced inner concatenation is still here and is kept as well.
    if (a) {
        out->constant = out->constant || (a->constant && b && b->constant);
        out->owned.push_back(std::move(a));
    }
    if (b) {
        out->owned.push_back(std::move(b));
    }
    // Constant operands need no variables, so an empty frame suffices to evaluate the node now. In
    // 2 + 3 * 4 the product folds to 12 first, then the sum to 14.
    if (out->constant) {
        Ctx dummy;
        dummy.rt = &out_.runtime;
        Frame frame;
        try {
            return Constant(out->type, out->Eval(dummy, frame), line);
        } catch (const ScriptThrow& error) {
            Fail(line, Utf16ToUtf8(ExceptionMessage(error.object)));
        }
    }
    return out;
}

}  // namespace corvane::script
