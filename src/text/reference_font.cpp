/*
 * Turns measurements of the reference font into two scale factors and applies them to design
 * lengths. MeasuresFromFont makes the measures that ScaleX and ScaleY take. Scaling and font
 * height share one integer rounding helper, so no floating point is involved.
 */
#include "text/reference_font.h"

namespace corvane {
namespace {

constexpr int kReferenceCharWidth = 6;
constexpr int kReferenceCharHeight = 13;

// value × numerator / denominator, rounded half away from zero; denominator > 0.
std::int64_t MulDivRounded(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t product = value * numerator;
    const std::int64_t absolute = product < 0 ? -product : product;
    std::int64_t magnitude = absolute / denominator;
    // Comparing with what is left of the denominator avoids doubling the remainder. For 8 × 96 /
    // 72, 768 gives 10 with remainder 48, and 48 >= 24 makes it 11.
    if (absolute % denominator >= denominator - absolute % denominator) {
        ++magnitude;  // the remainder is at least half the denominator
    }
    return product < 0 ? -magnitude : magnitude;
}

}  // namespace

std::string_view ReferenceFontFace(bool microsoftSansSerifInstalled) {
    return microsoftSansSerifInstalled ? "Microsoft Sans Serif" : "MS Sans Serif";
}

int ReferenceFontHeight(int pixelsPerInch) {
    return -static_cast<int>(MulDivRounded(8, pixelsPerInch, 72));
}

FontMeasures MeasuresFromFont(int referenceLettersWidth, int cellHeight) {
    FontMeasures measures;
    // Adding one before halving rounds the average over 52 letters: a width of 312 gives 12, then
    // 13 / 2 = 6.
    const int avgCharWidth = (referenceLettersWidth / 26 + 1) / 2;
    if (avgCharWidth > 0) {
        measures.AvgCharWidth = avgCharWidth;
    }
    if (cellHeight > 0) {
        measures.CharHeight = cellHeight;
    }
    return measures;
}

std::int64_t ScaleX(std::int32_t length, const FontMeasures& measures) {
    return MulDivRounded(length, measures.AvgCharWidth, kReferenceCharWidth);
}

std::int64_t ScaleY(std::int32_t length, const FontMeasures& measures) {
    return MulDivRounded(length, measures.CharHeight, kReferenceCharHeight);
}

}  // namespace corvane
