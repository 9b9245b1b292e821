#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace corvane {

// A local wall-clock date and time, counted in milliseconds from 30 December 1899 00:00,
// so the "zero date" that older Windows programs store for "no date" is 0. No time zone
// is attached: the release date in the descriptor and the start time are both local, and
// comparing them as plain wall-clock values is what the support window is defined by.
class LocalDateTime {
  public:
    static constexpr std::int64_t kMillisecondsPerDay = 86400000;

    constexpr LocalDateTime() = default;
    static constexpr LocalDateTime FromMilliseconds(std::int64_t milliseconds) {
        LocalDateTime result;
        result.milliseconds_ = milliseconds;
        return result;
    }
    // Empty unless the parts form a real date (years 1 to 9999) and time of day.
    static std::optional<LocalDateTime> FromParts(int year, int month, int day, int hour = 0,
                                                  int minute = 0, int second = 0,
                                                  int millisecond = 0);
    // The current local time, to the millisecond.
    static LocalDateTime Now();

    constexpr std::int64_t Milliseconds() const { return milliseconds_; }
    constexpr bool IsZero() const { return milliseconds_ == 0; }

    // clang-tidy 14 mistakes the defaulted comparison for a literal 0 pointer.
    friend constexpr auto operator<=>(LocalDateTime,
                                      LocalDateTime) = default;  // NOLINT(modernize-use-nullptr)

  private:
    std::int64_t milliseconds_ = 0;
};

}  // namespace corvane
