/*
 * Gathers small writes in one fixed block of memory and passes them to the file in large pieces.
 * Every path to the file goes through WriteOut, which keeps the first failure's text and refuses
 * all later writes. No destructor flushes, so the owner calls Flush() and checks its answer before
 * the buffer goes away.
 */
#include "download/file_write_buffer.h"

#include <cstring>

namespace corvane {

FileWriteBuffer::FileWriteBuffer(BlockFile& file, std::size_t capacity)
    : file_(file), buffer_(std::make_unique<char[]>(capacity)), capacity_(capacity) {
    setp(buffer_.get(), buffer_.get() + capacity_);
}

bool FileWriteBuffer::WriteOut(const char* data, std::size_t count) {
    if (Failed()) {
        return false;
    }
    std::string systemText;
    if (!file_.Write(data, count, systemText)) {
        // Failed() only tests whether this text is empty, so a failure without a system text needs
        // words of its own to be remembered.
        errorText_ = systemText.empty() ? std::string("write failed") : systemText;
        return false;
    }
    return true;
}

bool FileWriteBuffer::Flush() {
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    // Only the pointers are reset; the bytes stay in place for the write below. If it fails, they
    // are dropped and not kept for another try.
    setp(buffer_.get(), buffer_.get() + capacity_);
    if (pending > 0) {
        return WriteOut(buffer_.get(), pending);
    }
    return !Failed();
}

FileWriteBuffer::int_type FileWriteBuffer::overflow(int_type ch) {
    if (!Flush()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
        ++accepted_;
    }
    return traits_type::not_eof(ch);
}

std::streamsize FileWriteBuffer::xsputn(const char* data, std::streamsize count) {
    if (Failed() || count <= 0) {
        return Failed() ? 0 : count;
    }
    const auto size = static_cast<std::size_t>(count);
    const auto room = static_cast<std::size_t>(epptr() - pptr());
    if (size <= room) {
        std::memcpy(pptr(), data, size);
        pbump(static_cast<int>(size));
    } else {
        // What was gathered earlier goes out first, or the file would get the bytes out of order.
        if (!Flush()) {
            return 0;
        }
        if (size >= capacity_) {
            // Larger than the buffer: gathering it first would only add a copy.
            if (!WriteOut(data, size)) {
                return 0;
            }
        } else {
            std::memcpy(pptr(), data, size);
            pbump(static_cast<int>(size));
        }
    }
    accepted_ += size;
    return count;
}

int FileWriteBuffer::sync() {
    return Flush() ? 0 : -1;
}

}  // namespace corvane
