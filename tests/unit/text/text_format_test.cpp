#include "text/text_format.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(TextFormat, FillsPlaceholdersInOrder) {
    EXPECT_EQ(FormatText("Error: %s; Code: %d", {"boom", 10003}), "Error: boom; Code: 10003");
    EXPECT_EQ(FormatText("%s/%s (%s%%)", {"1.50 MB", "10.00 MB", "15.0", "surplus"}),
              "1.50 MB/10.00 MB (15.0%)");
    EXPECT_EQ(FormatText("%d", {std::int64_t{-5000000000}}), "-5000000000");
}

TEST(TextFormat, TextIsNeverAFormatString) {
    // Arguments are inserted verbatim, missing ones leave the placeholder, and unknown
    // conversions are copied, so no text can read or write beyond its arguments.
    EXPECT_EQ(FormatText("%s", {"%s %d %n"}), "%s %d %n");
    EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and %s");
    EXPECT_EQ(FormatText("%x %n %", {}), "%x %n %");
}

}  // namespace
}  // namespace corvane
