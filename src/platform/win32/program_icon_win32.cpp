// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/program_icon.h"

namespace corvane {

// Index 0 asks for the first icon. The call's special answers, null and 1, are stored unchanged as
// the handle value.
ProgramIcon ProgramIcon::ExtractFirst(const std::filesystem::path& file) {
    const HICON icon = ExtractIconW(GetModuleHandleW(nullptr), file.wstring().c_str(), 0);
    return ProgramIcon(reinterpret_cast<std::uintptr_t>(icon));
}

ProgramIcon& ProgramIcon::operator=(ProgramIcon&& other) noexcept {
    // A self-assignment would otherwise destroy the icon and keep nothing.
    if (this != &other) {
        Release();
        handle_ = other.handle_;
        other.handle_ = 0;
    }
    return *this;
}

ProgramIcon::~ProgramIcon() {
    Release();
}

void ProgramIcon::Release() {
    // 0 and 1 are answers, not icons.
    if (handle_ > 1) {
        DestroyIcon(reinterpret_cast<HICON>(handle_));
    }
    // Zeroed so that a repeated Release() destroys nothing twice.
    handle_ = 0;
}

}  // namespace corvane
