/*
 * Answers questions about an installed game from its uninstall record in the registry. The
 * constructor fixes the key name; the text queries all go through ReadValue, while IsRegistered
 * only asks whether the key exists.
 */
#include "startup/installed_game.h"

#include "platform/registry.h"
#include "text/delimited_list.h"
#include "text/string_utils.h"

namespace corvane {

std::string MakeUninstallKey(const std::string& gameGuid) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + gameGuid + "_is1";
}

InstalledGame::InstalledGame(const std::string& gameGuid)
    : uninstallKey_(MakeUninstallKey(gameGuid)) {}

bool InstalledGame::IsRegistered() const {
    return RegKeyExists(RegRoot::LocalMachine, uninstallKey_) ||
           RegKeyExists(RegRoot::CurrentUser, uninstallKey_);
}

// The fallback works value by value: an empty machine-wide value counts as missing, so the answers
// for one game can come from both roots.
std::string InstalledGame::ReadValue(const std::string& valueName) const {
    std::string value = RegReadString(RegRoot::LocalMachine, uninstallKey_, valueName);
    if (value.empty()) {
        value = RegReadString(RegRoot::CurrentUser, uninstallKey_, valueName);
    }
    return value;
}

std::string InstalledGame::DisplayName() const {
    return ReadValue("DisplayName");
}

std::string InstalledGame::SetupPath() const {
    return ReadValue("Inno Setup: Setup Path");
}

bool InstalledGame::IsComponentSelected(const std::string& name) const {
    const std::string components = ReadValue("Inno Setup: Selected Components");
    if (components.empty()) {
        return false;
    }
    for (const auto& item : SplitDelimitedList(components, ',')) {
        // Items are compared whole, so "core" does not match "core\maps".
        if (EqualsIgnoreCase(item, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace corvane
