/*
 * Runs a script program in a fresh engine and renders the outcome as golden text. RunProgram
 * compiles first and runs on success, gathering messages, result and printed output in one
 * ProgramRun. GoldenText then flattens that to a string, while the file helpers supply case names
 * and contents.
 */
#include "unit/script/script_runner.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "script/console.h"

namespace corvane::script::testing {

ProgramRun RunProgram(const std::string& source, const ScriptLimits& limits) {
    ProgramRun run;
    ScriptEngine engine;
    std::string error;
    // The sink holds a reference to run, which is declared before engine and so outlives it.
    RegisterConsole(
        engine, [&run](const std::string& text) { run.output += text; }, &error);
    engine.SetLimits(limits);
    engine.AddModule("main", source);
    run.compiled = engine.Compile();
    run.errors = engine.Errors();
    run.warnings = engine.Warnings();
    if (run.compiled) {
        run.result = engine.Run();
    }
    return run;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path GoldenDir() {
    return CORVANE_SCRIPT_CASES_DIR;
}

std::vector<std::string> GoldenCases() {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec passed, a folder that cannot be opened yields an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(GoldenDir(), ec)) {
        if (entry.path().extension() == ".pas") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string GoldenText(const ProgramRun& run) {
    std::string text = run.output;
    if (!run.compiled) {
        for (const auto& e : run.errors) {
            text += "! compile error at line " + std::to_string(e.line) + ": " + e.message + "\n";
        }
    } else if (!run.result.ok) {
        text += "! line " + std::to_string(run.result.line) + ": " + run.result.exceptionClass +
                ": " + run.result.message + "\n";
    }
    return text;
}

}  // namespace corvane::script::testing
