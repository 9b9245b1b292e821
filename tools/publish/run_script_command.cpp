#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>

#include "command_line.h"
#include "commands.h"
#include "platform/thread_stack.h"
#include "script/console.h"
#include "script/script_engine.h"
#include "script/script_watchdog.h"
#include "text/encoding.h"
#include "tool_options.h"

namespace corvane::publish {

namespace {

// Enough for any parser script; a script that loops for ever is stopped.
constexpr std::int32_t kDefaultTimeLimitSeconds = 30;

}  // namespace

// corvane-publish run-script FILE.pas [--time-limit SECONDS]: compiles and runs a plain
// program with Write and WriteLn. Exit codes: 0 done, 1 uncaught exception or time limit
// passed, 2 bad arguments or unreadable file, 3 compile errors.
int RunScript(const std::vector<std::string>& args) {
    const CommandLine line(args, {"time-limit"});
    if (line.Positional().size() != 1) {
        throw UsageError("expected one script file");
    }
    const std::int32_t seconds = IntegerOption(line, "time-limit", kDefaultTimeLimitSeconds, 1);
    const std::string& file = line.Positional().front();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "corvane-publish run-script: cannot read " << file << '\n';
        return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::cerr << "corvane-publish run-script: cannot read " << file << '\n';
        return 2;
    }
    const std::string source = DecodeText(bytes).text;

    script::ScriptEngine engine;
    std::string error;
    if (!script::RegisterConsole(
            engine, [](const std::string& text) { std::cout << text; }, &error)) {
        std::cerr << "corvane-publish run-script: " << error << '\n';
        return 2;
    }
    engine.AddModule("main", source);
    bool compiled = false;
    bool ran = false;
    script::RunResult result;
    script::ScriptWatchdog watchdog(engine, std::chrono::seconds(seconds));
    // Scripts get a stack of a known size, not whatever the system gives the main thread.
    RunOnThreadWithStack(script::kScriptStackSize, [&] {
        compiled = engine.Compile();
        for (const auto& warning : engine.Warnings()) {
            std::cerr << file << ':' << warning.line << ": warning: " << warning.message << '\n';
        }
        for (const auto& message : engine.Errors()) {
            std::cerr << file << ':' << message.line << ": " << message.message << '\n';
        }
        if (compiled && !watchdog.Expired()) {
            result = engine.Run();
            ran = true;
        }
    });
    watchdog.Done();
    std::cout.flush();
    if (!compiled) {
        return 3;
    }
    if (!ran || result.cancelled) {
        std::cerr << file << ':' << result.line << ": stopped at the time limit of " << seconds
                  << " s (--time-limit SECONDS)\n";
        return 1;
    }
    if (!result.ok) {
        std::cerr << file << ':' << result.line << ": " << result.exceptionClass << ": "
                  << result.message << '\n';
        return 1;
    }
    return 0;
}

}  // namespace corvane::publish
