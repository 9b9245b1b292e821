#include "text/byte_size.h"

#include <array>

namespace corvane {

namespace {

constexpr std::int64_t kKilo = std::int64_t{1} << 10;
constexpr std::int64_t kMega = std::int64_t{1} << 20;

struct UnitNames {
    const char* Byte;
    std::array<const char*, 4> Scaled;  // kB, MB, GB, TB
};

constexpr UnitNames kEngUnits{" B", {" kB", " MB", " GB", " TB"}};
constexpr UnitNames kRusUnits{" Б", {" КБ", " МБ", " ГБ", " ТБ"}};

// size / 2^shift in hundredths, rounded half away from zero. Done on integers because a
// binary double misrounds the exact halves (1152 bytes is 1.125 kB, which printf writes
// as 1.12). Splitting off the whole part keeps every product far from overflow.
std::int64_t HundredthsOf(std::int64_t size, int shift) {
    const std::int64_t whole = size >> shift;
    const std::int64_t rest = size & ((std::int64_t{1} << shift) - 1);
    const std::int64_t half = std::int64_t{1} << (shift - 1);
    return whole * 100 + ((rest * 100 + half) >> shift);
}

}  // namespace

std::string FormatByteSize(std::int64_t size, TUpdaterLanguage lang,
                           std::string_view decimalSeparator) {
    const UnitNames& units = lang == TUpdaterLanguage::ulEng ? kEngUnits : kRusUnits;
    if (size < kKilo) {
        return std::to_string(size) + units.Byte;
    }

    // The limits are the real-valued comparisons size/1024 < 1000, size/2^20 < 1024 and
    // size/2^20/1000 < 1024, multiplied out so they stay exact.
    std::size_t unit;
    if (size < 1000 * kKilo) {
        unit = 0;
    } else if (size < 1024 * kMega) {
        unit = 1;
    } else if (size < std::int64_t{1000} * 1024 * kMega) {
        unit = 2;
    } else {
        unit = 3;
    }

    const std::int64_t hundredths = HundredthsOf(size, static_cast<int>(10 * (unit + 1)));
    const std::int64_t fraction = hundredths % 100;
    std::string text = std::to_string(hundredths / 100);
    text += decimalSeparator;
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text + units.Scaled[unit];
}

}  // namespace corvane
