#pragma once

#include <cstdint>
#include <filesystem>

namespace corvane {

// The first icon of a program file, as the launcher shows it while it checks.
// Handle(): 0 means the file has no icon, 1 that it is no program or icon file, and a
// larger value is an icon owned by this object (HICON on Windows). Outside Windows there
// is no icon extraction and the answer is always 0.
class ProgramIcon {
  public:
    static ProgramIcon ExtractFirst(const std::filesystem::path& file);

    ProgramIcon() = default;
    ProgramIcon(const ProgramIcon&) = delete;
    ProgramIcon& operator=(const ProgramIcon&) = delete;
    ProgramIcon(ProgramIcon&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
    ProgramIcon& operator=(ProgramIcon&& other) noexcept;
    // Not trivial everywhere: the Windows backend destroys the icon it owns.
    ~ProgramIcon();  // NOLINT(performance-trivially-destructible)

    std::uintptr_t Handle() const { return handle_; }
    bool IsIcon() const { return handle_ > 1; }

  private:
    explicit ProgramIcon(std::uintptr_t handle) : handle_(handle) {}
    void Release();

    std::uintptr_t handle_ = 0;
};

}  // namespace corvane
