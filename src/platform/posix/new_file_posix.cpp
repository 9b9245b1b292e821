/*
 * Creates the file exclusively, writes the bytes, flushes them and closes it, reporting success
 * only after the close. A failed open leaves the path alone, since what stands there may be
 * someone else's; later failures go through the fail lambda, which unlinks the new file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/new_file.h"
#include "platform/posix/file_descriptor.h"

namespace corvane {
namespace {

std::string Failure(const std::filesystem::path& path, int error) {
    return "cannot write " + path.string() + ": " + std::strerror(error);
}

}  // namespace

bool CreateNewFile(const std::filesystem::path& path, std::string_view bytes,
                   FileVisibility visibility, std::string& errorText) {
    // The mode is given to open itself: a file created wider and narrowed afterwards could
    // be opened by someone else in between.
    const mode_t mode = visibility == FileVisibility::OwnerOnly ? 0600 : 0644;
    FileDescriptor fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.get() < 0) {
        errorText = Failure(path, errno);
        return false;
    }
    // The error comes in by value, so errno is read before unlink can change it.
    auto fail = [&](int error) {
        errorText = Failure(path, error);
        ::unlink(path.c_str());
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // write may only fill the system's cache; fsync brings out errors that show up later.
    if (::fsync(fd.get()) != 0) {
        return fail(errno);
    }
    // Close also clears the descriptor, so the destructor does not close it again.
    if (fd.Close() != 0) {
        return fail(errno);
    }
    return true;
}

}  // namespace corvane
