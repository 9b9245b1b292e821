#pragma once

#include <functional>

class QApplication;

namespace corvane {

// Called with the application once Qt has taken its own options and before the run starts;
// a program built around the updater (a benchmark) watches the windows from there.
using BeforeRunHook = std::function<void(QApplication&)>;

// The whole of the player's program: Linux-style --help and --version, then the run in the Qt
// windows. The parameters Qt knows (-platform, -style, ...) are Qt's; the rest go to the run
// untouched. Returns the process's exit code.
int RunCorvaneProgram(int argc, char** argv, const BeforeRunHook& beforeRun = {});

}  // namespace corvane
