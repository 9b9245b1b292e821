#pragma once

#include <array>
#include <string_view>

#include "model/run_mode.h"
#include "model/update_info.h"

namespace corvane {

// The keys the reader looks at in a mode section ("Game" or "Setup"), besides the numbered
// link keys; and those of a language section ("Ru" or "En"). Checks of a document's keys use
// the same lists, so a key the reader learns is never reported as unknown.
inline constexpr std::array<std::string_view, 19> kModeSectionKeys = {"Version",
                                                                      "Critical",
                                                                      "AllowIgnore",
                                                                      "AllowLaunchAfterUpdate",
                                                                      "AllowRecheckAfterUpdate",
                                                                      "ForceUpdate",
                                                                      "TorrentFileName",
                                                                      "PatchName",
                                                                      "PatchFileCmdLine",
                                                                      "PatchCmdLine",
                                                                      "PatchFileSize",
                                                                      "PatchSize",
                                                                      "PatchFileLinks",
                                                                      "PatchLinks",
                                                                      "TorrentAvailable",
                                                                      "IntegrateInfo",
                                                                      "IntegratePrevFiles",
                                                                      "IntegrateReqPrevFiles",
                                                                      "PatchFileSha256"};
inline constexpr std::array<std::string_view, 4> kLanguageSectionKeys = {"GameCapt", "GameDesc",
                                                                         "SetupCapt", "SetupDesc"};

// The section a run mode reads: "Setup" in SETUP mode, "Game" in the others.
std::string_view ModeSection(RunMode mode);
// The numbered link keys' prefix of a mode section: "PatchFileLink" in "Game",
// "TorrentFileLink" in "Setup".
std::string_view NumberedLinkPrefix(RunMode mode);

// Reads a version-info document (UTF-8, a leading byte-order mark allowed) for the given
// run mode and interface language. Never fails: missing or malformed keys take their
// defaults, and a text that is no document at all gives Version -1.
UpdateInfo ParseVersionInfo(std::string_view text, RunMode mode, TUpdaterLanguage language);

}  // namespace corvane
