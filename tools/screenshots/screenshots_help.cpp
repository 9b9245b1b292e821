/*
 * Builds the screenshot tool's help by placing the options shared by scripted runs between two
 * blocks of the tool's own text. File naming, exit codes and waits are described here in prose but
 * decided in the tool's main, view and loop, so a change there needs a matching edit here.
 */
#include "screenshots_help.h"

#include "scripted_run_help.h"

namespace corvane::screenshots {

std::string ScreenshotsHelp() {
    // The compiler joins neighbouring literals before either + applies, so this is one block, the
    // shared options, then a second block. The 60 s in the text is written by hand and matches the
    // default stuckAfter of ScriptedQtView, which main leaves in place.
    return "usage: corvane-screenshots [OPTIONS] --out DIR -- ARGS...\n"
           "Runs the real updater with the command line ARGS in its real windows, with a\n"
           "scripted user in front of them. Before each act the user looks at the windows,\n"
           "and each window shown (the dialog, the launcher's progress window, a message box)\n"
           "is saved as DIR/PREFIX<NN>-<what>.png, NN counting from 01 in the order seen and\n"
           "<what> the dialog's page (checking, information, progress, error, done, options),\n"
           "launcher or box. A window newly shown while the run waits for the network is saved\n"
           "once too. The files written are printed, one per line.\n"
           "  --out DIR              the folder for the pictures (made when missing)\n"
           "  --prefix P             put P before each file name (e.g. en-)\n" +
           publish::ScriptedRunOptionsHelp() +
           "  --run-programs         accepted as simulate takes it: programs and installers are\n"
           "                         always really started here, as by corvane\n"
           "The registry is the one of WINEPREFIX, as for the updater. Exit code 0 when the\n"
           "run ended, 1 when it was stuck (nothing left to do ended its wait for 60 s), a\n"
           "picture could not be written or the time limit passed (then {\"call\":\"TimeLimit\"}\n"
           "is printed and the pictures so far stay), 2 for a wrong option. Qt picks the\n"
           "window system as usual (QT_QPA_PLATFORM; e.g. under xvfb-run).\n";
}

}  // namespace corvane::screenshots
