/*
 * Gives types to expression trees and turns them into Expr nodes that a running script evaluates.
 * Check is the entry: it handles literals itself and sends names, members, indexes and calls to
 * Designate, whose Des may still be a type, unit, routine or property until Finish makes a value
 * of it. CheckAs and Coerce add conversions to a wanted type. Parents own their children while
 * lambdas hold raw pointers to them, so a child must move into its parent before the node is
 * handed out. Writes go in place when the target is addressable, otherwise the whole value is
 * read, changed and stored back.
 */
#include <cmath>

#include "script/calls.h"
#include "script/checker_internal.h"
#include "script/stack_floor.h"
#include "text/encoding.h"

namespace corvane::script {

namespace {

// Leads from a subrange to the type in its base. The ordinal test keeps arrays and sets out, whose
// base is their element type.
const Type* Root(const Type* t) {
    return t->base != nullptr && t->IsOrdinal() ? t->base : t;
}

bool IsStringLike(const Type* t) {
    return t->kind == TypeKind::String || t->kind == TypeKind::ShortString ||
           t->kind == TypeKind::Char;
}

bool IsNumeric(const Type* t) {
    return t->kind == TypeKind::Int || t->kind == TypeKind::Real;
}

// Subtracts in unsigned arithmetic because signed overflow is undefined in C++. Zero minus the
// smallest 64-bit value gives that same value again.
std::int64_t SubWrap(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// Returns the string without copying it when e is addressable. Otherwise the reference points into
// holder, so the caller must keep holder alive as long as it uses the reference.
const std::u16string& StrRef(Expr* e, Ctx& c, Frame& f, Value& holder) {
    if (e->addressable) {
        return StrOf(*e->Ref(c, f));
    }
    holder = e->Eval(c, f);
    return StrOf(holder);
}

// A field of a record, whose values sit by index in the items of an ArrayData. When the record is
// a temporary, Eval holds it in a local until the field has been copied out.
struct FieldExpr final : Expr {
    Expr* base = nullptr;
    int index = 0;
    Value Eval(Ctx& c, Frame& f) override {
        if (base->addressable) {
            return ArrOf(*base->Ref(c, f))->items[static_cast<std::size_t>(index)];
        }
        const Value v = base->Eval(c, f);
        return ArrOf(v)->items[static_cast<std::size_t>(index)];
    }
    std::int64_t EvalInt(Ctx& c, Frame& f) override {
        if (base->addressable) {
            return ArrOf(*base->Ref(c, f))->items[static_cast<std::size_t>(index)].i;
        }
        return Eval(c, f).i;
    }
    Value* Ref(Ctx& c, Frame& f) override {
        return &ArrOf(*base->Ref(c, f))->items[static_cast<std::size_t>(index)];
    }
    // Unlike Ref, this puts a handle to the record onto c.keep, so the returned pointer stays
    // valid even if the variable that held the record is given another value meanwhile.
    Value* RefKept(Ctx& c, Frame& f) override {
        Value* record = base->RefKept(c, f);
        c.keep.push_back(*record);
        return &ArrOf(*record)->items[static_cast<std::size_t>(index)];
    }
    void Store(Ctx& c, Frame& f, Value v) override {
        if (base->addressable) {
            *Ref(c, f) = std::move(v);
            return;
        }
        // A base without an address, such as a host variable behind callbacks, can only be
        // replaced as a whole. Working on a copy keeps the change out of the value that was read
        // until base->Store writes it back.
        Value whole = CopyValue(base->type, base->Eval(c, f));
        ArrOf(whole)->items[static_cast<std::size_t>(index)] = std::move(v);
        base->Store(c, f, std::move(whole));
    }
};

struct ObjectFieldExpr final : Expr {
    Expr* object = nullptr;
    int index = 0;
    Value Eval(Ctx& c, Frame& f) override {
        const Value o = object->Eval(c, f);
        return LiveObject(c, o)->fields[static_cast<std::size_t>(index)];
    }
    Value* Ref(Ctx& c, Frame& f) override {
        Value o = object->Eval(c, f);
        ObjectData* data = LiveObject(c, o);
        // A temporary object, for example a function result, may have no other owner, so c.keep
        // holds it while the returned pointer is in use. RefKept does this in both cases, since a
        // variable could be given another object before the pointer is used.
        if (!object->addressable) {
            c.keep.push_back(o);
        }
        return &data->fields[static_cast<std::size_t>(index)];
    }
    Value* RefKept(Ctx& c, Frame& f) override {
        Value o = object->Eval(c, f);
        ObjectData* data = LiveObject(c, o);
        c.keep.push_back(std::move(o));
        return &data->fields[static_cast<std::size_t>(index)];
    }
    void Store(Ctx& c, Frame& f, Value v) override {
        const Value o = object->Eval(c, f);
        LiveObject(c, o)->fields[static_cast<std::size_t>(index)] = std::move(v);
    }
};

[[noreturn]] void RangeError(Ctx& c) {
    RaiseError(c, "ERangeError", "Range check error");
}

// A character of a string, counted from 1: with three characters, index 1 reads position 0, index
// 3 reads position 2, and 0 or 4 raises a range error.
struct StrIndexExpr final : Expr {
    Expr* base = nullptr;
    Expr* index = nullptr;
    Value Eval(Ctx& c, Frame& f) override { return Value::Int(EvalInt(c, f)); }
    std::int64_t EvalInt(Ctx& c, Frame& f) override {
        // The index runs first, because it may call code that changes the string, and a reference
        // taken earlier by StrRef might then no longer be valid.
        const std::int64_t i = index->EvalInt(c, f);
        Value holder;
        const std::u16string& s = StrRef(base, c, f, holder);
        if (i < 1 || static_cast<std::uint64_t>(i) > s.size()) {
            RangeError(c);
        }
        return s[static_cast<std::size_t>(i - 1)];
    }
    void Store(Ctx& c, Frame& f, Value v) override {
        const std::int64_t i = index->EvalInt(c, f);
        if (base->addressable) {
            Value* p = base->Ref(c, f);
            if (i < 1 || static_cast<std::uint64_t>(i) > StrOf(*p).size()) {
                RangeError(c);
            }
            // String data can be shared between variables, so a shared string is replaced by a
            // private copy before the write; otherwise the other holders would change as well. An
            // empty string does not get this far, as the range check fails for every index.
            if (p->h.use_count() != 1) {
                *p = MakeStr(StrOf(*p));
            }
            static_cast<StringData*>(p->h.get())->s[static_cast<std::size_t>(i - 1)] =
                static_cast<char16_t>(v.i);
            return;
        }
        std::u16string s = StrOf(base->Eval(c, f));
        if (i < 1 || static_cast<std::uint64_t>(i) > s.size()) {
            RangeError(c);
        }
        s[static_cast<std::size_t>(i - 1)] = static_cast<char16_t>(v.i);
        base->Store(c, f, MakeStr(std::move(s)));
    }
};

// An element of a static or dynamic array. Data does the lookup for all methods except the
// write-back path of Store; they differ in what they hand out and in how long c.keep holds the
// array.
struct ArrayIndexExpr final : Expr {
    Expr* base = nullptr;
    Expr* index = nullptr;
    std::int64_t low = 0;
    bool dynamic = false;
    // The array holding the element, with the element's position checked against its size.
    // With keepArray the array itself is pushed onto c.keep (see RefKept).
    ArrayData* Data(Ctx& c, Frame& f, std::size_t* at, bool keepArray = false) {
        // Positions start at 0 whatever the lower bound: with low 5, index 7 gives 2 and index 4
        // gives -1, which fails the check below. The index is evaluated before the array, so code
        // that it runs cannot move the elements under data.
        const std::int64_t i = index->EvalInt(c, f) - low;
        ArrayData* data;
        if (base->addressable) {
            Value* array = keepArray ? base->RefKept(c, f) : base->Ref(c, f);
            data = ArrOf(*array);
            if (keepArray) {
                c.keep.push_back(*array);
            }
        } else {
            Value v = base->Eval(c, f);
            data = ArrOf(v);
            // The value may be the only owner of a temporary array, so it goes onto c.keep before
            // v ends. Eval and Store cut the list back to its earlier length when they are done.
            c.keep.push_back(std::move(v));
        }
        if (data == nullptr || i < 0 || static_cast<std::uint64_t>(i) >= data->Size()) {
            RangeError(c);
        }
        *at = static_cast<std::size_t>(i);
        return data;
    }
    Value Eval(Ctx& c, Frame& f) override {
        std::size_t at = 0;
        if (base->addressable) {
            return Data(c, f, &at)->At(at);
        }
        const std::size_t mark = c.keep.size();
        // The element is copied before the list shrinks, since shrinking may free the array it
        // came from.
        Value v = Data(c, f, &at)->At(at);
        c.keep.resize(mark);
        return v;
    }
    std::int64_t EvalInt(Ctx& c, Frame& f) override {
        if (base->addressable) {
            return *IntRef(c, f);
        }
        return Eval(c, f).i;
    }
    double EvalReal(Ctx& c, Frame& f) override {
        if (base->addressable) {
            return *RealRef(c, f);
        }
        return Eval(c, f).d;
    }
    // The caller wants a Value to point at, which an unboxed array does not hold in scalars, hence
    // Boxed(). IntRef and RealRef can point straight into scalars instead.
    Value* Ref(Ctx& c, Frame& f) override {
        std::size_t at = 0;
        return &Data(c, f, &at)->Boxed()[at];
    }
    Value* RefKept(Ctx& c, Frame& f) override {
        std::size_t at = 0;
        return &Data(c, f, &at, true)->Boxed()[at];
    }
    std::int64_t* IntRef(Ctx& c, Frame& f) override {
        std::size_t at = 0;
        ArrayData* data = Data(c, f, &at);
        return data->unboxed ? &data->scalars[at].i : &data->items[at].i;
    }
    double* RealRef(Ctx& c, Frame& f) override {
        std::size_t at = 0;
        ArrayData* data = Data(c, f, &at);
        return data->unboxed ? &data->scalars[at].d : &data->items[at].d;
    }
    void Store(Ctx& c, Frame& f, Value v) override {
        // A dynamic array is shared through its handle, so a write through a temporary handle
        // still reaches the real elements and needs no write-back.
        if (dynamic || base->addressable) {
            const std::size_t mark = c.keep.size();
            std::size_t at = 0;
            ArrayData* data = Data(c, f, &at);
            if (data->unboxed) {
                data->scalars[at].i = v.i;
            } else {
                data->items[at] = std::move(v);
            }
            c.keep.resize(mark);
            return;
        }
        // A static array without an address is a plain value: copy it, change one element and
        // store the whole through the base.
        Value whole = CopyValue(base->type, base->Eval(c, f));
        const std::int64_t i = index->EvalInt(c, f) - low;
        ArrayData* data = ArrOf(whole);
        if (i < 0 || static_cast<std::uint64_t>(i) >= data->items.size()) {
            RangeError(c);
        }
        data->items[static_cast<std::size_t>(i)] = std::move(v);
        base->Store(c, f, std::move(whole));
    }
};

// A property access that uses a field directly when the property names one and calls the getter or
// setter otherwise. The object stays in a local during the call.
struct PropExpr final : Expr {
    Expr* object = nullptr;
    PropertyInfo* prop = nullptr;
    std::vector<Expr*> index;
    Value Eval(Ctx& c, Frame& f) override {
        Value o = object->Eval(c, f);
        ObjectData* data = LiveObject(c, o);
        if (prop->readField >= 0) {
            return data->fields[static_cast<std::size_t>(prop->readField)];
        }
        // Finish refuses an unreadable property at compile time, but indexed properties are built
        // without passing through that test, so the getter is checked here too.
        if (prop->getter == nullptr) {
            RaiseError(c, "Exception", "Property \"" + prop->name + "\" cannot be read");
        }
        std::vector<Value> args;
        args.reserve(index.size());
        for (Expr* e : index) {
            args.push_back(e->Eval(c, f));
        }
        return InvokeDirect(c, prop->getter, o, args);
    }
    void Store(Ctx& c, Frame& f, Value v) override {
        Value o = object->Eval(c, f);
        ObjectData* data = LiveObject(c, o);
        if (prop->writeField >= 0) {
            data->fields[static_cast<std::size_t>(prop->writeField)] = std::move(v);
            return;
        }
        if (prop->setter == nullptr) {
            RaiseError(c, "Exception", "Property \"" + prop->name + "\" cannot be written");
        }
        std::vector<Value> args;
        args.reserve(index.size() + 1);
        for (Expr* e : index) {
            args.push_back(e->Eval(c, f));
        }
        // The new value goes last, after the index values: writing 5 at index 2 calls the setter
        // with 2 and then 5.
        args.push_back(std::move(v));
        InvokeDirect(c, prop->setter, o, args);
    }
};

// A record or array of the host, held in its slot while the script runs.
struct HostStorageVar final : Expr {
    Value* storage = nullptr;
    Value Eval(Ctx&, Frame&) override { return *storage; }
    std::int64_t EvalInt(Ctx&, Frame&) override { return storage->i; }
    double EvalReal(Ctx&, Frame&) override { return storage->d; }
    Value* Ref(Ctx&, Frame&) override { return storage; }
};

// A host variable read and written through callbacks, with the slot's storage as fallback for a
// callback that is not set. The node offers no address, so changing one field of it reads the
// whole value, alters a copy and hands that to set.
struct HostVarExpr final : Expr {
    HostVarSlot* slot = nullptr;
    Value Eval(Ctx&, Frame&) override { return slot->get ? slot->get() : slot->storage; }
    void Store(Ctx&, Frame&, Value v) override {
        if (slot->set) {
            slot->set(v);
        } else {
            slot->storage = std::move(v);
        }
    }
};

}  // namespace

// Picks the result type of an integer operation. An unsigned 32-bit operand with a signed one
// needs Int64, as neither 32-bit type holds both ranges; with a smaller unsigned one the result
// stays Cardinal. Operands of 8 and 16 bits give Integer.
const Type* Checker::IntResult(const Type* a, const Type* b) const {
    if (a->bits == 64 || b->bits == 64) {
        return tInt64;
    }
    const bool ua = a->isUnsigned && a->bits == 32;
    const bool ub = b->isUnsigned && b->bits == 32;
    if (ua && ub) {
        return tCardinal;
    }
    if (ua || ub) {
        const bool otherSigned = ua ? !b->isUnsigned : !a->isUnsigned;
        return otherSigned ? tInt64 : tCardinal;
    }
    return tInteger;
}

// Tells whether a value of type from can go into to; Coerce then supplies the conversion. Integers
// of every width are accepted, narrowing included. Kinds not listed, such as records, pass only
// the identity test at the top, so two record types with equal fields remain different.
bool Checker::Assignable(const Type* from, const Type* to) const {
    if (from == to) {
        return true;
    }
    switch (to->kind) {
        case TypeKind::Int:
            return from->kind == TypeKind::Int;
        case TypeKind::Bool:
            return from->kind == TypeKind::Bool;
        case TypeKind::Char:
            return from->kind == TypeKind::Char;
        case TypeKind::Enum:
            return from->kind == TypeKind::Enum && Root(from) == Root(to);
        case TypeKind::Real:
            return from->kind == TypeKind::Real || from->kind == TypeKind::Int;
        case TypeKind::String:
        case TypeKind::ShortString:
            return IsStringLike(from);
        case TypeKind::Set:
            if (from->kind != TypeKind::Set) {
                return false;
            }
            // SetConstructor leaves the element type null for [] when it gets no hint, and such a
            // set fits every set type.
            if (from->base == nullptr || to->base == nullptr) {
                return true;
            }
            // Sets over different integer subranges match, but enumerations must share the same
            // root, as comparing kinds alone would mix unrelated ones.
            return Root(from->base)->kind == Root(to->base)->kind &&
                   (Root(from->base)->kind != TypeKind::Enum || Root(from->base) == Root(to->base));
        case TypeKind::Class:
            return from->kind == TypeKind::Nil ||
                   (from->kind == TypeKind::Class && from->cls->IsA(to->cls));
        case TypeKind::DynArray:
            return from->kind == TypeKind::Nil ||
                   (from->kind == TypeKind::DynArray && from->base == to->base);
        case TypeKind::StaticArray:
            // The lower bound counts as well as the length: an array of 1..3 does not fit one of
            // 0..2, though both hold three elements.
            return from->kind == TypeKind::StaticArray && from->count == to->count &&
                   from->lo == to->lo && from->base == to->base;
        default:
            return false;
    }
}

// Returns e itself when its values already fit, otherwise a new node that owns e and converts on
// evaluation. A null target means that any type will do.
ExprP Checker::Coerce(ExprP e, const Type* target, int line, const char* what) {
    if (target == nullptr) {
        return e;
    }
    const Type* from = e->type;
    if (!Assignable(from, target)) {
        Fail(line, std::string(what != nullptr ? what : "Incompatible types") + ": got \"" +
                       TypeName(from) + "\" expected \"" + TypeName(target) + "\"");
    }
    ExprP out;
    if (target->kind == TypeKind::Int && from->kind == TypeKind::Int) {
        // A source range inside the target's needs no work, so an unsigned 8-bit value passed to
        // an Integer keeps its own type. Other cases go through WrapOrdinal.
        if (from->lo >= target->lo && from->hi <= target->hi) {
            return e;
        }
        Expr* a = e.get();
        out = MakeInt(target, line, [a, target](Ctx& c, Frame& f) {
            return WrapOrdinal(target, a->EvalInt(c, f));
        });
    } else if (target->kind == TypeKind::Real && from->kind == TypeKind::Int) {
        Expr* a = e.get();
        out = MakeReal(tDouble, line,
                       [a](Ctx& c, Frame& f) { return static_cast<double>(a->EvalInt(c, f)); });
    } else if ((target->kind == TypeKind::String || target->kind == TypeKind::ShortString) &&
               from->kind == TypeKind::Char) {
        Expr* a = e.get();
        out = MakeExpr(tString, line, [a](Ctx& c, Frame& f) {
            return MakeStr(std::u16string(1, static_cast<char16_t>(a->EvalInt(c, f))));
        });
    } else if (target->kind == TypeKind::ShortString && from != target &&
               !(from->kind == TypeKind::ShortString && from->maxLen <= target->maxLen)) {
        Expr* a = e.get();
        const auto maxLen = static_cast<std::size_t>(target->maxLen);
        out = MakeExpr(target, line, [a, maxLen](Ctx& c, Frame& f) {
            Value v = a->Eval(c, f);
            // With maxLen 3, 'abcde' becomes 'abc', while a shorter string passes unchanged. A
            // ShortString source whose maxLen is no greater than the target's does not get this
            // node at all.
            if (StrOf(v).size() > maxLen) {
                return MakeStr(StrOf(v).substr(0, maxLen));
            }
            return v;
        });
    } else {
        return e;
    }
    // The flag is read before e moves. Moving the owner leaves the child at its address, so the
    // raw pointer in the lambda stays valid.
    const bool constant = e->constant;
    out->owned.push_back(std::move(e));
    out->constant = constant;
    if (constant) {
        // A constant reads no variables, so an empty frame and a context with only the runtime set
        // are enough to evaluate it now. The resulting Constant replaces the converting node.
        Ctx dummy;
        dummy.rt = &out_.runtime;
        Frame frame;
        return Constant(out->type, out->Eval(dummy, frame), line);
    }
    return out;
}

// Brackets alone do not say whether they mean a set or an array, so the target decides. For a set
// its element type is passed down, and [1, 2] takes that over instead of deriving one from its
// first element.
ExprP Checker::CheckAs(Node& node, const Type* target, const char* what) {
    if (target != nullptr && node.kind == NK::SetCons && target->kind == TypeKind::Set) {
        return Coerce(SetConstructor(node, target->base), target, node.line, what);
    }
    if (target != nullptr && node.kind == NK::SetCons && target->kind == TypeKind::DynArray) {
        return OpenArray(node, target);
    }
    return Coerce(Check(node), target, node.line, what);
}

// Chooses the node by where the variable lives relative to the routine being checked. Indirect
// symbols are tested first, whatever their level, so they never become a plain slot access. A
// routine at level 3 reading a variable of level 1 gets an OuterVar with a distance of 2.
ExprP Checker::VarExpr(const Symbol& sym, int line) {
    ExprP e;
    const int current = func_ != nullptr ? func_->level : 0;
    if (sym.indirect) {
        auto v = std::make_unique<IndirectVar>();
        v->level = sym.level;
        v->up = current - sym.level;
        v->slot = sym.slot;
        e = std::move(v);
    } else if (sym.level == 0) {
        auto v = std::make_unique<GlobalVar>();
        v->slot = sym.slot;
        e = std::move(v);
    } else if (sym.level == current) {
        auto v = std::make_unique<LocalVar>();
        v->slot = sym.slot;
        e = std::move(v);
    } else {
        auto v = std::make_unique<OuterVar>();
        v->up = current - sym.level;
        v->slot = sym.slot;
        e = std::move(v);
    }
    e->type = sym.type;
    e->line = line;
    e->assignable = true;
    e->addressable = true;
    return e;
}

ExprP Checker::FieldOf(ExprP base, const FieldInfo& field, int line) {
    auto e = std::make_unique<FieldExpr>();
    e->type = field.type;
    e->line = line;
    e->index = field.index;
    // Both flags come from the base and must be read before it is moved. A base that can only be
    // assigned as a whole still makes its fields assignable, because FieldExpr::Store writes the
    // record back.
    e->addressable = base->addressable;
    e->assignable = base->assignable || base->addressable;
    e->base = Own(*e, std::move(base));
    return e;
}

ExprP Checker::ObjectField(ExprP object, const FieldInfo& field, int line) {
    auto e = std::make_unique<ObjectFieldExpr>();
    e->type = field.type;
    e->line = line;
    e->index = field.index;
    // The field lives in the object and not in the expression that yields it, so it has an address
    // even if the object is a function result.
    e->addressable = true;
    e->assignable = true;
    e->object = Own(*e, std::move(object));
    return e;
}

ExprP Checker::PropertyAccess(ExprP object, PropertyInfo* prop, std::vector<ExprP> index,
                              int line) {
    auto e = std::make_unique<PropExpr>();
    e->type = prop->type;
    e->line = line;
    e->prop = prop;
    e->assignable = prop->setter != nullptr || prop->writeField >= 0;
    e->object = Own(*e, std::move(object));
    for (ExprP& i : index) {
        e->index.push_back(Own(*e, std::move(i)));
    }
    if (prop->getter == nullptr && prop->readField < 0) {
        // write-only: reading fails at compile time in Finish()
    }
    return e;
}

// Applies the index values from position first on, each to the result of the one before, so a[i,
// j] builds the same nesting as a[i][j].
ExprP Checker::IndexOf(ExprP base, Node& node, std::size_t first) {
    for (std::size_t k = first; k < node.kids.size(); ++k) {
        Node& indexNode = *node.kids[k];
        const Type* t = base->type;
        if (t->kind == TypeKind::Class) {
            const ClassInfo* cls = t->cls;
            if (cls->defaultProperty == nullptr) {
                Fail(node.line, "Class \"" + cls->name + "\" has no default property");
            }
            PropertyInfo* prop = cls->defaultProperty;
            std::vector<ExprP> index;
            for (std::size_t j = 0; j < prop->indexParams.size(); ++j) {
                if (k + j >= node.kids.size()) {
                    Fail(node.line, "Not enough index values");
                }
                index.push_back(CheckAs(*node.kids[k + j], prop->indexParams[j].type));
            }
            // The property has used up its index values, and the loop itself steps over the last.
            // With two parameters and k at 1 this leaves k at 2, and the next round starts at 3.
            k += prop->indexParams.size() - 1;
            base = PropertyAccess(std::move(base), prop, std::move(index), node.line);
            continue;
        }
        if (t->kind == TypeKind::String || t->kind == TypeKind::ShortString) {
            auto e = std::make_unique<StrIndexExpr>();
            e->type = tChar;
            e->line = node.line;
            e->assignable = base->assignable || base->addressable;
            e->index = Own(*e, CheckAs(indexNode, tInt64));
            e->base = Own(*e, std::move(base));
            base = std::move(e);
            continue;
        }
        if (t->kind == TypeKind::StaticArray || t->kind == TypeKind::DynArray) {
            auto e = std::make_unique<ArrayIndexExpr>();
            e->type = t->base;
            e->line = node.line;
            e->dynamic = t->kind == TypeKind::DynArray;
            e->low = t->kind == TypeKind::StaticArray ? t->lo : 0;
            // Elements of a dynamic array are addressable even if the array expression is a
            // temporary, as a write changes the data behind the handle. Elements of a static array
            // are only as addressable as the array itself.
            e->addressable = e->dynamic || base->addressable;
            e->assignable = e->addressable || base->assignable;
            ExprP index = Check(indexNode);
            if (t->kind == TypeKind::StaticArray) {
                index = Coerce(std::move(index), t->index, indexNode.line);
            } else {
                index = Coerce(std::move(index), tInt64, indexNode.line);
            }
            e->index = Own(*e, std::move(index));
            e->base = Own(*e, std::move(base));
            base = std::move(e);
            continue;
        }
        Fail(node.line, "Array type required");
    }
    return base;
}

// Resolves a node to a Des without forcing a value. The member, index and call cases depend on
// this: a routine turned into a value too early would be called without its arguments.
Des Checker::Designate(Node& node) {
    Des des;
    des.line = node.line;
    switch (node.kind) {
        case NK::Name: {
            des.name = node.name;
            // inner scopes first: locals, "with" subjects, the members of Self, then globals
            for (std::size_t k = scopes_.size(); k-- > 0;) {
                Scope& scope = scopes_[k];
                if (scope.kind == Scope::Names) {
                    const auto found = scope.names.find(node.upper);
                    if (found == scope.names.end()) {
                        continue;
                    }
                    Symbol& sym = found->second;
                    sym.used = true;
                    switch (sym.kind) {
                        case Symbol::Const:
                            des.expr = Constant(sym.type, sym.value, node.line);
                            return des;
                        case Symbol::TypeName:
                            des.kind = Des::TypeRef;
                            des.typeRef = sym.type;
                            return des;
                        case Symbol::Var:
                            des.expr = VarExpr(sym, node.line);
                            return des;
                        case Symbol::Routines:
                            des.kind = Des::Routines;
                            des.routines = sym.routines;
                            return des;
                        case Symbol::Builtin:
                            des.kind = Des::Builtin;
                            des.builtin = sym.id;
                            return des;
                        case Symbol::HostVar: {
                            // The node keeps the address of the slot or of its storage, so the
                            // elements of hostVars must stay in place as long as the node is in
                            // use.
                            HostVarSlot* slot = &out_.hostVars[static_cast<std::size_t>(sym.id)];
                            if (slot->HeldInStorage()) {
                                auto e = std::make_unique<HostStorageVar>();
                                e->storage = &slot->storage;
                                e->addressable = true;
                                des.expr = std::move(e);
                            } else {
                                auto e = std::make_unique<HostVarExpr>();
                                e->slot = slot;
                                des.expr = std::move(e);
                            }
                            des.expr->type = sym.type;
                            des.expr->line = node.line;
                            des.expr->assignable = true;
                            return des;
                        }
                        case Symbol::Unit:
                            des.kind = Des::Unit;
                            return des;
                    }
                }
                const Type* subject = scope.kind == Scope::With ? scope.withType : nullptr;
                ClassInfo* cls = scope.kind == Scope::Self ? scope.cls
                                 : subject != nullptr && subject->kind == TypeKind::Class
                                     ? subject->cls
                                     : nullptr;
                // Yields the object or record whose members the scope exposes. A "with" subject is
                // read like a variable: a temporary symbol carries the scope's level and slot to
                // VarExpr.
                auto subjectExpr = [&]() -> ExprP {
                    if (scope.kind == Scope::Self) {
                        const Symbol* self = Lookup("SELF");
                        return VarExpr(*self, node.line);
                    }
                    Symbol sym;
                    sym.kind = Symbol::Var;
                    sym.type = scope.withType;
                    sym.level = scope.level;
                    sym.slot = scope.slot;
                    sym.indirect = scope.indirect;
                    return VarExpr(sym, node.line);
                };
                if (subject != nullptr && subject->kind == TypeKind::Record) {
                    for (const FieldInfo& field : subject->fields) {
                        if (field.upper == node.upper) {
                            des.expr = FieldOf(subjectExpr(), field, node.line);
                            return des;
                        }
                    }
                    continue;
                }
                if (cls != nullptr) {
                    Des base;
                    base.expr = subjectExpr();
                    base.line = node.line;
                    // Member fails on an unknown name, so the name is probed here first; a miss
                    // must go on to the outer scopes instead of ending the search. The probe has
                    // to accept the same names as Member, FREE included.
                    bool found = false;
                    for (const ClassInfo* c = cls; c != nullptr && !found; c = c->parent) {
                        found = c->methods.count(node.upper) != 0 ||
                                c->properties.count(node.upper) != 0;
                    }
                    for (const FieldInfo& field : cls->fields) {
                        found = found || field.upper == node.upper;
                    }
                    found = found || node.upper == "FREE";
                    if (found) {
                        return Member(std::move(base), node);
                    }
                }
            }
            Fail(node.line, "Identifier not found \"" + node.name + "\"");
        }
        case NK::Member: {
            Des base = Designate(*node.kids[0]);
            return Member(std::move(base), node);
        }
        case NK::Index: {
            Des base = Designate(*node.kids[0]);
            // An indexed property must be caught before Finish, which refuses it without index
            // values. Values beyond the property's own parameters index its result: with one
            // parameter, P[a, b] passes a to the property and applies b to what comes back.
            if (base.kind == Des::Property && !base.prop->indexParams.empty()) {
                PropertyInfo* prop = base.prop;
                if (node.kids.size() - 1 < prop->indexParams.size()) {
                    Fail(node.line, "Not enough index values");
                }
                std::vector<ExprP> index;
                for (std::size_t j = 0; j < prop->indexParams.size(); ++j) {
                    index.push_back(CheckAs(*node.kids[1 + j], prop->indexParams[j].type));
                }
                ExprP e = PropertyAccess(std::move(base.expr), prop, std::move(index), node.line);
                if (node.kids.size() - 1 > prop->indexParams.size()) {
                    e = IndexOf(std::move(e), node, 1 + prop->indexParams.size());
                }
                des.expr = std::move(e);
                return des;
            }
            des.expr = IndexOf(Finish(std::move(base), node.line), node, 1);
            return des;
        }
        case NK::Call: {
            Des callee = Designate(*node.kids[0]);
            switch (callee.kind) {
                case Des::Routines:
                    des.expr = MakeCall(callee, &node, node.line, false);
                    return des;
                case Des::Builtin:
                    des.expr = CallBuiltin(callee.builtin, &node, node.line, false);
                    return des;
                case Des::TypeRef:
                    if (node.kids.size() != 2) {
                        Fail(node.line, "A type cast takes one value");
                    }
                    des.expr = Cast(callee.typeRef, *node.kids[1], node.line);
                    return des;
                default:
                    Fail(node.line, "Illegal expression: not a routine");
            }
        }
        case NK::Inherited: {
            RoutineInfo* current = func_ != nullptr ? func_->routine : nullptr;
            if (current == nullptr || current->owner == nullptr) {
                Fail(node.line, "\"inherited\" outside a method");
            }
            // The flag tells whether a name follows "inherited"; without one, the current method's
            // own name is used. The search starts at the parent, so the owner's own methods are
            // passed over.
            const std::string name = node.flag ? node.upper : current->upper;
            ClassInfo* parent = current->owner->parent;
            for (ClassInfo* c = parent; c != nullptr; c = c->parent) {
                const auto it = c->methods.find(name);
                if (it != c->methods.end()) {
                    des.kind = Des::Routines;
                    des.routines = it->second;
                    des.inherited = true;
                    des.expr = VarExpr(*Lookup("SELF"), node.line);
                    if (!node.flag) {
                        // "inherited;" passes this method's own parameters on
                        des.name = "*";
                    }
                    return des;
                }
            }
            // A bare "inherited" without an ancestor method is accepted and becomes a void
            // constant that does nothing, while a named one is an error.
            if (!node.flag) {
                des.kind = Des::Value;
                des.expr = Constant(tVoid, Value(), node.line);
                return des;
            }
            Fail(node.line, "Method \"" + node.name + "\" not found in an ancestor");
        }
        // Literals and operators belong to Check, which in turn sends the node kinds of this
        // switch here. A new node kind needs a case in one of the two, or they would call each
        // other until the stack check stops them.
        default:
            des.expr = Check(node);
            return des;
    }
}

// Applies the name in node to what stands before the dot. A unit leads to an ordinary lookup and a
// type to its methods; anything else is first made a value by Finish, so a function before the dot
// is called.
Des Checker::Member(Des base, Node& node) {
    Des des;
    des.line = node.line;
    des.name = node.name;
    if (base.kind == Des::Unit) {
        // Qualified names: look the name up as if unqualified.
        for (auto& scope : scopes_) {
            if (scope.kind == Scope::Names && scope.names.count(node.upper) != 0) {
                Node plain;
                plain.kind = NK::Name;
                plain.line = node.line;
                plain.name = node.name;
                plain.upper = node.upper;
                return Designate(plain);
            }
        }
        Fail(node.line, "Identifier not found \"" + node.name + "\"");
    }
    if (base.kind == Des::TypeRef) {
        const Type* t = base.typeRef;
        if (t->kind != TypeKind::Class) {
            Fail(node.line, "Illegal qualifier");
        }
        // classRef stays the class that was written even when an ancestor declares the method, so
        // an inherited constructor creates an object of the named class.
        for (const ClassInfo* c = t->cls; c != nullptr; c = c->parent) {
            const auto it = c->methods.find(node.upper);
            if (it != c->methods.end()) {
                des.kind = Des::Routines;
                des.routines = it->second;
                des.viaClassRef = true;
                des.classRef = t->cls;
                return des;
            }
        }
        Fail(node.line, "Identifier idents no member \"" + node.name + "\"");
    }
    ExprP object = Finish(std::move(base), node.line);
    const Type* t = object->type;
    if (t->kind == TypeKind::Record) {
        for (const FieldInfo& field : t->fields) {
            if (field.upper == node.upper) {
                des.expr = FieldOf(std::move(object), field, node.line);
                return des;
            }
        }
        Fail(node.line, "Identifier idents no member \"" + node.name + "\"");
    }
    if (t->kind != TypeKind::Class) {
        Fail(node.line, "Illegal qualifier");
    }
    ClassInfo* cls = t->cls;
    for (const FieldInfo& field : cls->fields) {
        if (field.upper == node.upper) {
            des.expr = ObjectField(std::move(object), field, node.line);
            return des;
        }
    }
    // Properties and methods are searched upwards through the parents, unlike fields, which are
    // taken from the class alone. The nearest class wins, and within one class a property comes
    // before a method.
    for (ClassInfo* c = cls; c != nullptr; c = c->parent) {
        const auto prop = c->properties.find(node.upper);
        if (prop != c->properties.end()) {
            des.kind = Des::Property;
            des.prop = &prop->second;
            des.expr = std::move(object);
            return des;
        }
        const auto it = c->methods.find(node.upper);
        if (it != c->methods.end()) {
            des.kind = Des::Routines;
            des.routines = it->second;
            des.expr = std::move(object);
            return des;
        }
    }
    // This comes last, so a member of that name declared in a class takes precedence. Builtin -1
    // marks the case for Finish, and the object travels in expr.
    if (node.upper == "FREE") {
        des.kind = Des::Builtin;
        des.builtin = -1;
        des.expr = std::move(object);
        return des;
    }
    Fail(node.line, "Identifier idents no member \"" + node.name + "\"");
}

// Turns a Des into a value expression. This is where a routine name without arguments becomes a
// call: MakeCall gets a null node, so each parameter needs a default.
ExprP Checker::Finish(Des des, int line) {
    switch (des.kind) {
        case Des::Value:
            return std::move(des.expr);
        case Des::Routines:
            return MakeCall(des, nullptr, line, false);
        case Des::Builtin:
            if (des.builtin < 0) {
                Fail(line, "\"Free\" has no value");
            }
            return CallBuiltin(des.builtin, nullptr, line, false);
        case Des::Property:
            if (!des.prop->indexParams.empty()) {
                Fail(line, "Index expected for property \"" + des.prop->name + "\"");
            }
            if (des.prop->getter == nullptr && des.prop->readField < 0) {
                Fail(line, "Property \"" + des.prop->name + "\" cannot be read");
            }
            return PropertyAccess(std::move(des.expr), des.prop, {}, line);
        case Des::TypeRef:
            Fail(line, "Type identifier \"" + des.name + "\" used as a value");
        case Des::Unit:
            Fail(line, "Unit name used as a value");
    }
    Fail(line, "Illegal expression");
}

ExprP Checker::Check(Node& node) {
    // Every nested expression uses more of the native stack, so input nested too deeply is refused
    // before the stack runs out.
    if (StackExhausted(stackFloor_)) {
        Fail(node.line, "nesting too deep");
    }
    switch (node.kind) {
        case NK::IntLit: {
            const auto v = static_cast<std::int64_t>(node.ival);
            return Constant(v >= INT32_MIN && v <= INT32_MAX ? tInteger : tInt64, Value::Int(v),
                            node.line);
        }
        case NK::RealLit:
            return Constant(tDouble, Value::Real(node.rval), node.line);
        case NK::StrLit:
            // A literal of one character is a Char, while '' and 'ab' are strings. Coerce turns
            // the Char into a string where one is wanted.
            if (node.str.size() == 1) {
                return Constant(tChar, Value::Int(node.str[0]), node.line);
            }
            return Constant(tString, MakeStr(node.str), node.line);
        case NK::Nil:
            return Constant(tNil, Value(), node.line);
        case NK::Unary:
            return Unary(node);
        case NK::Binary:
            return Binary(node);
        case NK::SetCons:
            return SetConstructor(node, nullptr);
        case NK::Range:
            Fail(node.line, "Range not allowed here");
        case NK::AddrOf:
        case NK::Deref:
            Fail(node.line, "Pointers are not supported");
        default:
            break;
    }
    ExprP e = Finish(Designate(node), node.line);
    // Finish lets procedure calls through, so the missing value is caught here. A bare "inherited"
    // that found no ancestor method also ends here when used as a value.
    if (e->type == tVoid) {
        Fail(node.line, "Illegal expression: a procedure has no value");
    }
    return e;
}

// Only the ordinal branch fills out; the other branches return directly or fail, so the folding at
// the end deals with ordinals alone.
ExprP Checker::Cast(const Type* target, Node& arg, int line) {
    ExprP e = Check(arg);
    const Type* from = e->type;
    Expr* a = e.get();
    ExprP out;
    if (target->IsOrdinal() && from->IsOrdinal()) {
        out = MakeInt(target, line, [a, target](Ctx& c, Frame& f) {
            return WrapOrdinal(target, a->EvalInt(c, f));
        });
    } else if (target->kind == TypeKind::Real && IsNumeric(from)) {
        return Coerce(std::move(e), tDouble, line);
    } else if ((target->kind == TypeKind::String || target->kind == TypeKind::ShortString) &&
               IsStringLike(from)) {
        return Coerce(std::move(e), target, line);
    } else if (target->kind == TypeKind::Class &&
               (from->kind == TypeKind::Class || from->kind == TypeKind::Nil)) {
        // The node stays the same and only the type that the checker sees changes, so later member
        // lookups use the target class.
        e->type = target;
        return e;
    } else if (target == from) {
        return e;
    } else {
        Fail(line,
             "Invalid type cast from \"" + TypeName(from) + "\" to \"" + TypeName(target) + "\"");
    }
    out->constant = e->constant;
    out->owned.push_back(std::move(e));
    if (out->constant) {
        Ctx dummy;
        dummy.rt = &out_.runtime;
        Frame frame;
        return Constant(target, out->Eval(dummy, frame), line);
    }
    return out;
}

// Checks all elements, then builds one node that fills a bit set. Without a hint the first element
// fixes the element type, taken at its root so that a subrange does not narrow the set. Later
// elements must only agree in kind; Assignable compares enumerations more closely.
ExprP Checker::SetConstructor(Node& node, const Type* elementHint) {
    struct Part {
        ExprP low, high;
    };
    std::vector<Part> parts;
    const Type* element = elementHint;
    bool constant = true;
    for (auto& kid : node.kids) {
        Part part;
        if (kid->kind == NK::Range) {
            part.low = Check(*kid->kids[0]);
            part.high = Check(*kid->kids[1]);
        } else {
            part.low = Check(*kid);
        }
        for (ExprP* e : {&part.low, &part.high}) {
            if (!*e) {
                continue;
            }
            if (!(*e)->type->IsOrdinal()) {
                Fail(kid->line, "Ordinal expression expected in a set");
            }
            if (element == nullptr) {
                element = Root((*e)->type);
            } else if (Root((*e)->type)->kind != Root(element)->kind) {
                Fail(kid->line, "Incompatible set elements: got \"" + TypeName((*e)->type) +
                                    "\" expected \"" + TypeName(element) + "\"");
            }
            constant = constant && (*e)->constant;
        }
        parts.push_back(std::move(part));
    }
    Type* t = NewType(TypeKind::Set, "set");
    t->base = element;
    auto build = [](Ctx& c, Frame& f, std::vector<std::pair<Expr*, Expr*>>& ps) {
        std::bitset<256> bits;
        for (auto& [lo, hi] : ps) {
            const std::int64_t a = lo->EvalInt(c, f);
            const std::int64_t b = hi != nullptr ? hi->EvalInt(c, f) : a;
            // Values are clipped to 0..255, the room of the bit set: 250..300 sets 250 to 255, and
            // 5..3 sets nothing. The limit of 256 also ends the loop early when the upper bound is
            // huge.
            for (std::int64_t v = std::max<std::int64_t>(a, 0); v <= b && v < 256; ++v) {
                bits.set(static_cast<std::size_t>(v));
            }
        }
        return MakeSet(bits);
    };
    std::vector<std::pair<Expr*, Expr*>> raw;
    std::vector<ExprP> owned;
    for (Part& part : parts) {
        // The raw pointers must be taken before the parts move into owned, which leaves the parts
        // null but the expressions where they are.
        raw.emplace_back(part.low.get(), part.high.get());
        owned.push_back(std::move(part.low));
        if (part.high) {
            owned.push_back(std::move(part.high));
        }
    }
    auto e =
        MakeExpr(t, node.line, [raw, build](Ctx& c, Frame& f) mutable { return build(c, f, raw); });
    for (ExprP& o : owned) {
        e->owned.push_back(std::move(o));
    }
    // constant starts out true, so an empty constructor is folded too.
    if (constant) {
        Ctx dummy;
        dummy.rt = &out_.runtime;
        Frame frame;
        return Constant(t, e->Eval(dummy, frame), node.line);
    }
    return e;
}

ExprP Checker::ArrayOfConst(Node& node) {
    if (node.kind != NK::SetCons) {
        ExprP e = Check(node);
        if (e->type->kind == TypeKind::ArrayOfConst) {
            return e;
        }
        Fail(node.line, "An array of values in brackets expected");
    }
    std::vector<std::pair<int, Expr*>> items;
    std::vector<ExprP> owned;
    for (auto& kid : node.kids) {
        if (kid->kind == NK::Range) {
            Fail(kid->line, "Range not allowed here");
        }
        ExprP e = Check(*kid);
        // The tag tells a reader how to take the value stored after it, as one list can mix types.
        // Enumerations share tag 0 with integers, and nil shares tag 5 with objects.
        int tag;
        switch (e->type->kind) {
            case TypeKind::Int:
            case TypeKind::Enum:
                tag = 0;
                break;
            case TypeKind::Real:
                tag = 1;
                break;
            case TypeKind::String:
            case TypeKind::ShortString:
                tag = 2;
                break;
            case TypeKind::Char:
                tag = 3;
                break;
            case TypeKind::Bool:
                tag = 4;
                break;
            case TypeKind::Class:
            case TypeKind::Nil:
                tag = 5;
                break;
            default:
                Fail(kid->line, "Illegal type in an array of const");
        }
        items.emplace_back(tag, e.get());
        owned.push_back(std::move(e));
    }
    auto e = MakeExpr(tArrayOfConst, node.line, [items](Ctx& c, Frame& f) {
        auto data = std::make_shared<ArrayData>();
        // Each element takes two entries, first the tag and then the value: ['ab', 7] becomes 2,
        // 'ab', 0, 7. Counted from 0, element n has its tag at 2n and its value at 2n + 1.
        data->items.reserve(items.size() * 2);
        for (const auto& [tag, item] : items) {
            data->items.push_back(Value::Int(tag));
            data->items.push_back(item->Eval(c, f));
        }
        CountPayload(*data);
        Value v;
        v.h = std::move(data);
        return v;
    });
    for (ExprP& o : owned) {
        e->owned.push_back(std::move(o));
    }
    return e;
}

// Makes a dynamic array from a bracketed list, or from a static array with the same element type.
// Other expressions must already be assignable to arrayType.
ExprP Checker::OpenArray(Node& node, const Type* arrayType) {
    if (node.kind != NK::SetCons) {
        ExprP e = Check(node);
        if (e->type->kind == TypeKind::StaticArray && e->type->base == arrayType->base) {
            Expr* a = e.get();
            auto out = MakeExpr(arrayType, node.line, [a](Ctx& c, Frame& f) {
                return CopyValue(nullptr, CopyValue(a->type, a->Eval(c, f)));
            });
            out->owned.push_back(std::move(e));
            return out;
        }
        return Coerce(std::move(e), arrayType, node.line);
    }
    std::vector<Expr*> items;
    std::vector<ExprP> owned;
    for (auto& kid : node.kids) {
        if (kid->kind == NK::Range) {
            Fail(kid->line, "Range not allowed here");
        }
        ExprP e = CheckAs(*kid, arrayType->base);
        items.push_back(e.get());
        owned.push_back(std::move(e));
    }
    const Type* elementType = arrayType->base;
    auto e = MakeExpr(arrayType, node.line, [items, elementType, arrayType](Ctx& c, Frame& f) {
        Value v;
        // An empty list gives an empty Value without array data, the same value that the nil
        // literal has.
        if (items.empty()) {
            return v;
        }
        auto data = NewArrayData(arrayType);
        for (Expr* item : items) {
            // NewArrayData settles from the array type whether elements are kept as plain scalars
            // or as Values. Values are copied, so a record in the new array is not shared with the
            // variable it came from.
            if (data->unboxed) {
                data->scalars.push_back(Scalar{item->Eval(c, f).i});
            } else {
                data->items.push_back(CopyValue(elementType, item->Eval(c, f)));
            }
        }
        CountPayload(*data);
        v.h = std::move(data);
        return v;
    });
    for (ExprP& o : owned) {
        e->owned.push_back(std::move(o));
    }
    return e;
}

ExprP Checker::Unary(Node& node) {
    ExprP a = Check(*node.kids[0]);
    const Type* t = a->type;
    Expr* x = a.get();
    ExprP out;
    if (node.op == Tok::Not) {
        if (t->kind == TypeKind::Bool) {
            out = MakeInt(tBoolean, node.line, [x](Ctx& c, Frame& f) {
                return static_cast<std::int64_t>(x->EvalInt(c, f) == 0);
            });
        } else if (t->kind == TypeKind::Int) {
            // Types below 32 bits keep their own type instead of growing to Integer: for an
            // unsigned 8-bit 5, ~5 is -6, and WrapOrdinal brings that back into the type.
            const Type* rt = IntResult(t, t);
            if (t->bits < 32) {
                rt = t;
            }
            out = MakeInt(rt, node.line,
                          [x, rt](Ctx& c, Frame& f) { return WrapOrdinal(rt, ~x->EvalInt(c, f)); });
        } else {
            Fail(node.line, "Operator \"not\" is not applicable to \"" + TypeName(t) + "\"");
        }
    } else if (node.op == Tok::Minus) {
        if (t->kind == TypeKind::Int) {
            // Pairing the operand with Integer makes the result signed: a negated 8-bit value is
            // an Integer, and a negated Cardinal is an Int64, which has room for -4294967295.
            const Type* rt = IntResult(t, tInteger);
            out = MakeInt(rt, node.line, [x, rt](Ctx& c, Frame& f) {
                return WrapOrdinal(rt, SubWrap(0, x->EvalInt(c, f)));
            });
        } else if (t->kind == TypeKind::Real) {
            out =
                MakeReal(tDouble, node.line, [x](Ctx& c, Frame& f) { return -x->EvalReal(c, f); });
        } else {
            Fail(node.line, "Operator \"-\" is not applicable to \"" + TypeName(t) + "\"");
        }
    } else {
        if (!IsNumeric(t)) {
            Fail(node.line, "Operator \"+\" is not applicable to \"" + TypeName(t) + "\"");
        }
        return a;
    }
    out->constant = a->constant;
    out->owned.push_back(std::move(a));
    if (out->constant) {
        Ctx dummy;
        dummy.rt = &out_.runtime;
        Frame frame;
        // Evaluating now may raise a script exception while no script is running to catch it, so
        // its message is reported as a compile error at this node.
        try {
            return Constant(out->type, out->Eval(dummy, frame), node.line);
        } catch (const ScriptThrow& error) {
            Fail(node.line, Utf16ToUtf8(ExceptionMessage(error.object)));
        }
    }
    return out;
}

}  // namespace corvane::script
