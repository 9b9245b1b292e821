#pragma once

#include <string>
#include <vector>

namespace corvane::publish {

// Each command takes its arguments (after the command word) and returns the exit code.
// Usage errors are thrown as UsageError; main turns them into one line and exit 2.
using CommandFunction = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* usage;
    CommandFunction run;
};

const std::vector<Command>& Commands();

// The commands, each in its own <name>_command.cpp.
int RunShowInfo(const std::vector<std::string>& args);
int RunKeygen(const std::vector<std::string>& args);
int RunLint(const std::vector<std::string>& args);
int RunPackInfo(const std::vector<std::string>& args);
int RunGameInfo(const std::vector<std::string>& args);
int RunScript(const std::vector<std::string>& args);
int RunPackParser(const std::vector<std::string>& args);
int RunParser(const std::vector<std::string>& args);
int RunDescribePatch(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
int RunSimulate(const std::vector<std::string>& args);
int RunIntegrate(const std::vector<std::string>& args);

}  // namespace corvane::publish
