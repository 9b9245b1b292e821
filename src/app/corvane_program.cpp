#include "app/corvane_program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/usage_text.h"
#include "flows/run_context.h"
#include "flows/updater_run.h"
#include "platform/memory_allocator.h"
#include "text/path_text.h"
#include "ui/qt_dialog_view.h"
#include "ui/qt_translations.h"
#include "ui/qt_ui_loop.h"

namespace corvane {
namespace {

std::vector<std::string> ParametersOf(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

}  // namespace

int RunCorvaneProgram(int argc, char** argv, const BeforeRunHook& beforeRun) {
    TuneMemoryAllocator();
    // Answered before Qt starts: --help and --version need no display.
    if (const auto answer = LinuxStyleAnswer(ParametersOf(argc, argv))) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }

    // Qt takes its own options out of argv (and lowers argc, which it keeps a reference to
    // for its lifetime); the run gets what is left, in the bytes the user gave.
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const auto translations = InstallQtTranslations(app, QLocale::system());
    if (beforeRun) {
        beforeRun(app);
    }

    RunContext context;
    QtDialogView view;
    QtUiLoop loop;
    RunEnvironment environment;
    environment.ExePath = PathFromUtf8(QCoreApplication::applicationFilePath().toStdString());
    environment.arguments = ParametersOf(argc, argv);
    RunUpdater(context, view, loop, environment);
    return 0;
}

}  // namespace corvane
