/*
 * Keeps one POSIX descriptor in handle_: an open call stores it, Size, Read and Write work on it,
 * and Close or the destructor gives it back. Both open calls first close whatever was held, so a
 * failed open leaves the object closed. Size, Read and a non-empty Write do not test handle_
 * themselves; on a closed object they hand -1 to the system and return its error text.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/block_file.h"
#include "platform/posix/file_descriptor.h"

namespace corvane {
namespace {

std::string ErrnoText(int error) {
    return std::system_category().message(error);
}

}  // namespace

BlockFile::BlockFile(BlockFile&& other) noexcept : handle_(other.handle_) {
    // Without this both destructors would close the same number, which might belong to another
    // file by then.
    other.handle_ = -1;
}

BlockFile& BlockFile::operator=(BlockFile&& other) noexcept {
    // A self-move would otherwise close the descriptor and lose it.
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
    return handle_ >= 0;
}

void BlockFile::Close() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
        handle_ = -1;
    }
}

bool BlockFile::OpenForRead(const std::filesystem::path& path, std::string& errorText) {
    Close();
    // Looked at before opening, since opening a device can act on it; the look after opening
    // settles what was opened.
    struct stat info {};
    // A failed lstat falls through, so that open reports the reason, such as a missing file.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errorText = kNotRegularFileText;
        return false;
    }
    // Non-blocking, so that a FIFO put there in the meantime cannot hold the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        // O_NOFOLLOW turns a link that appeared after the lstat into ELOOP, which gets the same
        // text as a link seen earlier.
        errorText = errno == ELOOP ? std::string(kNotRegularFileText) : ErrnoText(errno);
        return false;
    }
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        errorText = kNotRegularFileText;
        return false;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    // Release keeps fd's destructor from closing the descriptor handle_ now owns.
    handle_ = fd.Release();
    return true;
}

bool BlockFile::CreateForWrite(const std::filesystem::path& path, std::string& errorText) {
    Close();
    // The name is ours; what a link there points at, or who reads a FIFO there, is not.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            errorText = ErrnoText(EISDIR);
            return false;
        }
        // ENOENT means the entry vanished after the lstat, which leaves the name free as wanted.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            errorText = ErrnoText(errno);
            return false;
        }
    }
    // The umask narrows 0666: with 022 the file gets 0644.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        errorText = ErrnoText(errno);
        return false;
    }
    handle_ = fd;
    return true;
}

bool BlockFile::Size(std::uint64_t& size, std::string& errorText) const {
    struct stat info {};
    if (::fstat(static_cast<int>(handle_), &info) != 0) {
        errorText = ErrnoText(errno);
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool BlockFile::Read(void* buffer, std::size_t count, std::size_t& bytesRead,
                     std::string& errorText) {
    for (;;) {
        // A short read counts as success, so callers go on until bytesRead is 0.
        const ssize_t got = ::read(static_cast<int>(handle_), buffer, count);
        if (got >= 0) {
            bytesRead = static_cast<std::size_t>(got);
            return true;
        }
        if (errno != EINTR) {
            errorText = ErrnoText(errno);
            return false;
        }
    }
}

bool BlockFile::Write(const void* buffer, std::size_t count, std::string& errorText) {
    const auto* bytes = static_cast<const char*>(buffer);
    // write may take only part: with count 100 and put 60, the next round sends the last 40 bytes
    // from offset 60. After a failure the earlier part stays in the file.
    while (count > 0) {
        const ssize_t put = ::write(static_cast<int>(handle_), bytes, count);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            errorText = ErrnoText(errno);
            return false;
        }
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace corvane
