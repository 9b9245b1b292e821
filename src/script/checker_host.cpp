/*
 * Turns a list of host registrations into the checker's own symbols, types, classes, routines and
 * variable slots. One lambda, declare, handles a single registration and signals trouble by a
 * thrown CompileFailure; the loops around it decide when each kind is tried and whether a failure
 * means a retry or a reported error. Results go into out_ and the current scope, so later
 * registrations resolve names against what earlier ones added. Classes and types must be in place
 * before members, routines and variables, and inherited default properties are settled last.
 */
#include "script/checker_internal.h"
#include "text/string_utils.h"

namespace corvane::script {

void Checker::ProcessHost(const std::vector<HostReg>& host) {
    std::size_t variables = 0;
    for (const HostReg& reg : host) {
        variables += reg.kind == HostReg::Variable ? 1 : 0;
    }
    // At most one slot is pushed per Variable registration, so with hostVars empty on entry this
    // capacity is enough, and the later push_back calls do not move slots already stored.
    out_.hostVars.reserve(variables);
    FuncState state;
    state.inits = &out_.globalInits;
    // func_ points at a local for the duration of the call, which is why it has to be reset to
    // null before returning. Initialisers recorded through this state land in out_.globalInits.
    func_ = &state;
    // Class names are upper-cased before lookup, so registrations may spell them in any ASCII
    // case. A name that resolves to some other kind of type is rejected here, before cls is read.
    auto findClass = [&](const std::string& name) {
        const Type* t = LookupType(AsciiUpper(name), 0);
        if (t->kind != TypeKind::Class) {
            Fail(0, "\"" + name + "\" is not a class");
        }
        return t->cls;
    };
    auto declare = [&](const HostReg& reg) {
        switch (reg.kind) {
            case HostReg::Class: {
                // For a Class registration className names the parent; for members it names the
                // owner. The parent is resolved before anything is pushed, so a class that is
                // still waiting for its parent leaves nothing behind and can be tried again.
                ClassInfo* parent = reg.className.empty() ? tObjectClass : findClass(reg.className);
                out_.classes.push_back(std::make_unique<ClassInfo>());
                ClassInfo* cls = out_.classes.back().get();
                cls->name = reg.name;
                cls->upper = AsciiUpper(reg.name);
                cls->isHost = true;
                cls->declared = true;
                cls->parent = parent;
                // Fields and vtable are copies taken now, not links to the parent, so later
                // changes to the parent's lists would not reach this class.
                cls->fields = parent->fields;
                cls->vtable = parent->vtable;
                cls->defaultProperty = parent->defaultProperty;
                Type* t = NewType(TypeKind::Class, reg.name);
                t->cls = cls;
                cls->type = t;
                out_.classByName[cls->upper] = cls;
                // IsA is asked about the new class itself, so parent must already be set.
                if (out_.runtime.exceptionBase != nullptr && cls->IsA(out_.runtime.exceptionBase)) {
                    out_.runtime.exceptionClasses[cls->upper] = cls;
                }
                Symbol sym;
                sym.kind = Symbol::TypeName;
                sym.type = t;
                Declare(reg.name, std::move(sym), 0);
                break;
            }
            case HostReg::Method: {
                ClassInfo* cls = findClass(reg.className);
                RoutineInfo* r = MakeRoutine(*reg.header, cls);
                r->isHost = true;
                r->host = reg.fn;
                r->defined = true;
                // Host methods take no vtable slot, so adding one after subclasses have copied the
                // vtable does not leave those copies out of date.
                r->isVirtual = false;
                r->vtIndex = -1;
                auto& list = cls->methods[r->upper];
                // Methods with the same upper-cased name collect in one list instead of replacing
                // each other.
                list.push_back(r);
                break;
            }
            case HostReg::Property: {
                ClassInfo* cls = findClass(reg.className);
                PropertyDecl decl = reg.property;
                PropertyInfo prop = MakeProperty(cls, decl);
                auto& slot = cls->properties[AsciiUpper(decl.name)];
                slot = std::move(prop);
                // The pointer must refer to the entry stored in the class, not to the local prop,
                // which has been moved from and dies with this block.
                if (slot.isDefault) {
                    cls->defaultProperty = &slot;
                }
                break;
            }
            case HostReg::Published: {
                ClassInfo* cls = findClass(reg.className);
                PropertyInfo prop;
                prop.name = reg.name;
                prop.type = ResolveType(*reg.type);
                // Accessors are built directly from the host callbacks: "Caption" with both gives
                // GetCaption, returning the property type, and SetCaption, taking one parameter
                // called Value. A missing callback leaves that accessor unset. Neither routine is
                // entered in cls->methods.
                if (reg.fn) {
                    out_.routines.push_back(std::make_unique<RoutineInfo>());
                    RoutineInfo* getter = out_.routines.back().get();
                    getter->name = "Get" + reg.name;
                    getter->upper = AsciiUpper(getter->name);
                    getter->result = prop.type;
                    getter->owner = cls;
                    getter->isHost = true;
                    getter->defined = true;
                    getter->host = reg.fn;
                    prop.getter = getter;
                }
                if (reg.fn2) {
                    out_.routines.push_back(std::make_unique<RoutineInfo>());
                    RoutineInfo* setter = out_.routines.back().get();
                    setter->name = "Set" + reg.name;
                    setter->upper = AsciiUpper(setter->name);
                    setter->owner = cls;
                    setter->isHost = true;
                    setter->defined = true;
                    setter->host = reg.fn2;
                    ParamInfo p;
                    p.name = "Value";
                    p.type = prop.type;
                    setter->params.push_back(p);
                    prop.setter = setter;
                }
                cls->properties[AsciiUpper(reg.name)] = std::move(prop);
                break;
            }
            case HostReg::Type: {
                TypeDecl decl = reg.typeDecl;
                // This failure does not depend on order, so such a registration fails in each
                // round and is reported once no other one makes progress.
                if (decl.type->kind == TK_::Class) {
                    Fail(0, "Register classes with RegisterClass");
                }
                const Type* t = ResolveType(*decl.type, decl.name);
                Symbol sym;
                sym.kind = Symbol::TypeName;
                sym.type = t;
                Declare(decl.name, std::move(sym), 0);
                break;
            }
            case HostReg::Routine:
            case HostReg::Formatted: {
                RoutineInfo* r;
                // A Formatted registration supplies only a name, so its routine is built by hand,
                // without a parameter list, and marked formatted. A Routine goes through its
                // parsed header.
                if (reg.kind == HostReg::Routine) {
                    r = MakeRoutine(*reg.header, nullptr);
                } else {
                    out_.routines.push_back(std::make_unique<RoutineInfo>());
                    r = out_.routines.back().get();
                    r->name = reg.name;
                    r->upper = AsciiUpper(reg.name);
                    r->formatted = true;
                }
                r->isHost = true;
                r->defined = true;
                r->host = reg.fn;
                r->level = 1;
                const auto found = scopes_.back().names.find(r->upper);
                if (found != scopes_.back().names.end() && found->second.kind == Symbol::Routines) {
                    found->second.routines.push_back(r);
                    // The whole set is marked again because the first routine was declared alone:
                    // when a second one with the same name arrives, both must carry the overload
                    // flag. A name held by another kind of symbol goes to Declare instead.
                    for (RoutineInfo* other : found->second.routines) {
                        other->overload = true;
                    }
                } else {
                    Symbol sym;
                    sym.kind = Symbol::Routines;
                    sym.routines.push_back(r);
                    Declare(r->name, std::move(sym), 0);
                }
                out_.hostRoutines[r->upper].push_back(r);
                break;
            }
            case HostReg::Variable: {
                // The type is resolved before the slot is pushed, so an unknown type adds no slot.
                const Type* t = ResolveType(*reg.type);
                HostVarSlot slot;
                slot.name = reg.name;
                slot.type = t;
                slot.storage = DefaultValue(t);
                out_.hostVars.push_back(std::move(slot));
                Symbol sym;
                sym.kind = Symbol::HostVar;
                sym.type = t;
                // The id is the index of the slot just pushed: the third variable makes the size 3
                // and gets id 2.
                sym.id = static_cast<int>(out_.hostVars.size()) - 1;
                Declare(reg.name, std::move(sym), 0);
                break;
            }
        }
    };
    auto report = [&](const HostReg& reg, const CompileFailure& failure) {
        // Registrations made from a header may have an empty name of their own, so the header's
        // name is used in the message.
        Error(0, "host declaration of \"" +
                     (reg.name.empty() && reg.header ? reg.header->name : reg.name) +
                     "\": " + failure.message);
    };
    // The order of registration does not matter. Classes and types go first, in rounds: one
    // that names a class or type registered after it waits for the next round, until a round
    // takes in none. Then members (methods before the properties that name them), routines
    // and variables, in the order they came.
    std::vector<const HostReg*> waiting;
    for (const HostReg& reg : host) {
        if (reg.kind == HostReg::Class || reg.kind == HostReg::Type) {
            waiting.push_back(&reg);
        }
    }
    while (!waiting.empty()) {
        std::vector<const HostReg*> later;
        // Runs parallel to later: failures[k] explains later[k]. Both start empty each round, so
        // errors from a round that made progress are dropped.
        std::vector<CompileFailure> failures;
        for (const HostReg* reg : waiting) {
            try {
                declare(*reg);
            } catch (const CompileFailure& failure) {
                later.push_back(reg);
                failures.push_back(failure);
            }
        }
        // No registration succeeded, so another round would fail the same way. With C deriving
        // from B and B from A, registered as C, B, A, the rounds leave 2, then 1, then 0 waiting.
        // If A is never registered, C and B both fail in the first round and are reported.
        if (later.size() == waiting.size()) {
            for (std::size_t k = 0; k < later.size(); ++k) {
                report(*later[k], failures[k]);
            }
            break;
        }
        waiting = std::move(later);
    }
    auto passOf = [](HostReg::Kind kind) {
        return kind == HostReg::Method || kind == HostReg::Published ? 0
               : kind == HostReg::Property                           ? 1
                                                                     : 2;
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (const HostReg& reg : host) {
            // passOf maps Class and Type to 2 as well, so without this test they would be declared
            // a second time in the last pass.
            if (reg.kind == HostReg::Class || reg.kind == HostReg::Type ||
                passOf(reg.kind) != pass) {
                continue;
            }
            try {
                declare(reg);
            } catch (const CompileFailure& failure) {
                // There is no retry here: the failure is reported and the remaining registrations
                // are still processed.
                report(reg, failure);
            }
        }
    }
    // A class took its parent's default property when it was declared, before the members.
    for (const auto& cls : out_.classes) {
        // A subclass is pushed only after its parent was found, so parents come first in
        // out_.classes and one sweep carries a default property down a whole chain. A class that
        // already has one keeps it.
        if (cls->isHost && cls->defaultProperty == nullptr && cls->parent != nullptr) {
            cls->defaultProperty = cls->parent->defaultProperty;
        }
    }
    func_ = nullptr;
}

}  // namespace corvane::script
