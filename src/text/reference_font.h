#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// Lengths in the windows are designed for the 8-point reference font at 96 dots per inch,
// whose average letter is 6 pixels wide and whose line is 13 pixels high. The windows
// measure the reference font on the real screen once and scale with these functions. It is
// a matter of drawing, kept here only so that every window toolkit measures alike; the
// windows' rules never scale a length.
struct FontMeasures {
    int AvgCharWidth = 6;
    int CharHeight = 13;
};

// The reference font: "Microsoft Sans Serif" when installed, else "MS Sans Serif", 8 points.
std::string_view ReferenceFontFace(bool microsoftSansSerifInstalled);
// Its height in pixels as a font request takes it: negative, so that it is the height of
// the characters and not of the cell.
int ReferenceFontHeight(int pixelsPerInch);
// The 52 letters whose width in one string gives the average letter width.
inline constexpr std::string_view kReferenceLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The measures from the width of kReferenceLetters and the font's cell height. A font that
// measures nothing (zero or less) gives the reference measures, so no length scales to 0.
FontMeasures MeasuresFromFont(int referenceLettersWidth, int cellHeight);

// length × AvgCharWidth / 6 and length × CharHeight / 13, rounded to the nearest integer
// (halves away from zero), without losing precision for any 32-bit length.
std::int64_t ScaleX(std::int32_t length, const FontMeasures& measures);
std::int64_t ScaleY(std::int32_t length, const FontMeasures& measures);

}  // namespace corvane
