#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flows/get_info_thread.h"
#include "model/update_state.h"

namespace corvane {

struct KeepAliveWait;
struct RunContext;

// What a check found, for whoever shows it: the windows take it through the presenter, the
// publishing tool prints it. The run's UpdateInfo and PatchFilePath the check writes itself.
struct CheckOutcome {
    // The release's update service has expired: nothing was fetched, and only the update
    // page's text holds.
    bool expired = false;
    // The run was asked to end while the fetch ran: nothing of it holds.
    bool runEnded = false;
    UpdateStateKind state = UpdateStateKind::Checking;
    std::string updatePageText;
    // Set after a failure only.
    std::string errorPageText;
    // The options page's mirror list, one line of it drawn at random (-1: none).
    std::vector<std::string> mirrorNames;
    int markedMirror = -1;
    // The windows' title, the document's caption where it gives one.
    std::string title;
};

// How a check fetches its text; the program uses RunGetInfoThread.
using InfoRetrieval = std::function<GetInfoResult(RunContext&)>;

// The update check: fetches the document, reads it into the run's UpdateInfo, sets
// PatchFilePath and the caption texts of the run's localizer, and decides the outcome, which
// the caller makes the run's (UpdateState, ErrorPageText) and shows. keepAlive keeps the
// windows alive while the fetch runs.
CheckOutcome GetUpdateInfo(RunContext& context, const KeepAliveWait& keepAlive);
CheckOutcome GetUpdateInfo(RunContext& context, const InfoRetrieval& retrieval);

// Where the update file goes: the file-name part of patchName (after its last "\", "/" or
// ":") inside updatesDir, so a document can never steer the file elsewhere. A part that is
// empty, "." or ".." names no file and gives the empty path.
std::filesystem::path MakePatchFilePath(const std::filesystem::path& updatesDir,
                                        std::string_view patchName);

}  // namespace corvane
