#include "platform/program_icon.h"

namespace corvane {

// No icon extraction outside Windows: the launcher keeps the application's own icon.
ProgramIcon ProgramIcon::ExtractFirst(const std::filesystem::path& /*file*/) {
    return {};
}

ProgramIcon& ProgramIcon::operator=(ProgramIcon&& other) noexcept {
    if (this != &other) {
        handle_ = other.handle_;
        other.handle_ = 0;
    }
    return *this;
}

ProgramIcon::~ProgramIcon() = default;

void ProgramIcon::Release() {
    handle_ = 0;
}

}  // namespace corvane
