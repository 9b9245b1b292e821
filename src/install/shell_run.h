#pragma once

#include <filesystem>
#include <string>

#include "platform/shell_execute.h"

namespace corvane {

class TLocalizer;

// The fixed English description of a shell result code; empty for codes not in the table.
std::string ShellErrorText(int code);

// The shell's code for a target no program is there to open; also what a target the program
// itself refuses to hand on is reported as.
inline constexpr int kShellNoAssociation = 31;

// The ShellExecError text for a target the shell refused with `code`.
std::string ShellRunWarning(const TLocalizer& localizer, const std::string& fileName, int code);

// What handing a request to the shell came to: started, or the ShellExecError text that
// says why not, for the caller to show in a warning box owned by the program's windows.
struct ShellRunResult {
    bool ok = false;    // started
    std::string error;  // the ShellExecError text when not started
};

// Hands a file, a program or an address to the shell.
ShellRunResult ShellRun(const TLocalizer& localizer, const std::string& operation,
                        const std::string& fileName, const std::string& parameters,
                        const std::filesystem::path& directory, int showCommand = kShowNormal,
                        NativeWindow ownerWindow = 0);

}  // namespace corvane
