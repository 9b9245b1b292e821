#include <cstddef>
#include <cstdint>
#include <string_view>

#include "startup/local_date_time.h"
#include "startup/release_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto start = corvane::LocalDateTime::FromMilliseconds(-1);  // no real date has it
    const corvane::LocalDateTime date = corvane::ParseReleaseDate(text, start);
    if (date != start) {
        // Only a well-formed date may replace the start time, and it must lie in the years
        // the calendar allows.
        bool digits = text.size() == 8 || text.size() == 14;
        for (const char c : text) {
            digits = digits && c >= '0' && c <= '9';
        }
        const auto first = corvane::LocalDateTime::FromParts(1, 1, 1).value();
        const auto last = corvane::LocalDateTime::FromParts(9999, 12, 31, 23, 59, 59).value();
        if (!digits || date < first || date > last) {
            __builtin_trap();
        }
    }
    (void)corvane::IsReleaseExpired(date, corvane::LocalDateTime::FromMilliseconds(0), -1);
    return 0;
}
