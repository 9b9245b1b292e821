#include "updateinfo/file_sha256.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "text/path_text.h"
#include "updateinfo/sha256.h"

namespace corvane {

std::string Sha256Hex(std::string_view bytes) {
    Sha256 hash;
    hash.Update(bytes);
    return hash.FinalHex();
}

bool Sha256OfFile(const std::filesystem::path& path, FileDigest& digest, std::string& errorText) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        errorText = "cannot read " + PathToUtf8(path) + ": it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errorText = "cannot read " + PathToUtf8(path) +
                    (std::filesystem::exists(path, error) ? ": access denied" : ": no such file");
        return false;
    }
    try {
        Sha256 hash;
        std::vector<char> buffer(std::size_t{256} * 1024);
        std::uint64_t size = 0;
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            const auto count = static_cast<std::size_t>(in.gcount());
            hash.Update(std::string_view(buffer.data(), count));
            size += count;
        }
        if (in.bad()) {
            errorText = "cannot read " + PathToUtf8(path) + ": read error";
            return false;
        }
        digest.Size = size;
        digest.Sha256 = hash.FinalHex();
    } catch (const std::runtime_error& failure) {
        errorText = failure.what();
        return false;
    }
    return true;
}

}  // namespace corvane
