#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace corvane {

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

    // Opens an existing file for reading.
    bool OpenForRead(const std::filesystem::path& path, std::string& errorText);
    // Creates the file for writing, replacing one of that name.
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
