/*
 * Lets a host declare classes, routines, types and variables, compile a script against them and
 * run it. Each registration is kept as a HostReg, and Compile() turns the list and the source into
 * the program. A new registration or source drops that program, and with it whatever the Bind
 * functions attached, so the order is register, compile, bind, run. Run() sets up a fresh context,
 * copies bound variables in, executes the script, reports what escaped it in a RunResult, and then
 * writes the variables back and releases the script's objects.
 */
#include "script/script_engine.h"

#include <new>

#include "script/checker.h"
#include "script/parser.h"
#include "script/runtime.h"
#include "script/stack_floor.h"
#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane::script {

namespace {

// Splits at line feeds and drops a carriage return before one, so "a\r\nb" gives "a" and "b". The
// text after the last line feed is a line too, even when empty, so the result has at least one
// entry.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char ch : text) {
        if (ch == '\n') {
            if (!current.empty() && current.back() == '\r') {
                current.pop_back();
            }
            lines.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before the next line
            // is collected.
            current.clear();
        } else {
            current.push_back(ch);
        }
    }
    lines.push_back(std::move(current));
    return lines;
}

// A record or static array without its fields would be read through a null payload.
Value Shaped(const Type* type, Value value) {
    if (type->IsValueAggregate() && !value.h) {
        return DefaultValue(type);
    }
    return value;
}

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null when the host does not want the text.
bool Fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

}  // namespace

ScriptEngine::ScriptEngine() = default;
ScriptEngine::~ScriptEngine() = default;

// The compiled program knows only the registrations it was built with, so it is dropped here.
// Names are not checked for duplicates at this point.
bool ScriptEngine::Register(HostReg reg) {
    host_.push_back(std::move(reg));
    program_.reset();
    return true;
}

bool ScriptEngine::RegisterClass(const std::string& name, const std::string& parent,
                                 std::string* error) {
    if (name.empty()) {
        return Fail(error, "empty class name");
    }
    // HostReg is filled by position. The third place holds the parent for a class and the owning
    // class for methods and properties; the last two take the host functions.
    HostReg reg{HostReg::Class, name, parent, {}, {}, {}, {}, {}, {}};
    return Register(std::move(reg));
}

// Constructors and destructors are accepted here, while RegisterRoutine turns them away. The class
// name is stored as given, without a check that such a class was registered.
bool ScriptEngine::RegisterMethod(const std::string& className, const std::string& header,
                                  HostFunction fn, std::string* error) {
    SyntaxError syntax;
    auto decl = ParseRoutineHeader(header, &syntax);
    if (!decl) {
        return Fail(error, header + ": " + syntax.message);
    }
    HostReg reg{HostReg::Method, decl->name, className, decl, {}, {}, {}, std::move(fn), {}};
    return Register(std::move(reg));
}

bool ScriptEngine::RegisterProperty(const std::string& className, const std::string& declaration,
                                    std::string* error) {
    SyntaxError syntax;
    PropertyDecl decl;
    if (!ParsePropertyHeader(declaration, &decl, &syntax)) {
        return Fail(error, declaration + ": " + syntax.message);
    }
    // Initializers in braces are evaluated from left to right, so the name is read before the
    // declaration is moved from. Swapping the two would leave the name to chance.
    HostReg reg{HostReg::Property, decl.name, className, {}, std::move(decl), {}, {}, {}, {}};
    return Register(std::move(reg));
}

bool ScriptEngine::RegisterPublishedProperty(const std::string& className, const std::string& name,
                                             const std::string& typeName, HostFunction getter,
                                             HostFunction setter, std::string* error) {
    SyntaxError syntax;
    auto type = ParseTypeText(typeName, &syntax);
    if (!type) {
        return Fail(error, typeName + ": " + syntax.message);
    }
    HostReg reg{HostReg::Published, name, className, {}, {}, {}, type, std::move(getter),
                std::move(setter)};
    return Register(std::move(reg));
}

bool ScriptEngine::RegisterType(const std::string& declaration, std::string* error) {
    SyntaxError syntax;
    TypeDecl decl;
    if (!ParseTypeDeclaration(declaration, &decl, &syntax)) {
        return Fail(error, declaration + ": " + syntax.message);
    }
    HostReg reg{HostReg::Type, decl.name, {}, {}, {}, std::move(decl), {}, {}, {}};
    return Register(std::move(reg));
}

bool ScriptEngine::RegisterRoutine(const std::string& header, HostFunction fn, std::string* error) {
    SyntaxError syntax;
    auto decl = ParseRoutineHeader(header, &syntax);
    if (!decl) {
        return Fail(error, header + ": " + syntax.message);
    }
    // A header naming a class, as in "procedure TList.Clear", belongs to RegisterMethod.
    if (!decl->className.empty() || decl->kind == RoutineKind::Constructor ||
        decl->kind == RoutineKind::Destructor) {
        return Fail(error, header + ": not a plain routine");
    }
    HostReg reg{HostReg::Routine, decl->name, {}, decl, {}, {}, {}, std::move(fn), {}};
    return Register(std::move(reg));
}

// Takes a bare name instead of a header, so there is no parameter list to parse and an empty name
// is the only thing refused.
bool ScriptEngine::RegisterFormattedRoutine(const std::string& name, HostFunction fn,
                                            std::string* error) {
    if (name.empty()) {
        return Fail(error, "empty routine name");
    }
    HostReg reg{HostReg::Formatted, name, {}, {}, {}, {}, {}, std::move(fn), {}};
    return Register(std::move(reg));
}

// Declares only the name and type. Where the value lives in the host is given after compiling,
// through BindVariable.
bool ScriptEngine::RegisterVariable(const std::string& name, const std::string& typeName,
                                    std::string* error) {
    SyntaxError syntax;
    auto type = ParseTypeText(typeName, &syntax);
    if (!type) {
        return Fail(error, typeName + ": " + syntax.message);
    }
    HostReg reg{HostReg::Variable, name, {}, {}, {}, {}, type, {}, {}};
    return Register(std::move(reg));
}

// The engine holds a single source text: a later call replaces the earlier one, and the name is
// not used.
void ScriptEngine::AddModule(const std::string& /*name*/, const std::string& source) {
    source_ = source;
    program_.reset();
}

// Starts from a clean state, so diagnostics and the program of an earlier call do not survive a
// failure. A syntax error ends it with that one entry, while the later stage can report several
// errors and warnings at once.
bool ScriptEngine::Compile() {
    errors_.clear();
    warnings_.clear();
    program_.reset();
    const std::vector<std::string> lines = SplitLines(source_);
    // Diagnostics count lines from 1 and the vector from 0. A line outside the source, such as the
    // 0 used for running out of memory, gets an empty text.
    auto lineText = [&](int line) {
        return line >= 1 && static_cast<std::size_t>(line) <= lines.size()
                   ? lines[static_cast<std::size_t>(line) - 1]
                   : std::string();
    };
    SyntaxError syntax;
    auto ast = ParseProgram(source_, &syntax);
    if (!ast) {
        errors_.push_back({syntax.line, syntax.message, lineText(syntax.line)});
        return false;
    }
    std::vector<Diagnostic> errors;
    std::vector<Diagnostic> warnings;
    try {
        program_ = CompileProgram(*ast, host_, &errors, &warnings);
    } catch (const std::bad_alloc&) {
        errors.push_back({0, "Out of memory while compiling"});
    }
    for (const Diagnostic& d : errors) {
        errors_.push_back({d.line, d.message, lineText(d.line)});
    }
    for (const Diagnostic& d : warnings) {
        warnings_.push_back({d.line, d.message, lineText(d.line)});
    }
    if (!errors_.empty()) {
        // A program may have been returned along with the errors; it must not stay, since Run()
        // takes a non-null program as ready to execute.
        program_.reset();
        return false;
    }
    return program_ != nullptr;
}

// Overloads share one name, so all of them get the same function. It replaces the one given at
// registration until the next compile builds the program anew.
bool ScriptEngine::BindRoutine(const std::string& name, const HostFunction& fn) {
    if (!program_) {
        return false;
    }
    const auto it = program_->hostRoutines.find(AsciiUpper(name));
    if (it == program_->hostRoutines.end()) {
        return false;
    }
    for (RoutineInfo* r : it->second) {
        r->host = fn;
    }
    return true;
}

bool ScriptEngine::BindMethod(const std::string& className, const std::string& name,
                              const HostFunction& fn) {
    if (!program_) {
        return false;
    }
    const auto cls = program_->classByName.find(AsciiUpper(className));
    if (cls == program_->classByName.end()) {
        return false;
    }
    const auto it = cls->second->methods.find(AsciiUpper(name));
    if (it == cls->second->methods.end()) {
        return false;
    }
    for (RoutineInfo* r : it->second) {
        // The name may also lead to routines owned by another class or written in the script.
        // Those are left alone, so binding a method on one class does not change it for another.
        if (r->owner == cls->second && r->isHost) {
            r->host = fn;
        }
    }
    return true;
}

// Compares names without regard to ASCII case. The returned pointer leads into the compiled
// program and is lost when that program is dropped.
HostVarSlot* ScriptEngine::FindVar(const std::string& name) const {
    if (!program_) {
        return nullptr;
    }
    const std::string upper = AsciiUpper(name);
    for (HostVarSlot& slot : program_->hostVars) {
        if (AsciiUpper(slot.name) == upper) {
            return &slot;
        }
    }
    return nullptr;
}

// Replaces both accessors at once, so an empty function removes the one bound before.
bool ScriptEngine::BindVariable(const std::string& name, std::function<Value()> get,
                                std::function<void(const Value&)> set) {
    HostVarSlot* slot = FindVar(name);
    if (slot == nullptr) {
        return false;
    }
    slot->get = std::move(get);
    slot->set = std::move(set);
    return true;
}

// This overload and those below keep the bare pointer in the accessors, so the storage has to
// outlive the binding. The kind of the declared type is checked first, because the accessors read
// one fixed member of the Value. Writing back keeps the low 32 bits: 4294967301 is stored as 5.
bool ScriptEngine::BindVariable(const std::string& name, std::int32_t* storage) {
    const HostVarSlot* slot = FindVar(name);
    if (slot == nullptr || slot->type->kind != TypeKind::Int) {
        return false;
    }
    return BindVariable(
        name, [storage] { return Value::Int(*storage); },
        [storage](const Value& v) { *storage = static_cast<std::int32_t>(v.i); });
}

bool ScriptEngine::BindVariable(const std::string& name, std::int64_t* storage) {
    const HostVarSlot* slot = FindVar(name);
    if (slot == nullptr || slot->type->kind != TypeKind::Int) {
        return false;
    }
    return BindVariable(
        name, [storage] { return Value::Int(*storage); },
        [storage](const Value& v) { *storage = v.i; });
}

// Any value other than 0 is stored as true, and the script sees only 0 or 1.
bool ScriptEngine::BindVariable(const std::string& name, bool* storage) {
    const HostVarSlot* slot = FindVar(name);
    if (slot == nullptr || slot->type->kind != TypeKind::Bool) {
        return false;
    }
    return BindVariable(
        name, [storage] { return Value::Int(*storage ? 1 : 0); },
        [storage](const Value& v) { *storage = v.i != 0; });
}

bool ScriptEngine::BindVariable(const std::string& name, double* storage) {
    const HostVarSlot* slot = FindVar(name);
    if (slot == nullptr || slot->type->kind != TypeKind::Real) {
        return false;
    }
    return BindVariable(
        name, [storage] { return Value::Real(*storage); },
        [storage](const Value& v) { *storage = v.d; });
}

// The script holds UTF-16 and the host UTF-8, so the text is converted on each read and write.
bool ScriptEngine::BindVariable(const std::string& name, std::string* storage) {
    const HostVarSlot* slot = FindVar(name);
    if (slot == nullptr ||
        (slot->type->kind != TypeKind::String && slot->type->kind != TypeKind::ShortString)) {
        return false;
    }
    return BindVariable(
        name, [storage] { return MakeStr(Utf8ToUtf16(*storage)); },
        [storage](const Value& v) { *storage = Utf16ToUtf8(StrOf(v)); });
}

// During a run a loaded variable has its current value in the slot, and the host's getter would
// still give the one from before the run. Outside of it the getter is asked, if there is one. The
// out pointer must not be null.
bool ScriptEngine::GetVariable(const std::string& name, Value* out) const {
    const HostVarSlot* slot = FindVar(name);
    if (slot == nullptr) {
        return false;
    }
    *out = slot->get && !slot->loaded ? slot->get() : slot->storage;
    return true;
}

bool ScriptEngine::SetVariable(const std::string& name, Value value) {
    HostVarSlot* slot = FindVar(name);
    if (slot == nullptr) {
        return false;
    }
    // The counterpart of GetVariable: while the slot is loaded the value goes to its storage, and
    // Run() passes it to the setter at the end. Calling the setter now would have no lasting
    // effect, as that write would replace it.
    if (slot->set && !slot->loaded) {
        slot->set(value);
    } else {
        slot->storage = Shaped(slot->type, std::move(value));
    }
    return true;
}

// An unknown variable and an empty one both give an empty string; GetVariable tells them apart.
std::string ScriptEngine::GetStringVariable(const std::string& name) const {
    Value v;
    if (!GetVariable(name, &v)) {
        return {};
    }
    return Utf16ToUtf8(StrOf(v));
}

// Gives an empty Value when nothing is compiled or the class is unknown. The object points at a
// ClassInfo inside the program, so it must not be used once that program is dropped. It is not
// tracked, so the end of a run leaves its fields in place.
Value ScriptEngine::NewHostObject(const std::string& className, std::shared_ptr<void> hostData,
                                  const std::type_info& type) const {
    if (!program_) {
        return {};
    }
    const auto it = program_->classByName.find(AsciiUpper(className));
    if (it == program_->classByName.end()) {
        return {};
    }
    Value object = script::NewObject(it->second);
    ObjOf(object)->host = std::move(hostData);
    // The type is recorded only along with real host data, so a null type goes with a null host
    // pointer.
    ObjOf(object)->hostType = ObjOf(object)->host ? &type : nullptr;
    return object;
}

// Finds the record type by name without regard to ASCII case and gives it default fields; an
// unknown name gives an empty Value.
Value ScriptEngine::NewRecord(const std::string& typeName) const {
    if (!program_) {
        return {};
    }
    const std::string upper = AsciiUpper(typeName);
    for (const auto& t : program_->types) {
        if (t->kind == TypeKind::Record && AsciiUpper(t->name) == upper) {
            return DefaultValue(t.get());
        }
    }
    return {};
}

// No items means no payload, so an empty array is a Value with a null handle. Otherwise the array
// takes over the vector and counts in the run going on on this thread, if any.
Value ScriptEngine::NewArray(std::vector<Value> items) {
    Value v;
    if (!items.empty()) {
        auto data = std::make_shared<ArrayData>();
        data->items = std::move(items);
        CountPayload(*data);
        v.h = std::move(data);
    }
    return v;
}

// Run() copies the handler into the runtime when it starts, so what a script throws reaches a
// handler set during a run only from the next run on.
void ScriptEngine::SetExceptionHandler(
    std::function<void(const std::string&, const std::string&)> handler) {
    onException_ = std::move(handler);
}

// Null is replaced by a fresh token, which puts an end to the use of the earlier one for later
// runs.
void ScriptEngine::SetCancelToken(std::shared_ptr<CancelToken> token) {
    cancel_ = token ? std::move(token) : std::make_shared<CancelToken>();
}

RunResult ScriptEngine::Run() {
    RunResult result;
    if (!program_) {
        result.ok = false;
        result.exceptionClass = "Exception";
        result.message = "The script is not compiled";
        return result;
    }
    // This reference leads into program_, so host functions called during the run must not
    // register, add a source or compile.
    CompiledProgram& program = *program_;
    program.runtime.onException = onException_;
    program.runtime.classForName = [&program](const std::string& name) -> ClassInfo* {
        // A class name the host raises but never registered: an Exception descendant.
        ClassInfo* base = program.runtime.exceptionBase;
        // Copying the base keeps its field layout, so the message still has its place in field 0.
        // The classes are held through unique_ptr, so growing the vector does not move those that
        // objects already point at.
        program.classes.push_back(std::make_unique<ClassInfo>(*base));
        ClassInfo* cls = program.classes.back().get();
        cls->name = name;
        cls->upper = AsciiUpper(name);
        cls->parent = base;
        cls->isHost = true;
        program.runtime.exceptionClasses[cls->upper] = cls;
        return cls;
    };
    Ctx c;
    c.rt = &program.runtime;
    // Made before the globals get their default values, so that their payloads count against the
    // limit too.
    RunMemory memory(c, limits_.maxMemoryBytes);
    // Held for the run: a host may hand the engine another token once this run has ended.
    const std::shared_ptr<const CancelToken> cancel = cancel_;
    c.cancel = cancel.get();
    c.maxDepth = limits_.maxCallDepth;
    c.stackFloor = StackFloor();
    c.maxStringLength = limits_.maxStringLength;
    c.maxArrayLength = limits_.maxArrayLength;
    c.globals.resize(static_cast<std::size_t>(program.globalCount));
    for (const auto& [slot, type] : program.globalInits) {
        c.globals[static_cast<std::size_t>(slot)] = DefaultValue(type);
    }
    for (HostVarSlot& slot : program.hostVars) {
        // These variables are read from the host once, before the script starts, and work from the
        // slot until the run ends. One with only a setter starts from what the slot already holds.
        if ((slot.get || slot.set) && slot.HeldInStorage()) {
            if (slot.get) {
                // A getter may return an empty Value for a record or static array; it gets default
                // fields here.
                slot.storage = Shaped(slot.type, slot.get());
            }
            slot.loaded = true;
        }
    }
    Frame frame;
    // Records the failure in the result. The handler is told only when notify is set, because
    // Throw has already reported a script exception to it.
    auto fail = [&](const std::string& cls, const std::string& message, int line, bool notify) {
        result.ok = false;
        result.exceptionClass = cls;
        result.message = message;
        result.line = line;
        if (notify && onException_) {
            onException_(cls, message);
        }
    };
    try {
        for (const auto& init : program.inits) {
            init->Exec(c, frame);
        }
        if (program.main) {
            program.main->Exec(c, frame);
        }
    } catch (const ScriptThrow& thrown) {
        // A script exception may carry no object; it is then reported as a plain Exception with an
        // empty message.
        const ObjectData* object = thrown.object.h ? ObjOf(thrown.object) : nullptr;
        fail(object != nullptr ? object->cls->name : "Exception",
             Utf16ToUtf8(ExceptionMessage(thrown.object)), thrown.line, false);
    } catch (const ScriptAbort& abort) {
        result.cancelled = true;
        fail("EScriptCancelled", "The script was cancelled", abort.line, true);
    } catch (const std::bad_alloc&) {
        fail("EOutOfMemory", "Out of memory", c.line, true);
    } catch (const std::exception& error) {
        fail("Exception", error.what(), c.line, true);
    }
    // Reached after a failure as well, so the host gets the values as far as the script came: a
    // variable that went from 5 to 6 before an error is written back as 6.
    for (HostVarSlot& slot : program.hostVars) {
        if (slot.loaded) {
            // Cleared before the setter is called, so that a setter which asks the engine for this
            // variable reaches the host's value and not the slot.
            slot.loaded = false;
            if (slot.set) {
                slot.set(slot.storage);
            }
            // The slot lives on in the program, so it goes back to a default and does not hold on
            // to the run's strings or objects.
            slot.storage = DefaultValue(slot.type);
        }
    }
    // Objects that refer to each other would outlive the run; drop what the run made.
    c.globals.clear();
    c.handling.clear();
    c.keep.clear();
    // With the globals gone, two objects whose fields refer to each other still keep each other
    // alive; emptying their fields breaks the circle. A tracked object the host still holds loses
    // its fields too.
    program.runtime.ReleaseObjects();
    return result;
}

}  // namespace corvane::script
