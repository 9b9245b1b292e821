#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/ast.h"
#include "script/program.h"
#include "script/runtime.h"

namespace corvane::script {

// One registration of the host, replayed in order at each compilation.
struct HostReg {
    enum Kind { Class, Method, Property, Published, Type, Routine, Formatted, Variable } kind;
    std::string name;       // class name, routine name (Formatted), variable name
    std::string className;  // members: the class; Class: the parent
    std::shared_ptr<RoutineDecl> header;
    PropertyDecl property;
    TypeDecl typeDecl;
    std::shared_ptr<TypeNode> type;  // Variable, Published
    HostFunction fn;
    HostFunction fn2;  // Published: the setter
};

// A variable of the host: bound to host storage through get/set, or kept by the run.
struct HostVarSlot {
    std::string name;
    const Type* type = nullptr;
    Value storage;
    std::function<Value()> get;
    std::function<void(const Value&)> set;
    bool loaded = false;  // a bound record or array held in `storage` by the running script

    // Records and arrays live in `storage` while the script runs, so that writes to their
    // fields and elements keep; a binding fills it when the run starts (get) and takes it
    // back when the run ends (set). Other types go through the binding at every use.
    bool HeldInStorage() const {
        return type->IsValueAggregate() || type->kind == TypeKind::DynArray;
    }
};

struct Diagnostic {
    int line = 0;
    std::string message;
};

struct CompiledProgram {
    std::vector<std::unique_ptr<Type>> types;
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<RoutineInfo>> routines;
    std::vector<std::unique_ptr<Stmt>> inits;  // initialised variables, in order
    StmtP main;
    int globalCount = 0;
    std::vector<std::pair<int, const Type*>> globalInits;
    std::vector<HostVarSlot> hostVars;
    std::map<std::string, std::vector<RoutineInfo*>> hostRoutines;  // upper-cased
    std::map<std::string, ClassInfo*> classByName;                  // upper-cased
    Runtime runtime;
};

// Resolves names and types and turns the syntax tree into executable nodes.
std::unique_ptr<CompiledProgram> CompileProgram(const ProgramAst& program,
                                                const std::vector<HostReg>& host,
                                                std::vector<Diagnostic>* errors,
                                                std::vector<Diagnostic>* warnings);

}  // namespace corvane::script
