#include <windows.h>

#include <utility>

#include "platform/file_lock.h"
#include "platform/system_error_text.h"

namespace corvane {

// LockFileEx() locks belong to the handle, so a second handle of the same file in this
// process is kept out as another process is.
struct FileLock::Handle {
    explicit Handle(HANDLE opened) : file(opened) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (file != INVALID_HANDLE_VALUE) {
            // Closing the handle releases its lock.
            CloseHandle(file);
        }
    }
    HANDLE file;
};

namespace {

std::string Failure(const std::filesystem::path& path, const std::string& cause) {
    return "cannot lock " + path.string() + ": " + cause;
}

}  // namespace

FileLock::FileLock() = default;

FileLock::~FileLock() = default;

FileLock::Outcome FileLock::TryLock(const std::filesystem::path& path, std::string& errorText) {
    Unlock();
    // The reparse point itself is opened, not what it points to; every sharing is allowed,
    // since only the lock keeps other holders out.
    auto handle = std::make_unique<Handle>(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (handle->file == INVALID_HANDLE_VALUE) {
        errorText = Failure(path, SystemErrorText(GetLastError()));
        return Outcome::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle->file, &info)) {
        errorText = Failure(path, SystemErrorText(GetLastError()));
        return Outcome::Failed;
    }
    if (GetFileType(handle->file) != FILE_TYPE_DISK ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        errorText = Failure(path, "it is no regular file");
        return Outcome::Failed;
    }
    OVERLAPPED at{};
    if (!LockFileEx(handle->file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION) {
            return Outcome::Busy;
        }
        errorText = Failure(path, SystemErrorText(error));
        return Outcome::Failed;
    }
    handle_ = std::move(handle);
    return Outcome::Locked;
}

bool FileLock::Held() const {
    return handle_ != nullptr;
}

void FileLock::Unlock() {
    handle_.reset();
}

}  // namespace corvane
