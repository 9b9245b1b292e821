#pragma once

#include <filesystem>
#include <string>

#include "platform/shell_execute.h"

namespace corvane {

class DialogPort;
class TLocalizer;

// The fixed English description of a shell result code; empty for codes not in the table.
std::string ShellErrorText(int code);

// Hands a file, a program or an address to the shell. When the shell refuses, a warning
// box (the dialog port's, so it has the program's windows as owner) says so with the
// ShellExecError text, and the result is false.
bool ShellRun(DialogPort& port, const TLocalizer& localizer, const std::string& operation,
              const std::string& fileName, const std::string& parameters,
              const std::filesystem::path& directory, int showCommand = kShowNormal,
              NativeWindow ownerWindow = 0);

}  // namespace corvane
