// sddl.h needs the declarations of windows.h before it.
// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <algorithm>
#include <string>

#include "platform/new_file.h"
#include "platform/system_error_text.h"

namespace corvane {
namespace {

// Owns a file handle. The destructor closes it without reporting a failure; Close() is for the
// path where the result matters.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    HANDLE get() const { return handle_; }
    bool Close() {
        const BOOL ok = CloseHandle(handle_);
        // Marked invalid even when closing failed, so that the destructor does not close it a
        // second time.
        handle_ = INVALID_HANDLE_VALUE;
        return ok != 0;
    }

  private:
    HANDLE handle_;
};

// Owns the descriptor that the conversion below allocates, which has to be freed with LocalFree.
class LocalMemory {
  public:
    LocalMemory() = default;
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() {
        if (memory_ != nullptr) {
            LocalFree(memory_);
        }
    }
    PSECURITY_DESCRIPTOR* out() { return &memory_; }
    PSECURITY_DESCRIPTOR get() const { return memory_; }

  private:
    PSECURITY_DESCRIPTOR memory_ = nullptr;
};

std::string Failure(const std::filesystem::path& path, DWORD error) {
    return "cannot write " + path.string() + ": " + SystemErrorText(error);
}

}  // namespace

// Creates, writes, flushes and closes, in that order. A file already at the name makes the
// creation fail and is left as it is; after a successful creation, every failure deletes the new
// file.
bool CreateNewFile(const std::filesystem::path& path, std::string_view bytes,
                   FileVisibility visibility, std::string& errorText) {
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof(attributes);
    // Declared outside the branch because attributes points into its memory until CreateFileW has
    // run. For other visibilities the pointer stays null and the file gets default security.
    LocalMemory descriptor;
    if (visibility == FileVisibility::OwnerOnly) {
        // A protected DACL with full access for the owner alone; nothing is inherited.
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, descriptor.out(), nullptr)) {
            errorText = Failure(path, GetLastError());
            return false;
        }
        attributes.lpSecurityDescriptor = descriptor.get();
    }
    // Share mode 0 keeps others from opening the file while it is incomplete.
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        errorText = Failure(path, GetLastError());
        return false;
    }
    // Takes the error code as an argument, read before Close() and DeleteFileW can change it. The
    // handle is closed first, since its share mode would block the deletion.
    auto fail = [&](DWORD error) {
        errorText = Failure(path, error);
        file.Close();
        DeleteFileW(path.c_str());
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        // Pieces of at most 1073741824 bytes fit the 32-bit count: 2.5 GiB goes as 1, 1 and 0.5
        // GiB.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - written, 1U << 30);
        DWORD n = 0;
        if (!WriteFile(file.get(), bytes.data() + written, static_cast<DWORD>(chunk), &n,
                       nullptr)) {
            return fail(GetLastError());
        }
        written += n;
    }
    if (!FlushFileBuffers(file.get())) {
        return fail(GetLastError());
    }
    // Does not go through fail, which would close the handle again.
    if (!file.Close()) {
        errorText = Failure(path, GetLastError());
        DeleteFileW(path.c_str());
        return false;
    }
    return true;
}

}  // namespace corvane
