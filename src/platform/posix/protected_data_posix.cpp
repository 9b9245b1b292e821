#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

#include "platform/new_file.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/private_folder.h"
#include "platform/protected_data.h"
#include "platform/user_folders.h"
#include "text/base64.h"
#include "text/path_text.h"

namespace corvane {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory however the function holding it ends.
class KeyHolder {
  public:
    KeyHolder() = default;
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
    Key key{};
};

std::filesystem::path KeyFilePath() {
    return LocalAppDataDir() / "Corvane" / "protected-data.key";
}

std::string Failure(const std::filesystem::path& file, int error) {
    return "Cannot use the key file \"" + PathToUtf8(file) +
           "\": " + std::generic_category().message(error);
}

std::string NotOurKey(const std::filesystem::path& file, std::string_view why) {
    return "The key file \"" + PathToUtf8(file) + "\" is refused: " + std::string(why) + ".";
}

// The key is the user's own secret: a regular file of the user's that no one else may read.
// A wider mode (a copy made by hand, say) is narrowed; a file of someone else's may hold a
// key that someone knows, and is refused.
bool CheckKeyFile(const std::filesystem::path& file, int fd, std::string& errorText) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        errorText = Failure(file, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        errorText = NotOurKey(file, "it is not a regular file");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        errorText = NotOurKey(file, "it belongs to another user");
        return false;
    }
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        errorText = Failure(file, errno);
        return false;
    }
    return true;
}

enum class ReadResult { Ok, Missing, Short, Failed };

ReadResult ReadKey(const std::filesystem::path& file, Key& key, std::string& errorText) {
    // Non-blocking: a FIFO at the key's name must not hold the run (nor its Cancel) for ever.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        const int error = errno;
        errorText =
            error == ELOOP ? NotOurKey(file, "it is a symbolic link") : Failure(file, error);
        return error == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    if (!CheckKeyFile(file, fd.get(), errorText)) {
        return ReadResult::Failed;
    }
    // One byte more than a key, so that a longer (foreign or damaged) file shows.
    std::array<unsigned char, crypto_secretbox_KEYBYTES + 1> buffer{};
    std::size_t total = 0;
    while (total < buffer.size()) {
        const ssize_t n = ::read(fd.get(), buffer.data() + total, buffer.size() - total);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            errorText = Failure(file, errno);
            sodium_memzero(buffer.data(), buffer.size());
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    const bool exact = total == key.size();
    if (exact) {
        std::copy_n(buffer.begin(), key.size(), key.begin());
    }
    sodium_memzero(buffer.data(), buffer.size());
    if (total > key.size()) {
        errorText = "The key file \"" + PathToUtf8(file) + "\" is damaged.";
        return ReadResult::Failed;
    }
    if (!exact) {
        errorText = "The key file \"" + PathToUtf8(file) + "\" is incomplete.";
        return ReadResult::Short;
    }
    return ReadResult::Ok;
}

// The key is made once per user and then only read: replacing it would make every
// password stored with it unreadable.
bool LoadOrCreateKey(Key& key, std::string& errorText) {
    const std::filesystem::path file = KeyFilePath();
    if (!CreatePrivateFolders(file.parent_path(), errorText)) {
        return false;
    }
    // Creating the file is also the test for an existing key, in one step, so two runs
    // starting at once never both write a key.
    randombytes_buf(key.data(), key.size());
    std::string createError;
    if (CreateNewFile(file, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
                      FileVisibility::OwnerOnly, createError)) {
        return true;
    }
    // Another run may have created the file a moment ago and still be writing the key.
    for (int attempt = 0;; ++attempt) {
        const ReadResult result = ReadKey(file, key, errorText);
        if (result == ReadResult::Missing) {
            errorText = createError;
            return false;
        }
        if (result != ReadResult::Short || attempt == 50) {
            return result == ReadResult::Ok;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::optional<std::string> ProtectSecret(std::string_view clear, std::string& errorText) {
    if (sodium_init() < 0) {
        errorText = "The cryptography library cannot be initialised.";
        return std::nullopt;
    }
    KeyHolder holder;
    try {
        if (!LoadOrCreateKey(holder.key, errorText)) {
            return std::nullopt;
        }
    } catch (const std::exception& error) {
        errorText = error.what();
        return std::nullopt;
    }
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(),
                       '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nonce,
                          holder.key.data());
    return std::string(kProtectedMarker) + Base64Encode(sealed);
}

std::optional<std::string> UnprotectSecret(std::string_view stored) {
    if (!IsProtectedForm(stored) || sodium_init() < 0) {
        return std::nullopt;
    }
    const std::optional<std::string> sealed = Base64Decode(stored.substr(kProtectedMarker.size()));
    if (!sealed || sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    KeyHolder holder;
    std::string ignored;
    try {
        // Reading never makes a key: a value sealed with a key we do not have stays sealed.
        if (ReadKey(KeyFilePath(), holder.key, ignored) != ReadResult::Ok) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->data());
    const std::size_t boxSize = sealed->size() - crypto_secretbox_NONCEBYTES;
    std::string clear(boxSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, boxSize, nonce,
                                   holder.key.data()) != 0) {
        return std::nullopt;
    }
    return clear;
}

}  // namespace corvane
