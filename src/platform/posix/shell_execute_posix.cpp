#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/posix/errno_to_windows.h"
#include "platform/posix/spawn_support.h"
#include "platform/posix/wine_prefix.h"
#include "platform/shell_execute.h"
#include "platform/windows_command_line.h"
#include "text/string_utils.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// The shell's own result codes.
constexpr int kSeFileNotFound = 2;
constexpr int kSePathNotFound = 3;
constexpr int kSeAccessDenied = 5;
constexpr int kSeOutOfMemory = 8;
constexpr int kSeBadFormat = 11;
constexpr int kSeNoAssociation = 31;
constexpr int kSeSuccess = 42;

// "scheme:..." with a scheme of two or more characters, so "C:\..." stays a path.
bool IsAddress(std::string_view name) {
    const auto colon = name.find(':');
    if (colon == std::string_view::npos || colon < 2) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) {
            return false;
        }
    }
    return true;
}

int ShellCodeFor(std::uint32_t windowsError) {
    switch (windowsError) {
        case kErrorFileNotFound:
            return kSeFileNotFound;
        case kErrorPathNotFound:
            return kSePathNotFound;
        case kErrorAccessDenied:
            return kSeAccessDenied;
        case kErrorNotEnoughMemory:
            return kSeOutOfMemory;
        case kErrorBadExeFormat:
            return kSeBadFormat;
        default:
            return kSeNoAssociation;
    }
}

// The started program is not waited for, but it must not stay a zombie after it ends.
int SpawnDetached(const SpawnSpec& spec) {
    SpawnedProcess spawned;
    if (const int error = Spawn(spec, spawned); error != 0) {
        return ShellCodeFor(ErrnoToWindowsError(error));
    }
    std::thread([pid = spawned.pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return kSeSuccess;
}

int OpenWithDesktop(const std::string& target, const fs::path& directory) {
    const auto opener = FindOnPath("xdg-open");
    if (!opener) {
        return kSeNoAssociation;
    }
    SpawnSpec spec;
    spec.argv = {opener->string(), target};
    spec.workDir = directory;
    return SpawnDetached(spec);
}

}  // namespace

int ShellExecuteFile(const ShellExecuteRequest& request) {
    fs::path directory = request.directory;
    if (!directory.empty()) {
        struct stat info {};
        if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return kSePathNotFound;
        }
    }
    if (request.fileName.empty()) {
        return kSeFileNotFound;
    }
    if (IsAddress(request.fileName)) {
        return OpenWithDesktop(request.fileName, directory);
    }
    fs::path file = request.fileName;
    if (file.is_relative() && !directory.empty()) {
        file = directory / file;
    }
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        return ShellCodeFor(MissingFileError(file, errno));
    }
    // A file opened as a document (a .torrent, whatever a host put in it) goes to the
    // desktop's opener by its name and type: only the default action, which the run asks for
    // when it starts the game or itself on purpose, may run a program.
    if (S_ISDIR(info.st_mode) || EqualsIgnoreCase(request.operation, "open")) {
        if (!S_ISDIR(info.st_mode) && access(file.c_str(), R_OK) != 0) {
            return kSeAccessDenied;
        }
        return OpenWithDesktop(file.string(), directory);
    }

    SpawnSpec spec;
    spec.workDir = directory;
    if (IsWindowsProgramFile(file)) {
        // A Windows program runs through wine in the same prefix, the one whose registry
        // the updater reads: wine takes WINEPREFIX from the environment we pass on.
        const auto wine = FindWineLoader();
        if (!wine) {
            return kSeNoAssociation;
        }
        spec.argv = {wine->string(), file.string()};
    } else if (access(file.c_str(), X_OK) == 0) {
        spec.argv = {file.string()};
    } else {
        if (access(file.c_str(), R_OK) != 0) {
            return kSeAccessDenied;
        }
        return OpenWithDesktop(file.string(), directory);
    }
    for (auto& arg : SplitWindowsCommandLine(request.parameters)) {
        spec.argv.push_back(std::move(arg));
    }
    return SpawnDetached(spec);
}

}  // namespace corvane
