// Runs one Pascal program through the script engine, printing what it writes, and reports
// the compile and run times on stderr. Used by bench/script-vs-python.
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "script/console.h"
#include "script/script_engine.h"

// Exit codes: 0 when the script ran, 1 when it failed while running, 2 for wrong usage or an
// unreadable file, 3 when it does not compile.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: corvane-script-run FILE.pas\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream source;
    source << in.rdbuf();
    // A failed open leaves its error state on the stream, so testing after the copy still catches
    // it.
    if (!in) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    // Started after the file is read, so compile_ms covers engine set-up, console registration and
    // compiling, but no reading.
    const auto start = Clock::now();
    corvane::script::ScriptEngine engine;
    std::string error;
    corvane::script::RegisterConsole(
        engine, [](const std::string& text) { std::cout << text; }, &error);
    engine.AddModule("main", source.str());
    if (!engine.Compile()) {
        for (const auto& e : engine.Errors()) {
            std::cerr << argv[1] << ':' << e.line << ": " << e.message << '\n';
        }
        return 3;
    }
    const auto compiled = Clock::now();
    const auto result = engine.Run();
    const auto done = Clock::now();
    // Flushed after the end time is taken, so this last write is not part of run_ms, and before
    // the report goes to stderr.
    std::cout.flush();
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::cerr << "compile_ms " << ms(compiled - start) << " run_ms " << ms(done - compiled) << '\n';
    if (!result.ok) {
        std::cerr << result.exceptionClass << ": " << result.message << '\n';
        return 1;
    }
    return 0;
}
