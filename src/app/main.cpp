// corvane: the updater a player runs. Linux-style --help and --version aside, the parameters
// go to the run untouched, and the process ends with 0 whatever happened.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/usage_text.h"
#include "flows/run_context.h"
#include "flows/updater_run.h"
#include "platform/memory_allocator.h"
#include "text/path_text.h"
#include "ui/qt_dialog_view.h"

int main(int argc, char** argv) {
    corvane::TuneMemoryAllocator();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto answer = corvane::LinuxStyleAnswer(arguments)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    corvane::RunContext context;
    corvane::QtDialogView view;
    corvane::RunEnvironment environment;
    environment.ExePath =
        corvane::PathFromUtf8(QCoreApplication::applicationFilePath().toStdString());
    environment.Arguments = arguments;
    corvane::RunUpdater(context, view, environment);
    return 0;
}
