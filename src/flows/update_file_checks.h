#pragma once

#include <string>

#include "model/update_info.h"

namespace corvane {

struct RunContext;

// Whether the update's file can be kept where the run keeps it (PatchFilePath).
bool UpdateFileNameUsable(const RunContext& context);

// Why the update's file cannot be kept where the run keeps it: its name in the document is
// no file name, or a folder lies at its place in the updates folder. Plain text for the
// user (escape it for a label); empty when the file can be downloaded.
std::string UpdateFileNameProblem(const RunContext& context);

// Whether the signed document names a digest that a downloaded file can be checked against.
// Without one no downloaded file is run or opened, so none is fetched.
bool UpdateFileVerifiable(const UpdateInfo& info);

}  // namespace corvane
