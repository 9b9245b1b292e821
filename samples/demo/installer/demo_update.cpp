// The demo game's update installer: a Windows program the updater runs through Wine in the
// demo's prefix, as it runs a repack's real patch. It finds the game through its uninstall
// record, as such installers do, checks that the installed version is the one it updates,
// brings the game's files to the new version and says nothing. Its exit codes are the ones
// the updater explains to the player: 10002 the game is not installed, 10003 a newer
// version is, 10004 another older version is; 0 the game was updated.
#include <windows.h>

#include <fstream>
#include <string>

namespace {

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    L"{0A1B2C3D-0000-4000-8000-00000000ABCD}_is1";
constexpr int kFromVersion = 5;
constexpr int kToVersion = 6;

constexpr int kGameNotFound = 10002;
constexpr int kGameVersionHigher = 10003;
constexpr int kGameVersionMismatch = 10004;
constexpr int kWriteFailed = 10006;

// The record a 32-bit repack installer wrote: on 64-bit Windows it lies in the 32-bit view.
std::wstring InstallLocation() {
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_QUERY_VALUE | view, &key) !=
            ERROR_SUCCESS) {
            continue;
        }
        wchar_t buffer[MAX_PATH] = {};
        DWORD size = sizeof(buffer) - sizeof(wchar_t);
        DWORD type = 0;
        const LSTATUS status = RegQueryValueExW(key, L"InstallLocation", nullptr, &type,
                                                reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        if (status == ERROR_SUCCESS && type == REG_SZ && buffer[0] != L'\0') {
            std::wstring folder(buffer);
            if (folder.back() != L'\\') {
                folder += L'\\';
            }
            return folder;
        }
    }
    return {};
}

void SetDisplayVersion(const wchar_t* version) {
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE | view, &key) ==
            ERROR_SUCCESS) {
            RegSetValueExW(key, L"DisplayVersion", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(version),
                           static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
            return;
        }
    }
}

bool WriteText(const std::wstring& file, const char* text) {
    std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// Each run leaves one line in the game's folder, as installers keep a log: what the player
// (and the demo) can look up afterwards, whatever the updater made of the exit code.
int Finish(const std::wstring& game, int installed, int exitCode) {
    std::ofstream log((game + L"Update.log").c_str(), std::ios::binary | std::ios::app);
    log << "update " << kFromVersion << " -> " << kToVersion << ": found version " << installed
        << ", exit code " << exitCode << "\r\n";
    return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring game = InstallLocation();
    const std::wstring versionFile = game + L"Version.dat";
    if (game.empty() || GetFileAttributesW(versionFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return kGameNotFound;
    }
    const int installed = static_cast<int>(
        GetPrivateProfileIntW(L"VersionInfo", L"Version", -1, versionFile.c_str()));
    if (installed >= kToVersion) {
        return Finish(game, installed, kGameVersionHigher);
    }
    if (installed != kFromVersion) {
        return Finish(game, installed, kGameVersionMismatch);
    }

    CreateDirectoryW((game + L"Data").c_str(), nullptr);
    const bool written =
        WriteText(game + L"Data\\Levels.txt",
                  "Level 1: The Harbour\r\nLevel 2: The Lighthouse\r\nLevel 3: The Cliffs\r\n") &&
        WriteText(game + L"Data\\Sound.cfg", "volume=80\r\ncodec=ogg\r\n") &&
        WriteText(game + L"Changes.txt",
                  "Version 6: a third level; the sound no longer crackles.\r\n"
                  "Version 5: the first release.\r\n") &&
        WritePrivateProfileStringW(L"VersionInfo", L"Version", L"6", versionFile.c_str());
    if (!written) {
        return Finish(game, installed, kWriteFailed);
    }
    SetDisplayVersion(L"6");
    return Finish(game, installed, 0);
}
