#include "updateinfo/file_sha256.h"

#include <stdexcept>
#include <vector>

#include "platform/block_file.h"
#include "platform/path_kind.h"
#include "text/path_text.h"
#include "updateinfo/sha256.h"

namespace corvane {

std::string Sha256Hex(std::string_view bytes) {
    Sha256 hash;
    hash.Update(bytes);
    return hash.FinalHex();
}

bool Sha256OfFile(const std::filesystem::path& path, FileDigest& digest, std::string& errorText) {
    // Only a regular file: a link there could lead the check (and the run after it) to a
    // file of someone else's choosing, and a FIFO would never end.
    BlockFile in;
    std::string systemText;
    if (!in.OpenForRead(path, systemText)) {
        errorText = "cannot read " + PathToUtf8(path) + ": " +
                    (KindAt(path) == PathKind::Missing ? "no such file" : systemText);
        return false;
    }
    try {
        Sha256 hash;
        std::vector<char> buffer(std::size_t{256} * 1024);
        std::uint64_t size = 0;
        for (;;) {
            std::size_t got = 0;
            if (!in.Read(buffer.data(), buffer.size(), got, systemText)) {
                errorText = "cannot read " + PathToUtf8(path) + ": " + systemText;
                return false;
            }
            if (got == 0) {
                break;
            }
            hash.Update(std::string_view(buffer.data(), got));
            size += got;
        }
        digest.size = size;
        digest.sha256 = hash.FinalHex();
    } catch (const std::runtime_error& failure) {
        errorText = failure.what();
        return false;
    }
    return true;
}

}  // namespace corvane
