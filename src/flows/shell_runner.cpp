/*
 * Binds ShellRun to the run by reference, so the texts are looked up at each request, not when the
 * runner is made.
 */
#include "flows/shell_runner.h"

#include "flows/run_context.h"

namespace corvane {

ShellRunner ProgramShellRunner(const RunContext& context) {
    return [&context](const ShellExecuteRequest& request) {
        return ShellRun(context.Texts(), request.operation, request.fileName, request.parameters,
                        request.directory, request.showCommand, request.owner);
    };
}

}  // namespace corvane
