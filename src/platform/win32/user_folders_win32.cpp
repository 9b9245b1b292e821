// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <stdexcept>
#include <system_error>

#include "platform/user_folders.h"

namespace corvane {
namespace {

// Throws when the folder can't be found, so callers never get an empty path; what only serves the
// message.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id, DWORD flags, const char* what) {
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, flags, nullptr, &path);
    std::filesystem::path folder = SUCCEEDED(result) && path != nullptr ? path : L"";
    // The buffer is to be freed whether or not the call succeeded, and null is accepted.
    CoTaskMemFree(path);
    if (folder.empty()) {
        throw std::runtime_error(std::string("The user's ") + what + " folder is unknown.");
    }
    return folder;
}

}  // namespace

std::filesystem::path LocalAppDataDir() {
    // KF_FLAG_CREATE makes the folder if it is missing; DesktopDir passes no such flag.
    return KnownFolder(FOLDERID_LocalAppData, KF_FLAG_CREATE, "local application data");
}

std::filesystem::path DesktopDir() {
    return KnownFolder(FOLDERID_Desktop, 0, "desktop");
}

}  // namespace corvane
