#pragma once

#include <functional>

#include "platform/shell_execute.h"

namespace corvane {

class DialogView;
struct RunContext;

// Hands a request to the shell and reports a refusal itself; true when it started.
using ShellRunner = std::function<bool(const ShellExecuteRequest&)>;

// The program's: ShellRun in the run's language, a refusal shown as a warning box of the
// main window. Both must outlive the runner.
ShellRunner ProgramShellRunner(const RunContext& context, DialogView& view);

}  // namespace corvane
