#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// The error text of a name at which something other than a regular file stands.
inline constexpr std::string_view kNotRegularFileText =
    "Not a regular file (a link, a folder, a pipe or a device)";

// A file opened for a block-wise copy, with the sharing the copy allows: other programs
// may go on reading and writing both files. Errors come back as the system's own
// message for the failing call.
class BlockFile {
  public:
    BlockFile() = default;
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;
    BlockFile(BlockFile&& other) noexcept;
    BlockFile& operator=(BlockFile&& other) noexcept;
    ~BlockFile();

    // Opens an existing regular file for reading. Anything else at the name (a symbolic
    // link or junction, a folder, a FIFO, a device) is refused with kNotRegularFileText
    // without being followed or waited on.
    bool OpenForRead(const std::filesystem::path& path, std::string& errorText);
    // Creates a new file for writing. Whatever stands at the name and is not a folder (a
    // file, a link, a FIFO) is removed first, so a link is replaced and never written
    // through; the file is then created exclusively, never following a link that appears
    // meanwhile.
    bool CreateForWrite(const std::filesystem::path& path, std::string& errorText);

    bool Size(std::uint64_t& size, std::string& errorText) const;
    // bytesRead is 0 at the end of the file.
    bool Read(void* buffer, std::size_t count, std::size_t& bytesRead, std::string& errorText);
    // Writes all `count` bytes or fails.
    bool Write(const void* buffer, std::size_t count, std::string& errorText);

    bool IsOpen() const;
    void Close();

  private:
    std::intptr_t handle_ = -1;  // a file descriptor or a HANDLE, -1 when closed
};

}  // namespace corvane
