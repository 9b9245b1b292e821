#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/run_mode.h"
#include "startup/local_date_time.h"

namespace corvane {

// How this run is configured: the command line fills most of it, the release descriptor
// completes the game's version, GUID and language and the support window, and startup
// adds the program's own paths and the per-user folders. Read-only once a window shows.
struct RunConfig {
    RunMode Mode = RunMode::UPDATER;
    std::string GameGUID;
    // Whether the "/GAMEGUID" value had the shape of a GUID; only then does it win over
    // the descriptor's GUID. False when the option was absent.
    bool GameGUIDGivenShaped = false;
    std::int32_t GameVer = 0;
    bool ForceVer = false;
    std::uint32_t FormsParent = 0;
    TUpdaterLanguage Lang = TUpdaterLanguage::ulRus;
    bool LangGiven = false;
    std::filesystem::path ForceVerFileFullPath;
    bool TestServer = false;
    std::string TestServerHost;
    bool NoInstall = false;
    bool NoDownload = false;
    bool ForceTimeout = false;
    std::filesystem::path GameExePath;
    std::string GameExeCmdLine;
    std::filesystem::path GameExeWorkingDir;
    bool UseParserPas = false;
    bool IgnoreGameNotInstalled = false;
    // Each unrecognised parameter's upper-cased key followed by CR LF.
    std::string UnknownOptions;

    std::filesystem::path ExePath;
    // Ends with a separator, so relative options are joined by plain concatenation.
    std::filesystem::path ExeDir;
    std::string RestartCmdLine;
    LocalDateTime StartTime;

    LocalDateTime ReleaseDate;
    std::int32_t Lifetime = 30;  // days
    bool Expired = false;

    std::filesystem::path AppDataDir;
    std::filesystem::path GameDataDir;
    std::filesystem::path UpdatesDir;
};

// The folder of a program file with a trailing separator.
std::filesystem::path ExeDirOf(const std::filesystem::path& exePath);

// The configuration before any parameter is read: every field at its default, ExeDir set
// (it must end with a separator), and the descriptor looked for as "Version.dat" in it.
RunConfig DefaultRunConfig(const std::filesystem::path& exeDir);

// What startup takes before parsing: the defaults for the program at exePath, the restart
// tail of the raw command line, and the start time, which is also the release date until
// a descriptor gives one.
RunConfig StartRunConfig(const std::filesystem::path& exePath, std::string_view rawCommandLine,
                         LocalDateTime startTime);

}  // namespace corvane
