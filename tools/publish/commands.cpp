/*
 * Keeps the table that ties each command word to its usage line and to the function that runs it.
 * The rows are built on the first call, and later calls hand out the same vector by reference. The
 * functions come from the declarations in commands.h, so a new command needs a declaration there
 * and a row here.
 */
#include "commands.h"

namespace corvane::publish {

// One row per command; each lives in its own <name>_command.cpp.
const std::vector<Command>& Commands() {
    // A local static is built once, on first use, and that is thread-safe. The rows are filled by
    // position, so two strings in the wrong order would still compile. The usage text is not what
    // parses the arguments: an option such as describe-patch's --file is also listed in the
    // command's own CommandLine, and both places must change together.
    static const std::vector<Command> commands = {
        {"run-script", "run-script FILE.pas [--time-limit SECONDS]", RunScript},
        {"show-info", "show-info FILE [--mode updater|setup|launcher] [--lang ru|en]", RunShowInfo},
        {"keygen", "keygen --out DIR", RunKeygen},
        {"lint", "lint DOC...", RunLint},
        {"pack-info",
         "pack-info --guid GUID --key SECRETFILE --out FILE.zip [--allow-unverified] DOC...",
         RunPackInfo},
        {"game-info", "game-info --guid GUID [--component NAME]... [--exe-dir DIR] [-- ARGS...]",
         RunGameInfo},
        {"pack-parser", "pack-parser --key SECRETFILE --in Parser.pas --out Parser.zip",
         RunPackParser},
        {"run-parser",
         "run-parser --script Parser.pas --link URL [--name NAME] [--user-agent UA] "
         "[--patch-name N] [--patch-size N] [--game-guid G] [--game-ver N] [--update-ver N] "
         "[--proxy HOST:PORT [--proxy-user U] [--proxy-pass P]] [--timeout-ms N] "
         "[--time-limit SECONDS] [--updates-dir DIR]",
         RunParser},
        {"describe-patch", "describe-patch --file PATCH", RunDescribePatch},
        {"check",
         "check --guid GUID [--game-ver N] [--mode updater|setup|launcher] [--lang ru|en] "
         "[--mirror URL]... [--reserve-url URL] [--start-index N] [--test-server HOST] "
         "[--ignored LIST] [--key PUBFILE]... [--proxy HOST:PORT [--proxy-user U] "
         "[--proxy-pass P]] [--timeout-ms N] [--updates-dir DIR]",
         RunCheck},
        {"simulate",
         "simulate [--answer yes|no|cancel|ok]... "
         "[--press (download|cancelok|options|esc|close|link:TARGET)[@MS]]... [--mirror URL]... "
         "[--reserve-url URL] [--key PUBFILE]... [--appdata DIR] [--exe-dir DIR] "
         "[--timeout-ms N] [--time-limit SECONDS] [--folder DIR]... [--run-programs] "
         "-- ARGS...",
         RunSimulate},
        {"integrate",
         "integrate --setup-dir DIR --patch FILE --info DOC [--updates-dir DIR] "
         "[--mode updater|setup|launcher] [--lang ru|en]",
         RunIntegrate},
    };
    // The vector is const and lives until the program ends, so callers may keep references to its
    // rows.
    return commands;
}

}  // namespace corvane::publish
