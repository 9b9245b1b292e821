/*
 * Reads and writes whole small files through BlockFile, so that callers deal in strings and error
 * texts instead of handles. Reading first asks KindAt what stands at the name, then opens,
 * measures and reads in a loop, and hands the bytes over only once all of that has succeeded.
 * Writing creates a new file and takes it away again when the write fails.
 */
#include "platform/regular_file.h"

#include <system_error>

#include "platform/block_file.h"
#include "platform/path_kind.h"
#include "text/text_format.h"

namespace corvane {
namespace {

constexpr std::string_view kMissingText = "No such file";

}  // namespace

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                               std::string& bytes, std::string& errorText) {
    bytes.clear();
    switch (KindAt(path)) {
        case PathKind::Missing:
            errorText = kMissingText;
            return FileReadResult::Missing;
        case PathKind::RegularFile:
        case PathKind::Unknown:  // opening it tells why
            break;
        case PathKind::Folder:
        case PathKind::Link:
        case PathKind::Other:
            errorText = kNotRegularFileText;
            return FileReadResult::NotRegularFile;
    }
    BlockFile file;
    std::string systemText;
    // The kind may have been Unknown or have changed since KindAt, so the open checks again. Its
    // exact text is what tells a wrong kind from other failures.
    if (!file.OpenForRead(path, systemText)) {
        errorText = systemText;
        return systemText == kNotRegularFileText ? FileReadResult::NotRegularFile
                                                 : FileReadResult::Failed;
    }
    std::uint64_t size = 0;
    if (!file.Size(size, systemText)) {
        errorText = systemText;
        return FileReadResult::Failed;
    }
    // Tested before the buffer is allocated. A size equal to the cap passes: with maxBytes 100,
    // 100 bytes are read and 101 are refused.
    if (size > maxBytes) {
        errorText = FormatText("It is larger than %d bytes", {static_cast<std::int64_t>(maxBytes)});
        return FileReadResult::Failed;
    }
    // No more than was measured: a file that grows meanwhile cannot pass the cap.
    std::string read(static_cast<std::size_t>(size), '\0');
    std::size_t total = 0;
    while (total < read.size()) {
        std::size_t got = 0;
        if (!file.Read(read.data() + total, read.size() - total, got, systemText)) {
            errorText = systemText;
            return FileReadResult::Failed;
        }
        if (got == 0) {
            break;  // cut short meanwhile: what is there is the file now
        }
        total += got;
    }
    // Drops the NUL filler after a short read: 10 bytes measured and 7 read leave 7.
    read.resize(total);
    bytes = std::move(read);
    return FileReadResult::Read;
}

bool ReplaceWithNewFile(const std::filesystem::path& path, std::string_view bytes,
                        std::string& errorText) {
    BlockFile file;
    std::string systemText;
    if (!file.CreateForWrite(path, systemText)) {
        errorText = systemText;
        return false;
    }
    if (!file.Write(bytes.data(), bytes.size(), systemText)) {
        errorText = systemText;
        // Closed before the removal, because the Windows backend opens without delete sharing and
        // its open handle would block it.
        file.Close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    file.Close();
    return true;
}

}  // namespace corvane
