#include "flows/shell_runner.h"

#include "flows/dialog_view.h"
#include "flows/run_context.h"
#include "install/shell_run.h"

namespace corvane {

ShellRunner ProgramShellRunner(const RunContext& context, DialogView& view) {
    return [&context, &view](const ShellExecuteRequest& request) {
        const ShellRunResult result =
            ShellRun(context.Texts(), request.operation, request.fileName, request.parameters,
                     request.directory, request.showCommand, request.owner);
        if (!result.ok) {
            view.ShowMessage(
                {result.error, "", MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok},
                BoxOwner::MainWindow);
        }
        return result.ok;
    };
}

}  // namespace corvane
