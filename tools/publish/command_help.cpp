/*
 * Keeps the long help text of the tool's commands and hands out the one that belongs to a given
 * name. CommandHelp looks the name up in a map that HelpTexts builds on its first call and keeps
 * until the program ends. The entry for simulate takes in the text of ScriptedRunOptionsHelp, so
 * those options are worded elsewhere. Nothing here reads options or runs a command: defaults are
 * repeated as plain words, such as "updater" and "ru" for check, which RunCheck sets itself, and
 * both places have to be changed together.
 */
#include "command_help.h"

#include <map>

#include "scripted_run_help.h"

namespace corvane::publish {
namespace {

// What each command does and what every option means, as `COMMAND --help` prints it under
// the command's usage line. Kept apart from the command table so a new option is explained
// where all the others are.
const std::map<std::string, std::string, std::less<>>& HelpTexts() {
    // Being local to the function, the map is built when a text is first asked for, and only once
    // even if threads race for it. ScriptedRunOptionsHelp is therefore not called during static
    // initialization, where the order between source files is not fixed. In the simulate entry the
    // compiler joins neighbouring literals before any + is applied, so each + has the string
    // object on one side; two literals with a + between them would not compile. Names must be
    // distinct, because the map keeps just one of two entries with the same key, without a
    // warning.
    static const std::map<std::string, std::string, std::less<>> texts = {
        {"run-script",
         "Runs a Pascal script with the engine the updater uses and prints what it writes.\n"
         "  FILE.pas               the script\n"
         "  --time-limit SECONDS   stop a script that runs longer (default 30)\n"
         "Exit code 1 when the script does not compile, raises or hits the limit.\n"},
        {"show-info",
         "Reads a version-info document (UTF-16 INI, vN.ini) as the updater would and prints\n"
         "the update it describes as JSON.\n"
         "  FILE                   the document\n"
         "  --mode M               updater (default), setup or launcher: which section is read\n"
         "  --lang L               ru (default) or en: the language of the texts\n"},
        {"keygen",
         "Makes a publisher key pair: DIR/publisher.key (secret, keep it) and\n"
         "DIR/publisher.pub. The updater trusts the base64 public keys of its build's CMake\n"
         "cache variable CORVANE_PUBLISHER_KEYS (comma-separated); check and simulate take\n"
         "the file as --key DIR/publisher.pub.\n"
         "  --out DIR              the folder to write them to (made when missing)\n"},
        {"lint",
         "Checks version-info documents as the updater will read them: unknown and misspelt\n"
         "keys and sections, a [Game] or [Setup] section without Version, sizes and digests\n"
         "that are no numbers, links without an address, an update without PatchFileSha256,\n"
         "and the repack entry of IntegrateInfo (lines apart with <br>: [Entry #N], then\n"
         "Path= (required, the update's file), Params= and Description=).\n"
         "Prints FILE: [Section] Key: error|warning: text per finding on stderr.\n"
         "  DOC...                 the documents\n"
         "Exit code 1 when any document has an error; warnings alone give 0.\n"},
        {"pack-info",
         "Checks version-info documents as lint does, then signs them and packs them as the\n"
         "mirror's GUID.zip. A document with an error is refused and nothing is written;\n"
         "warnings are printed and the documents signed. An update without PatchFileSha256\n"
         "is refused too: the updater does not download a file it cannot check.\n"
         "  --guid GUID            the game's GUID; each signature names it\n"
         "  --key SECRETFILE       the publisher's secret key (from keygen)\n"
         "  --out FILE.zip         the package to write\n"
         "  --allow-unverified     sign updates without PatchFileSha256 all the same (players\n"
         "                         are told to fetch them by hand)\n"
         "  DOC...                 the documents, named vN.ini with distinct numbers N\n"
         "Exit code 1 when a document has an error.\n"},
        {"pack-parser",
         "Compiles a parser script against the updater's host interface, then scrambles,\n"
         "signs and packs it as Parser.zip. Code that does not compile is refused with its\n"
         "errors and their lines. The signature names no game: one Parser.zip serves every\n"
         "game whose package lies in the same mirror folder.\n"
         "  --key SECRETFILE       the publisher's secret key\n"
         "  --in Parser.pas        the script\n"
         "  --out Parser.zip       the package to write\n"},
        {"game-info",
         "Shows how the updater sees an installed game: the uninstall record\n"
         "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{GUID}_is1 (HKLM, then HKCU;\n"
         "the 32-bit view; on Linux the Wine prefix of WINEPREFIX) with its DisplayName,\n"
         "\"Inno Setup: Setup Path\" and components, and the installed version the updater\n"
         "would take: /FORCEVER of ARGS, else Version= of [VersionInfo] in Version.dat beside\n"
         "the program, else 0 (GameVerFrom \"none\": every update is offered).\n"
         "  --guid GUID            the game's GUID\n"
         "  --component NAME       also say whether the installer selected this component\n"
         "                         (repeatable)\n"
         "  --exe-dir DIR          the program's folder, where Version.dat is looked for\n"
         "                         (default: the current one)\n"
         "  -- ARGS...             the program's parameters (/FORCEVER=, /FORCEVERFILEPATH=,\n"
         "                         /MODE=), as the shortcut or the installer gives them\n"},
        {"describe-patch",
         "Prints the size and SHA-256 of an update file, the PatchFileSize and\n"
         "PatchFileSha256 lines its signed document needs.\n"
         "  --file PATCH           the update file\n"},
        {"check",
         "Runs the updater's whole update check against mirrors and prints the outcome,\n"
         "every attempt and the chosen update as JSON.\n"
         "  --guid GUID            the game's GUID\n"
         "  --game-ver N           the installed release's version (default 0, as the\n"
         "                         updater takes it without Version.dat and /FORCEVER)\n"
         "  --mode M, --lang L     as the updater's /MODE and /LANG (updater, ru)\n"
         "  --mirror URL           a mirror to ask instead of the built-in ones (repeatable)\n"
         "  --reserve-url URL      the address of the reserve mirror list\n"
         "  --start-index N        the mirror to start with (default: drawn at random)\n"
         "  --test-server HOST     ask http://HOST/GUID.zip and http://HOST/Parser.zip first,\n"
         "                         as /TESTSERVER=HOST; signed and checked as a mirror's\n"
         "  --ignored LIST         versions the user ignores, comma-separated\n"
         "  --key PUBFILE          trust this publisher key too (repeatable)\n"
         "  --proxy HOST:PORT      go through an HTTP proxy\n"
         "  --proxy-user U, --proxy-pass P   its login\n"
         "  --timeout-ms N         connect and read time-out of each request\n"
         "  --updates-dir DIR      the updates folder the file's path is made in\n"},
        {"simulate",
         "Runs the real updater with the command line ARGS, with windows that print one JSON\n"
         "object per line for every call the program makes to them, then {\"exit\": CODE}.\n" +
             ScriptedRunOptionsHelp() +
             "  --run-programs         really start programs and installers (otherwise their\n"
             "                         calls are only printed)\n"
             "link:TARGET takes a link of the page shown: wnd:integrate (the done page's\n"
             "integration), wnd:clearignoredlist, or an address of the document's text.\n"
             "The registry is the one of WINEPREFIX, as for the updater. A run without\n"
             "/FORCEVER and Version.dat begins with a {\"note\": ...} line. Exit code: the\n"
             "run's, 1 when it got stuck or hit the time limit, 2 for a wrong option.\n"},
        {"run-parser",
         "Runs a parser script once, as the download would, and prints its result as JSON\n"
         "(DirectUrl, ParserResultCode, ResultText, PaxExceptionMsg, Cookies, Messages).\n"
         "  --script Parser.pas    the script\n"
         "  --link URL             the mirror link it resolves (the only entry of PatchLinks)\n"
         "  --name NAME            the link's mirror name\n"
         "  --user-agent UA        the link's user agent\n"
         "  --patch-name N, --patch-size N   the update's file name and size\n"
         "  --game-guid G, --game-ver N, --update-ver N   what the script sees of the game\n"
         "  --proxy HOST:PORT      go through an HTTP proxy\n"
         "  --proxy-user U, --proxy-pass P   its login\n"
         "  --timeout-ms N         connect and read time-out of each request\n"
         "  --time-limit SECONDS   stop the script when it runs longer (default 60)\n"
         "  --updates-dir DIR      the folder SaveToFile and LoadFromFile may reach\n"},
        {"integrate",
         "Folds an update into a repack's setup folder as the done page's link does, and\n"
         "prints {Result, ErrorKind, ErrorText, Target} as JSON.\n"
         "  --setup-dir DIR        the repack's folder (with setup files or DVD1, DVD2, ...)\n"
         "  --patch FILE           the update file\n"
         "  --info DOC             its version-info document (the integration entries)\n"
         "  --updates-dir DIR      where earlier updates are looked for\n"
         "  --mode M, --lang L     which section of the document is read\n"},
    };
    // The reference stays valid until the static objects are destroyed at exit, and the map is
    // const, so callers can look names up at any time before that without copying the texts.
    return texts;
}

}  // namespace

// Gives an empty string for a name without an entry, so a command that was added without a text
// here is not reported as an error by this function. The match is exact and minds the case:
// "check" finds its text, while "Check" or "check " gives an empty string. The result is the
// caller's own copy and does not depend on the map or on name afterwards.
std::string CommandHelp(std::string_view name) {
    // Bound as a reference: a plain auto would copy the whole map with all its texts on each call.
    const auto& texts = HelpTexts();
    // The std::less<> comparator compares the stored strings with the string_view directly. With
    // the map's default comparator this line would not compile, as a string_view does not turn
    // into a std::string by itself. The length comes with the view, so name needs no terminator.
    const auto it = texts.find(name);
    // The end iterator points at no entry, so it is tested before second is read. One branch is a
    // temporary and the other a const string inside the map; the common type is std::string, which
    // is why the found text is copied and not handed out by reference.
    return it == texts.end() ? std::string() : it->second;
}

}  // namespace corvane::publish
