// Placing the dialog over the installer's window.
#include "flows/dialog_placement.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Adds half the difference between parent and dialog size to the parent's corner, so the first
// case gives 100 + (800 - 446) / 2 = 277 and 50 + (600 - 248) / 2 = 226; negative positions are
// kept, not clamped to zero.
TEST(DialogPlacement, CentredOverTheParentRoundedTowardZero) {
    struct Case {
        WindowRect parent;
        WindowSize dialog;
        ScreenPoint expected;
    };
    const Case cases[] = {
        {{100, 50, 900, 650}, {446, 248}, {277, 226}},
        {{0, 0, 445, 247}, {446, 248}, {0, 0}},        // -0.5 rounds toward zero
        {{10, 10, 207, 110}, {400, 300}, {-91, -90}},  // -101.5 becomes -101
        {{-800, -600, -200, -100}, {200, 100}, {-600, -400}},
    };
    for (const Case& c : cases) {
        const ScreenPoint at = CentredOver(c.parent, c.dialog);
        EXPECT_EQ(at.left, c.expected.left);
        EXPECT_EQ(at.top, c.expected.top);
    }
}

}  // namespace
}  // namespace corvane
