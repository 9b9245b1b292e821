/*
 * Builds local date-time values from calendar parts or from the system clock. Both ways meet in
 * FromParts, which rejects impossible parts and then counts milliseconds from the zero date.
 */
#include "startup/local_date_time.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace corvane {
namespace {

constexpr std::chrono::sys_days kZeroDate{std::chrono::year{1899} / 12 / 30};

}  // namespace

std::optional<LocalDateTime> LocalDateTime::FromParts(int year, int month, int day, int hour,
                                                      int minute, int second, int millisecond) {
    // Checked before the chrono types are built, because month and day do not reliably hold
    // numbers above 255.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Catches days the month lacks, such as 29 February 2023.
    if (!date.ok()) {
        return std::nullopt;
    }
    // 1 January 1900 at 12:00 is 2 days and 43200000 ms, so 216000000 in all. Dates before the
    // zero date give negative days.
    const std::int64_t days = (std::chrono::sys_days{date} - kZeroDate).count();
    const std::int64_t timeOfDay =
        ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return FromMilliseconds(days * kMillisecondsPerDay + timeOfDay);
}

LocalDateTime LocalDateTime::Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millisecond =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    {
        // std::localtime hands out one shared buffer; the standard library has no
        // reentrant form on every platform we build for (and no time zone database
        // before GCC 14), so the copy is taken under a lock.
        static std::mutex mutex;
        const std::lock_guard lock(mutex);
        if (const std::tm* parts = std::localtime(&seconds)) {
            local = *parts;
        }
    }
    // A leap second can be reported as 60, which FromParts would refuse, and a clock before 1970
    // gives a negative remainder. If localtime failed, day 0 is refused and the result is the zero
    // date.
    const auto result = FromParts(
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec > 59 ? 59 : local.tm_sec, millisecond < 0 ? 0 : millisecond);
    return result.value_or(LocalDateTime{});
}

}  // namespace corvane
