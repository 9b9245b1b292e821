#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

#include "platform/block_file.h"

namespace corvane {

// An output stream buffer over an open file: gathers what a transfer receives into large
// writes and keeps the system's text of the first write that fails (a full disk, a lost
// device), which a stream's bad bit alone would not tell.
class FileWriteBuffer : public std::streambuf {
  public:
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

    explicit FileWriteBuffer(BlockFile& file, std::size_t capacity = kDefaultCapacity);
    FileWriteBuffer(const FileWriteBuffer&) = delete;
    FileWriteBuffer& operator=(const FileWriteBuffer&) = delete;

    // Writes out what is gathered; false (and ErrorText()) when a write failed, now or
    // before.
    bool Flush();
    bool Failed() const { return !errorText_.empty(); }
    const std::string& ErrorText() const { return errorText_; }
    // Bytes taken from the stream so far, written or still gathered.
    std::uint64_t Accepted() const { return accepted_; }

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

  private:
    bool WriteOut(const char* data, std::size_t count);

    BlockFile& file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::uint64_t accepted_ = 0;
    std::string errorText_;
};

}  // namespace corvane
