/*
 * Keeps one fixed help text and hands out a reference to it. The text is plain wording with no
 * link to the code that reads the options, so a new option, a changed word or a changed default
 * has to be written here as well. The default of 120 seconds, for one, is a number typed into the
 * text.
 */
#include "scripted_run_help.h"

namespace corvane::publish {

const std::string& ScriptedRunOptionsHelp() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The adjacent literals join into one string with nothing between them: each line needs its
    // own "\n", and the last one lets a caller append further lines directly.
    static const std::string text =
        "  --answer yes|no|cancel|ok   the answers to message boxes, in order (repeatable;\n"
        "                         with none left a box takes its default)\n"
        "  --press WHAT[@MS]      what the user does when the run waits for them, in order\n"
        "                         (repeatable): download, cancelok, options, esc, close or\n"
        "                         link:TARGET; with none left the windows are closed. With\n"
        "                         @MS the press comes MS milliseconds after the previous act\n"
        "                         (press or answer), also while the run waits for the\n"
        "                         network or the installer: cancelok@500 cancels a download\n"
        "                         half a second after the download press\n"
        "  --folder DIR           the folder browser's answers, in order (repeatable)\n"
        "  --hold-ms N            how long the user looks at the windows before each act\n"
        "  --mirror URL           a mirror instead of the built-in ones (repeatable)\n"
        "  --reserve-url URL      the reserve mirror list\n"
        "  --key PUBFILE          trust this publisher key too (repeatable)\n"
        "  --appdata DIR          the per-user folder (instead of ~/.local/share)\n"
        "  --exe-dir DIR          the folder taken as the program's own (Version.dat,\n"
        "                         SetupNotCheckUpdates*)\n"
        "  --timeout-ms N         connect and read time-out of each request\n"
        "  --time-limit SECONDS   end the whole run after this long (default 120): prints\n"
        "                         {\"call\":\"TimeLimit\"} and exits 1, even when a script\n"
        "                         loops, a host trickles or an installer never exits\n";
    return text;
}

}  // namespace corvane::publish
