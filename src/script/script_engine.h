#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/cancel_token.h"
#include "script/host_call.h"
#include "script/value.h"

namespace corvane::script {

struct CompiledProgram;
struct HostReg;
struct HostVarSlot;

// A compile error or warning, with the text of the line it was found on.
struct ScriptMessage {
    int line = 0;
    std::string message;
    std::string sourceLine;
};

struct ScriptLimits {
    int maxCallDepth = 1000;
    std::size_t maxStringLength = std::size_t{1} << 28;  // UTF-16 code units
    std::size_t maxArrayLength = std::size_t{1} << 24;   // elements
    // All the strings, arrays, records, sets and objects of one run together.
    std::size_t maxMemoryBytes = std::size_t{256} << 20;
};

// The native stack to give a thread that compiles and runs scripts. However deep a script
// nests, the engine stops it with a compile error or EStackOverflow before the stack runs
// out; this size lets ScriptLimits::maxCallDepth, not the stack, be what stops recursion.
constexpr std::size_t kScriptStackSize = std::size_t{16} << 20;

struct RunResult {
    bool ok = true;          // the main block ended normally
    bool cancelled = false;  // stopped by the cancel token
    std::string exceptionClass;
    std::string message;
    int line = 0;
};

// Compiles and runs one Pascal program against what the host registered. Register first,
// then add the module and compile, then bind, then run. Registration is kept across
// compilations; every Compile() starts from the registered declarations again.
class ScriptEngine {
  public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // ---- registration; each returns false with a message for a malformed declaration
    bool RegisterClass(const std::string& name, const std::string& parent, std::string* error);
    // "function Get(AURL: string): string; overload;"; the function may be bound later.
    bool RegisterMethod(const std::string& className, const std::string& header, HostFunction fn,
                        std::string* error);
    // "property Count: Integer read GetCount;" naming methods registered before.
    bool RegisterProperty(const std::string& className, const std::string& declaration,
                          std::string* error);
    // A property of the host object read and written through host functions (either may be
    // empty for a read-only or write-only property).
    bool RegisterPublishedProperty(const std::string& className, const std::string& name,
                                   const std::string& typeName, HostFunction getter,
                                   HostFunction setter, std::string* error);
    // "TLink = record ... end", "TPatchLinks = array of TLink", "TFlags = set of 0..1".
    bool RegisterType(const std::string& declaration, std::string* error);
    bool RegisterRoutine(const std::string& header, HostFunction fn, std::string* error);
    // A Write-style procedure: any number of arguments of the basic types, with ":width"
    // and ":width:decimals" (see HostCall::Width). The function sees one argument per call,
    // each before the next one is evaluated, and then a call without arguments that ends the
    // statement (where WriteLn ends its line).
    bool RegisterFormattedRoutine(const std::string& name, HostFunction fn, std::string* error);
    bool RegisterVariable(const std::string& name, const std::string& typeName, std::string* error);

    // ---- compiling
    // The engine holds one module, the last one added; its name is the caller's label and
    // appears in no message.
    void AddModule(const std::string& name, const std::string& source);
    bool Compile();
    const std::vector<ScriptMessage>& Errors() const { return errors_; }
    const std::vector<ScriptMessage>& Warnings() const { return warnings_; }

    // ---- binding, after a successful Compile()
    bool BindRoutine(const std::string& name,
                     const HostFunction& fn);  // every overload of the name
    bool BindMethod(const std::string& className, const std::string& name, const HostFunction& fn);
    // A shared variable: the script reads and writes the host's own storage.
    bool BindVariable(const std::string& name, std::int32_t* storage);
    bool BindVariable(const std::string& name, std::int64_t* storage);
    bool BindVariable(const std::string& name, bool* storage);
    bool BindVariable(const std::string& name, double* storage);
    bool BindVariable(const std::string& name, std::string* storage);  // UTF-8
    bool BindVariable(const std::string& name, std::function<Value()> get,
                      std::function<void(const Value&)> set);
    // Storage of the run (an unbound variable): read back after the run or set before it.
    bool GetVariable(const std::string& name, Value* out) const;
    bool SetVariable(const std::string& name, Value value);
    std::string GetStringVariable(const std::string& name) const;

    // Objects and values the host hands to the script. Host methods get the data back
    // through HostCall::Self<T>, which checks that it is a T.
    template <typename T>
    Value NewObject(const std::string& className, std::shared_ptr<T> hostData) const {
        return NewHostObject(className, std::move(hostData), typeid(T));
    }
    Value NewRecord(const std::string& typeName) const;  // fields default
    static Value NewArray(std::vector<Value> items);

    // ---- running
    void SetLimits(const ScriptLimits& limits) { limits_ = limits; }
    // Called with the class name and message of every exception raised in the script.
    void SetExceptionHandler(std::function<void(const std::string&, const std::string&)> handler);
    RunResult Run();
    // The token of the worker that runs the scripts, set before Run(); null: one of the
    // engine's own. A run asks it at every statement, call and Sleep slice, so a token
    // cancelled before Run() stops the script at its first statement, and a cancel stays:
    // nothing (not Compile()) makes the token usable again.
    void SetCancelToken(std::shared_ptr<CancelToken> token);
    const std::shared_ptr<CancelToken>& GetCancelToken() const { return cancel_; }
    // Thread-safe: cancels the token, so the running script stops at its next statement,
    // call or Sleep slice, and so does whatever else of the host's worker asks the token.
    void Cancel() { cancel_->Cancel(); }

  private:
    Value NewHostObject(const std::string& className, std::shared_ptr<void> hostData,
                        const std::type_info& type) const;
    HostVarSlot* FindVar(const std::string& name) const;
    bool Register(HostReg reg);

    std::vector<HostReg> host_;
    std::string source_;
    std::vector<ScriptMessage> errors_;
    std::vector<ScriptMessage> warnings_;
    std::unique_ptr<CompiledProgram> program_;
    ScriptLimits limits_;
    std::function<void(const std::string&, const std::string&)> onException_;
    std::shared_ptr<CancelToken> cancel_ = std::make_shared<CancelToken>();
};

}  // namespace corvane::script
