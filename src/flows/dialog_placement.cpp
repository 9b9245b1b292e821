#include "flows/dialog_placement.h"

#include <cstdint>

namespace corvane {

ScreenPoint CentredOver(const WindowRect& parent, const WindowSize& dialog) {
    // Wide intermediates: a rectangle from another program may hold anything.
    const auto centre = [](std::int64_t low, std::int64_t high, std::int64_t size) {
        return static_cast<int>(low + (high - low - size) / 2);
    };
    return {.left = centre(parent.left, parent.right, dialog.width),
            .top = centre(parent.top, parent.bottom, dialog.height)};
}

}  // namespace corvane
