#pragma once

#include <string>

namespace corvane {

// The repack installer's uninstall record of the game. The key is made once from the
// GUID; every query reads the registry again (HKEY_LOCAL_MACHINE first, then
// HKEY_CURRENT_USER), and no failure is ever raised: it reads as no registration or as
// empty text.
class InstalledGame {
  public:
    explicit InstalledGame(const std::string& gameGuid);

    // "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + GUID as given + "_is1".
    const std::string& UninstallKey() const { return uninstallKey_; }

    bool IsRegistered() const;
    std::string DisplayName() const;
    // The full path of the installer file that installed the game, as stored (a Windows
    // path; WindowsPathToHostPath finds it on this machine).
    std::string SetupPath() const;
    // Whether the installer's component list holds the name, letter case ignored.
    bool IsComponentSelected(const std::string& name) const;

  private:
    std::string ReadValue(const std::string& valueName) const;

    std::string uninstallKey_;
};

std::string MakeUninstallKey(const std::string& gameGuid);

}  // namespace corvane
