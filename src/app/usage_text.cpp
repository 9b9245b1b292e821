/*
 * Recognises a lone help or version parameter and returns the whole text to print for it. An empty
 * result tells the caller that the parameters are not such a request and the run should go on.
 * Nothing is printed here and no state is kept, so the question can be settled before any window
 * system is started.
 */
#include "app/usage_text.h"

#include "app/version.h"

namespace corvane {

namespace {

// Adjacent literals join into one string, so each printed line needs its own \n. Backslashes are
// doubled: the line ending in CurrentVersion\\\n prints one backslash and then breaks. The option
// names and defaults are written out by hand, so a change to how a parameter is read has to be
// repeated here.
constexpr const char* kUsage =
    "Usage: corvane /GAMEGUID={GUID} [/MODE=UPDATER|SETUP|LAUNCHER] [/LANG=EN|RU] [OPTION]...\n"
    "Keeps a game installed from a repack up to date: asks the publisher's mirrors for a\n"
    "signed update, downloads it and runs its installer.\n"
    "\n"
    "Options take the Windows form /NAME=value; names are read in any letter case.\n"
    "  /GAMEGUID={...}             the game's GUID, as its installer registered it\n"
    "  /MODE=UPDATER               the dialog shows at once and stays until closed (default)\n"
    "  /MODE=SETUP                 silent unless an update is available\n"
    "  /MODE=LAUNCHER              a small window while checking, then the game starts\n"
    "  /LANG=EN, /LANG=RU          the language of every window (Russian by default)\n"
    "  /FORCEVER=N                 take N as the installed game's version (else Version.dat's\n"
    "                              Version=; without either it is 0: every update is offered)\n"
    "  /FORCEVERFILEPATH=P         where Version.dat is, relative to the program\n"
    "  /FORCEVERFILEFULLPATH=P     where Version.dat is, as a full path\n"
    "  /GAMEEXEPATH=P              the game's program (LAUNCHER), relative to the program\n"
    "  /GAMEEXEFULLPATH=P          the game's program (LAUNCHER), as a full path\n"
    "  /GAMEEXECMDLINE=...         the game's parameters\n"
    "  /GAMEXEWORKINGDIRPATH=P     the game's working folder, relative to the program\n"
    "  /GAMEXEWORKINGDIRFULLPATH=P the game's working folder, as a full path\n"
    "  /FORMSPARENT=N              SETUP mode: the installer's window to show over\n"
    "  /IGNOREGAMENOTINSTALLED     check even when the game is not registered\n"
    "  /NODOWNLOAD                 resolve the download link but fetch nothing\n"
    "  /NOINSTALL                  download but do not run the installer\n"
    "  /USEPARSERPAS               run ./Parser.pas and report its compilation\n"
    "  /TESTSERVER[=host]          ask http://host/ (default localhost) before the mirrors\n"
    "\n"
    "  -h, --help                  show this list and exit\n"
    "      --version               show the version and exit\n"
    "\n"
    "The game is found by its uninstall record Software\\Microsoft\\Windows\\CurrentVersion\\\n"
    "Uninstall\\{GUID}_is1 (on Linux in the Wine prefix of WINEPREFIX, default ~/.wine).\n"
    "Version.dat, beside the program, holds [VersionInfo] Version=N and may give\n"
    "GameGUID=, Language=, ReleaseDate= and Lifetime=.\n"
    "In the dialog, Return presses the download button, else Close (Back on the options\n"
    "page); Options opens the proxy, ignored versions and mirror settings.\n"
    "\n"
    "The exit code is always 0: a launcher must never keep the game from starting.\n"
    "See man corvane, and the user guide (/usr/share/doc/corvane/user-guide.md, or\n"
    "docs/user-guide.md of the sources) for the modes and the options page.\n";

}  // namespace

// Expects the parameters without the program's name. An empty list fails the size test, so front()
// is never called on it. For example, {"-h"} gives the usage text, while {"/NODOWNLOAD", "-h"}
// gives nothing and goes to the run.
std::optional<std::string> LinuxStyleAnswer(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        return std::nullopt;
    }
    // The match is exact, letter case included, unlike the /NAME options: "--HELP" is not answered
    // here.
    if (arguments.front() == "--help" || arguments.front() == "-h") {
        return kUsage;
    }
    if (arguments.front() == "--version") {
        // The text ends with its own newline because the caller writes it with fputs, which adds
        // none.
        return std::string("corvane ") + kCorvaneVersion + "\n";
    }
    return std::nullopt;
}

}  // namespace corvane
