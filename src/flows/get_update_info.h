#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "flows/get_info_thread.h"

namespace corvane {

class DialogPort;
struct RunContext;

// How a check fetches its text; the program uses RunGetInfoThread.
using InfoRetrieval = std::function<GetInfoResult(RunContext&, DialogPort&)>;

// The update check: fetches the document, reads it into the run's UpdateInfo, decides
// UpdateState and leaves the update page text, PatchFilePath, ErrorPageText, the captions and
// the options page's mirror list where the dialog finds them.
void GetUpdateInfo(RunContext& context, DialogPort& port);
void GetUpdateInfo(RunContext& context, DialogPort& port, const InfoRetrieval& retrieval);

// Where the update file goes: the file-name part of patchName (after its last "\", "/" or
// ":") inside updatesDir, so a document can never steer the file elsewhere. A part that is
// empty, "." or ".." names no file and gives the empty path.
std::filesystem::path MakePatchFilePath(const std::filesystem::path& updatesDir,
                                        std::string_view patchName);

}  // namespace corvane
