#include "settings/replace_file.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <random>
#include <system_error>

#include "text/hex_text.h"
#include "text/path_text.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

std::string Failure(const fs::path& path, const std::string& cause) {
    return FormatText("Cannot write \"%s\": %s", {PathToUtf8(path), cause});
}

// The stream classes report no cause; the C library below them leaves it in errno.
std::string LastErrorText() {
    const int error = errno;
    return error != 0 ? std::generic_category().message(error) : "the file cannot be written";
}

std::string RandomSuffix() {
    std::random_device device;
    const std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    return HexNumber(value, 16, HexCase::Lower);
}

}  // namespace

bool ReplaceFileAtomically(const fs::path& path, std::string_view bytes, std::string& errorText) {
    std::error_code ec;
    fs::path target = path;
    // Replacing a link by a file would cut it off from what it points at.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) {
            target = std::move(resolved);
        }
    }

    fs::path temp;
    std::ofstream out;
    for (int attempt = 0; attempt < 8 && !out.is_open(); ++attempt) {
        temp = target;
        temp += "." + RandomSuffix() + ".tmp";
        if (fs::exists(fs::symlink_status(temp, ec))) {
            continue;
        }
        errno = 0;
        out.open(temp, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            errorText = Failure(path, LastErrorText());
            return false;
        }
    }
    if (!out.is_open()) {
        errorText = Failure(path, "no free name for a temporary file");
        return false;
    }

    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out.fail()) {
        errorText = Failure(path, LastErrorText());
        fs::remove(temp, ec);
        return false;
    }

    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old)) {
        fs::permissions(temp, old.permissions(), fs::perm_options::replace, ec);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        errorText = Failure(path, ec.message());
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

}  // namespace corvane
