#pragma once

#include <QFont>

#include "text/reference_font.h"

namespace corvane {

// The font of the dialog and the progress window: Tahoma at 8 points, or what the system
// puts in its place (its default sans-serif face on most Linux systems).
QFont WindowFont();

// The reference font of the layout measures at the given resolution: "Microsoft Sans
// Serif" when installed, else "MS Sans Serif", else the default sans-serif face, 8 points.
QFont ReferenceFont(int pixelsPerInch);

// The measures of a font: the width of the reference letters and its cell height.
FontMeasures MeasureFont(const QFont& font);

// The reference font's measures on the primary screen, taken on first use and kept.
const FontMeasures& ReferenceFontMeasures();

}  // namespace corvane
