// Scaling the designed lengths by the measured reference font.
#include "text/reference_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace corvane {
namespace {

TEST(ReferenceFont, TheFrameWidthFollowsTheAverageLetterWidth) {
    struct Case {
        int avgCharWidth;
        std::int64_t frame;
    };
    // Widths are measured against the reference width 6 and rounded to the nearest whole, so a
    // length of 1 grows where the ratio reaches a half: 8 / 6 = 1.33 gives 1, 9 / 6 = 1.5 gives 2.
    // The pairs 8 and 9, 14 and 15, 20 and 21 sit on either side of such a step.
    const Case cases[] = {{6, 1}, {8, 1}, {9, 2}, {14, 2}, {15, 3}, {20, 3}, {21, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleX(1, {.AvgCharWidth = c.avgCharWidth, .CharHeight = 13}), c.frame)
            << c.avgCharWidth;
    }
}

TEST(ReferenceFont, ReferenceMeasuresLeaveLengthsAsTheyAre) {
    const FontMeasures reference = MeasuresFromFont(312, 13);  // 8 pt at 96 dpi
    EXPECT_EQ(reference.AvgCharWidth, 6);
    EXPECT_EQ(reference.CharHeight, 13);
    // The two limits show that the product is formed in more than 32 bits, since the largest
    // length times 6 would not fit.
    for (const std::int32_t length : {0, 1, 73, 440, -25, std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(ScaleX(length, reference), length);
        EXPECT_EQ(ScaleY(length, reference), length);
    }
}

TEST(ReferenceFont, RoundsHalvesAwayFromZeroWithoutLosingPrecision) {
    const FontMeasures large{.AvgCharWidth = 9, .CharHeight = 26};
    EXPECT_EQ(ScaleX(1, large), 2);    // 1.5
    EXPECT_EQ(ScaleX(-1, large), -2);  // -1.5
    EXPECT_EQ(ScaleX(3, large), 5);    // 4.5
    EXPECT_EQ(ScaleY(7, large), 14);
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // The cast comes before the multiplication to keep it in 64 bits; adding 3, half the divisor,
    // does the rounding.
    EXPECT_EQ(ScaleX(max, large), (static_cast<std::int64_t>(max) * 9 + 3) / 6);
    EXPECT_EQ(ScaleY(max, {.AvgCharWidth = 6, .CharHeight = 20}),
              (static_cast<std::int64_t>(max) * 20 + 6) / 13);
}

TEST(ReferenceFont, MeasuresOfTheReferenceFont) {
    EXPECT_EQ(MeasuresFromFont(26 * 17, 16).AvgCharWidth, 9);  // (17 + 1) / 2
    // The remainder is dropped: 467 - 26 = 441, 441 / 26 gives 16, and (16 + 1) / 2 gives 8.
    EXPECT_EQ(MeasuresFromFont(26 * 16 + 25, 16).AvgCharWidth, 8);
    // A font that measured nothing keeps the reference measures.
    EXPECT_EQ(MeasuresFromFont(0, 0).AvgCharWidth, 6);
    EXPECT_EQ(MeasuresFromFont(-52, -1).CharHeight, 13);
    // Eight points are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign asks Windows for
    // a character height, not a cell height.
    EXPECT_EQ(ReferenceFontHeight(96), -11);
    EXPECT_EQ(ReferenceFontHeight(120), -13);
    EXPECT_EQ(ReferenceFontHeight(144), -16);
    EXPECT_EQ(ReferenceFontFace(true), "Microsoft Sans Serif");
    EXPECT_EQ(ReferenceFontFace(false), "MS Sans Serif");
    EXPECT_EQ(kReferenceLetters.size(), 52U);
}

}  // namespace
}  // namespace corvane
