#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "command_line.h"
#include "commands.h"
#include "script/console.h"
#include "script/script_engine.h"
#include "text/encoding.h"

namespace corvane::publish {

// corvane-publish run-script FILE.pas: compiles and runs a plain program with Write and
// WriteLn. Exit codes: 0 done, 1 uncaught exception, 2 bad arguments or unreadable file,
// 3 compile errors.
int RunScript(const std::vector<std::string>& args) {
    const CommandLine line(args, {});
    if (line.Positional().size() != 1) {
        throw UsageError("expected one script file");
    }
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
    const bool compiled = engine.Compile();
    for (const auto& warning : engine.Warnings()) {
        std::cerr << file << ':' << warning.line << ": warning: " << warning.message << '\n';
    }
    if (!compiled) {
        for (const auto& message : engine.Errors()) {
            std::cerr << file << ':' << message.line << ": " << message.message << '\n';
        }
        return 3;
    }
    const script::RunResult result = engine.Run();
    std::cout.flush();
    if (!result.ok) {
        std::cerr << file << ':' << result.line << ": " << result.exceptionClass << ": "
                  << result.message << '\n';
        return 1;
    }
    return 0;
}

}  // namespace corvane::publish
