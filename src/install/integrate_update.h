#pragma once

#include <filesystem>
#include <string>

#include "install/custom_copy_file.h"
#include "model/update_info.h"

namespace corvane {

// Why an integration failed, by the number the result boxes are chosen with.
enum class IntegrationErrorKind : int {
    None = 0,          // no box: removing replaced files or reading or writing Config.ini
    FilesMissing = 1,  // earlier updates this one needs are found nowhere
    CopyFailed = 2,    // an update could not be copied, or the update names no file
};

struct IntegrationRequest {
    // The repack's setup folder: the one with its setup program, or one of its "DVD*"
    // folders.
    std::filesystem::path setupDir;
    // The downloaded update.
    std::filesystem::path PatchFilePath;
    // The program's own updates folder, which may still hold earlier updates; empty: none.
    std::filesystem::path UpdatesDir;
    // The error text of a failure that brings none of its own.
    std::string unknownErrorText = "Unknown";
    // What every copy asks of the windows while it runs.
    CopyFileUi copyUi;
};

struct IntegrationResult {
    bool ok = false;
    IntegrationErrorKind errorKind = IntegrationErrorKind::None;
    // Empty on success. FilesMissing: the missing names, each followed by CR LF.
    // CopyFailed: the copy's text. None: why Config.ini was not written, or the unknown
    // error text of the request.
    std::string error;
    // The repack's updates folder, written or meant.
    std::filesystem::path target;
};

// Adds the update to the repack's own updates folder ("Updates" in the setup folder, or in
// its last "DVD*" folder) so that a later installation from the repack includes it: the
// earlier updates it needs are brought from UpdatesDir, the update is copied, the ones it
// replaces are deleted, and its entry goes last into "Config.ini", whose entries are
// renumbered from 1. Every name from the document is reduced to its file-name part and
// never names a file outside that folder. Before anything changes, a link (or junction) at
// the "DVD*" folder, the updates folder, "Config.ini" or a file to be written, and a pipe or
// device at such a file, fail as CopyFailed with a text that names it: integration never
// writes, copies or deletes through a link. "Config.ini" is replaced whole or not at all. A
// target folder this run made is removed again when "Config.ini" was not written.
// info.IntegrateInfo keeps the text of the update's entry as written (without its header
// line), so a second run finds it prepared.
IntegrationResult IntegrateUpdate(const IntegrationRequest& request, UpdateInfo& info);

}  // namespace corvane
