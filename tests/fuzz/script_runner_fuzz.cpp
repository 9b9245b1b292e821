// The script engine compiling and running any input on a small stack, as run-script does:
// no crash, no hang (a time limit stops loops), bounded memory. The host offers a class
// with host data, a bound record array and Write/WriteLn, so that what a parser script can
// reach is reached here too.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/thread_stack.h"
#include "script/console.h"
#include "script/script_engine.h"
#include "script/script_watchdog.h"

namespace {

using namespace corvane::script;

struct Lines {
    std::vector<std::string> items;
};

void Register(ScriptEngine& engine) {
    std::string error;
    RegisterConsole(
        engine, [](const std::string&) {}, &error);
    engine.RegisterClass("TLines", "", &error);
    engine.RegisterMethod(
        "TLines", "constructor Create;",
        [](HostCall& call) { call.SetSelfData(std::make_shared<Lines>()); }, &error);
    engine.RegisterMethod(
        "TLines", "function Add(const S: string): Integer;",
        [](HostCall& call) {
            auto* lines = call.Self<Lines>();
            if (lines->items.size() < 1000) {
                lines->items.push_back(call.Str(0));
            }
            call.ReturnInt(static_cast<std::int64_t>(lines->items.size()) - 1);
        },
        &error);
    engine.RegisterRoutine(
        "function Count(List: TLines): Integer;",
        [](HostCall& call) {
            const auto lines = call.ObjectArg<Lines>(0);
            call.ReturnInt(lines ? static_cast<std::int64_t>(lines->items.size()) : -1);
        },
        &error);
    engine.RegisterType("TRec = record A: string[255]; B: Boolean; end;", &error);
    engine.RegisterType("TRecs = array of TRec;", &error);
    engine.RegisterVariable("Links", "TRecs", &error);
    engine.RegisterVariable("List", "TLines", &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptEngine engine;
    Register(engine);
    ScriptLimits limits;
    limits.maxStringLength = std::size_t{1} << 20;
    limits.maxArrayLength = std::size_t{1} << 16;
    engine.SetLimits(limits);
    engine.AddModule("fuzz", text);
    Value links = ScriptEngine::NewArray({});
    // 1 MiB, the stack of a Windows thread: the smallest the engine has to live with.
    corvane::RunOnThreadWithStack(std::size_t{1} << 20, [&] {
        if (!engine.Compile()) {
            return;
        }
        engine.BindVariable(
            "Links", [&links] { return links; }, [&links](const Value& v) { links = v; });
        engine.SetVariable("List", engine.NewObject("TLines", std::make_shared<Lines>()));
        const ScriptWatchdog watchdog(engine, std::chrono::milliseconds(500));
        (void)engine.Run();
    });
    return 0;
}
