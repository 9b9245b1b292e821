#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace corvane {

class DialogPresenter;
struct RunContext;

// Where the setup program that installed the game is on this machine; nothing when the
// game's record names none or the path cannot be found here.
using SetupPathSource = std::function<std::optional<std::filesystem::path>()>;

// The program's: the setup path of the game's uninstall record, read when asked (the run's
// GUID is known by then) and mapped from its Windows form to this machine's (on Linux into
// the Wine prefix).
SetupPathSource InstalledSetupPath(const RunContext& context);

// The folder the integration offers for a setup program: its own folder, or the one above
// when that is a "DVD1" folder (in any letter case).
std::filesystem::path OfferedSetupFolder(const std::filesystem::path& setupPath);

// Where the folder browser opens: the offered folder of the setup path when it is there,
// else the system drive as this machine sees it (on Linux the Wine prefix's drive C:),
// never the working folder, which says nothing about where a repack lies. Empty when even
// the drive is not there.
std::filesystem::path BrowseStartFolder(const std::optional<std::filesystem::path>& setupPath);

// The done page's integration link: asks whether the folder of the game's setup program is
// the repack's (or lets the user browse for it), integrates the update there with the
// close button disabled and the dialog kept from closing, and reports the outcome in a box.
// Runs on the windows' thread.
void IntegrateIntoRepack(RunContext& context, DialogPresenter& presenter,
                         const SetupPathSource& setupPath);

}  // namespace corvane
