#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/block_file.h"

namespace corvane {
namespace {

std::string ErrnoText(int error) {
    return std::system_category().message(error);
}

}  // namespace

BlockFile::BlockFile(BlockFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

BlockFile& BlockFile::operator=(BlockFile&& other) noexcept {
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errorText = ErrnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errorText = ErrnoText(EISDIR);
        return false;
    }
    handle_ = fd;
    return true;
}

bool BlockFile::CreateForWrite(const std::filesystem::path& path, std::string& errorText) {
    Close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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
