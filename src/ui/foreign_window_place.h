#pragma once

#include <QRect>
#include <QWindow>
#include <optional>

namespace corvane {

// Where another program's top-level window lies on the screen, in Qt's pixels: what the
// window system says of it now. Nothing when the window is gone or the window system does
// not tell (only X11 is asked; Windows gives the place to the core itself).
std::optional<QRect> ForeignWindowPlace(WId window, qreal devicePixelRatio);

}  // namespace corvane
