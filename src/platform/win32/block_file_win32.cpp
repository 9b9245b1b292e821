/*
 * Opens, measures, reads and writes a disk file through a Win32 handle kept as an integer, with -1
 * for closed. Both ways of opening first close what was held, and the destructor closes what is
 * left. Size, Read and Write pass the handle straight to the system, so they need a successful
 * open before them. Failures come back as false with a message in errorText.
 */
#include <windows.h>

#include <limits>

#include "platform/block_file.h"
#include "platform/system_error_text.h"

namespace corvane {
namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Must run before any other system call, which could overwrite the thread's last error.
std::string LastErrorText() {
    return SystemErrorText(GetLastError());
}

}  // namespace

BlockFile::BlockFile(BlockFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

BlockFile& BlockFile::operator=(BlockFile&& other) noexcept {
    // Without this test a self-assignment would close the very handle it is meant to keep.
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

BlockFile::~BlockFile() {
    Close();
}

bool BlockFile::IsOpen() const {
    return handle_ != -1;
}

void BlockFile::Close() {
    if (handle_ != -1) {
        CloseHandle(AsHandle(handle_));
        handle_ = -1;
    }
}

bool BlockFile::OpenForRead(const std::filesystem::path& path, std::string& errorText) {
    Close();
    // The reparse point itself is opened, never what it leads to, and then refused.
    const HANDLE file = CreateFileW(path.wstring().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errorText = LastErrorText();
        return false;
    }
    // Stored before the checks, so that Close() releases it when the file is refused.
    handle_ = reinterpret_cast<std::intptr_t>(file);
    BY_HANDLE_FILE_INFORMATION information{};
    // The attributes come from the open handle, not from the name, so they describe the very file
    // that will be read. Attributes that cannot be read count as not regular.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        Close();
        errorText = kNotRegularFileText;
        return false;
    }
    return true;
}

bool BlockFile::CreateForWrite(const std::filesystem::path& path, std::string& errorText) {
    Close();
    const std::wstring name = path.wstring();
    // The name is ours; what a link or junction there leads to is not: the link goes.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // When the attributes cannot be read, nothing is removed; if something does stand there,
    // CREATE_NEW below fails and reports it.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (folder && !link) {
            // Set by hand, since no system call has failed here and LastErrorText() needs a code
            // to describe.
            SetLastError(ERROR_ACCESS_DENIED);
            errorText = LastErrorText();
            return false;
        }
        // A link to a folder is itself a directory entry and needs RemoveDirectoryW, which removes
        // the link and leaves its target alone.
        const BOOL removed = folder ? RemoveDirectoryW(name.c_str()) : DeleteFileW(name.c_str());
        if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND) {
            errorText = LastErrorText();
            return false;
        }
    }
    // CREATE_NEW fails if the name was taken again since the removal, so a file made by someone
    // else is never opened for writing.
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errorText = LastErrorText();
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool BlockFile::Size(std::uint64_t& size, std::string& errorText) const {
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(AsHandle(handle_), &value)) {
        errorText = LastErrorText();
        return false;
    }
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool BlockFile::Read(void* buffer, std::size_t count, std::size_t& bytesRead,
                     std::string& errorText) {
    DWORD got = 0;
    // ReadFile counts in 32 bits, so a larger request is cut to 4294967295 bytes and the caller
    // has to loop. At the end of the file the call succeeds with bytesRead 0.
    const DWORD want = static_cast<DWORD>(
        count > std::numeric_limits<DWORD>::max() ? std::numeric_limits<DWORD>::max() : count);
    if (!ReadFile(AsHandle(handle_), buffer, want, &got, nullptr)) {
        errorText = LastErrorText();
        return false;
    }
    bytesRead = got;
    return true;
}

bool BlockFile::Write(const void* buffer, std::size_t count, std::string& errorText) {
    const auto* bytes = static_cast<const char*>(buffer);
    // Goes on until everything is written: 5368709120 bytes take at least two calls, of at most
    // 4294967295 and then 1073741825.
    while (count > 0) {
        const DWORD want = static_cast<DWORD>(
            count > std::numeric_limits<DWORD>::max() ? std::numeric_limits<DWORD>::max() : count);
        DWORD put = 0;
        if (!WriteFile(AsHandle(handle_), bytes, want, &put, nullptr)) {
            errorText = LastErrorText();
            return false;
        }
        // A success that wrote nothing would otherwise repeat forever.
        if (put == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            errorText = LastErrorText();
            return false;
        }
        bytes += put;
        count -= put;
    }
    return true;
}

}  // namespace corvane
