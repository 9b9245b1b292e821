#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_lock.h"
#include "platform/posix/file_descriptor.h"

namespace corvane {

// flock() locks belong to the open file, so a second open of the same file in this process
// is kept out as another process is (fcntl() locks would let it in).
struct FileLock::Handle {
    explicit Handle(int fd) : file(fd) {}
    FileDescriptor file;
};

namespace {

std::string Failure(const std::filesystem::path& path, const char* cause) {
    return "cannot lock " + path.string() + ": " + cause;
}

}  // namespace

FileLock::FileLock() = default;

FileLock::~FileLock() = default;

FileLock::Outcome FileLock::TryLock(const std::filesystem::path& path, std::string& errorText) {
    Unlock();
    auto handle = std::make_unique<Handle>(::open(
        path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (handle->file.get() < 0) {
        const int error = errno;
        errorText = Failure(path, error == ELOOP ? "it is a link" : std::strerror(error));
        return Outcome::Failed;
    }
    struct stat info {};
    if (::fstat(handle->file.get(), &info) != 0) {
        errorText = Failure(path, std::strerror(errno));
        return Outcome::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        errorText = Failure(path, "it is no regular file");
        return Outcome::Failed;
    }
    int result = 0;
    do {
        result = ::flock(handle->file.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (errno == EWOULDBLOCK) {
            return Outcome::Busy;
        }
        errorText = Failure(path, std::strerror(errno));
        return Outcome::Failed;
    }
    handle_ = std::move(handle);
    return Outcome::Locked;
}

bool FileLock::Held() const {
    return handle_ != nullptr;
}

void FileLock::Unlock() {
    // Closing the file releases its lock.
    handle_.reset();
}

}  // namespace corvane
