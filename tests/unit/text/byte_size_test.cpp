#include "text/byte_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace corvane {
namespace {

struct SizeCase {
    std::int64_t Size;
    const char* Eng;
    const char* Rus;
};

// The unit ranges are uneven: kilobytes run up to 1000 kB, megabytes up to 1024 MB,
// gigabytes up to 1000 GB, so a number may round up to the range's limit.
const SizeCase kSizes[] = {
    {0, "0 B", "0 Б"},
    {1023, "1023 B", "1023 Б"},
    {-5, "-5 B", "-5 Б"},
    {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808 B", "-9223372036854775808 Б"},
    {1024, "1.00 kB", "1.00 КБ"},
    {1536, "1.50 kB", "1.50 КБ"},
    {1023999, "1000.00 kB", "1000.00 КБ"},
    {1024000, "0.98 MB", "0.98 МБ"},
    {3670016, "3.50 MB", "3.50 МБ"},
    {1073741823, "1024.00 MB", "1024.00 МБ"},
    {1073741824, "1.00 GB", "1.00 ГБ"},
    {1073741823999, "1000.00 GB", "1000.00 ГБ"},
    {1073741824000, "0.98 TB", "0.98 ТБ"},
    {std::numeric_limits<std::int64_t>::max(), "8388608.00 TB", "8388608.00 ТБ"},
};

TEST(FormatByteSizeTest, UnitsAndThresholdsInBothLanguages) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.Size);
        EXPECT_EQ(FormatByteSize(c.Size, TUpdaterLanguage::ulEng, "."), c.Eng);
        EXPECT_EQ(FormatByteSize(c.Size, TUpdaterLanguage::ulRus, "."), c.Rus);
    }
}

TEST(FormatByteSizeTest, ExactHalvesRoundAwayFromZero) {
    // 1152 bytes are exactly 1.125 kB, a half that binary printf rounds down to 1.12.
    EXPECT_EQ(FormatByteSize(1152, TUpdaterLanguage::ulEng, "."), "1.13 kB");
    EXPECT_EQ(FormatByteSize(1151, TUpdaterLanguage::ulEng, "."), "1.12 kB");
    // The half of the second decimal of a gigabyte lies between 5368709 and 5368710 bytes.
    EXPECT_EQ(FormatByteSize(1073741824 + 5368709, TUpdaterLanguage::ulEng, "."), "1.00 GB");
    EXPECT_EQ(FormatByteSize(1073741824 + 5368710, TUpdaterLanguage::ulEng, "."), "1.01 GB");
}

TEST(FormatByteSizeTest, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatByteSize(1536, TUpdaterLanguage::ulEng, ","), "1,50 kB");
    EXPECT_EQ(FormatByteSize(3670016, TUpdaterLanguage::ulRus, ","), "3,50 МБ");
    // Whole bytes have no decimals, so no separator.
    EXPECT_EQ(FormatByteSize(1000, TUpdaterLanguage::ulRus, ","), "1000 Б");
    // Some locales use a separator of more than one byte in UTF-8.
    EXPECT_EQ(FormatByteSize(1073741824, TUpdaterLanguage::ulEng, "٫"), "1٫00 GB");
}

}  // namespace
}  // namespace corvane
