#pragma once

#include <functional>

#include "install/shell_run.h"
#include "platform/shell_execute.h"

namespace corvane {

struct RunContext;

// Hands a request to the shell; whether it started, and the refusal's text when it did not.
// The presenter shows a refusal, so a runner never makes a box of its own.
using ShellRunner = std::function<ShellRunResult(const ShellExecuteRequest&)>;

// The program's: ShellRun in the run's language of the moment. The run must outlive it.
ShellRunner ProgramShellRunner(const RunContext& context);

}  // namespace corvane
