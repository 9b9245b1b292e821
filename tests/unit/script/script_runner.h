#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "script/script_engine.h"

namespace corvane::script::testing {

// What a program printed through WriteLn, and how it ended.
struct ProgramRun {
    bool compiled = false;
    std::vector<ScriptMessage> errors;
    std::vector<ScriptMessage> warnings;
    RunResult result;
    std::string output;
};

// Compiles and runs a program with Write/WriteLn registered, as run-script does.
ProgramRun RunProgram(const std::string& source, const ScriptLimits& limits = {});

std::string ReadFile(const std::filesystem::path& path);

// The .pas programs of the golden suite, sorted by name.
std::vector<std::string> GoldenCases();
std::filesystem::path GoldenDir();

// Output of a run as the golden files hold it: what the program printed, then a last line
// for an exception that escaped the main block.
std::string GoldenText(const ProgramRun& run);

}  // namespace corvane::script::testing
