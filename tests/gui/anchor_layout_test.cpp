// Controls keep to the edges they are anchored to when their window is not of the design
// size: stretched between opposite anchors, moved with a far one, centred with none.
#include "ui/anchor_layout.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace corvane {
namespace {

struct AnchorCase {
    const char* name;
    Anchors anchors;
    QRect expected;  // of a control at (10, 20, 30, 40) in a 100 x 80 design grown to 140 x 100
};

class AnchorLayoutTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorLayoutTest, PlacesAControlByItsAnchors) {
    const AnchorCase& c = GetParam();
    QWidget window;
    auto* layout = new AnchorLayout(&window, QSize(100, 80));
    auto* control = new QWidget;
    layout->Add(control, QRect(10, 20, 30, 40), c.anchors);
    control->hide();  // hidden controls are placed too

    window.resize(140, 100);
    layout->setGeometry(QRect(0, 0, 140, 100));

    EXPECT_EQ(control->geometry(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayoutTest,
    ::testing::Values(AnchorCase{"LeftTop", {Anchor::Left, Anchor::Top}, QRect(10, 20, 30, 40)},
                      AnchorCase{
                          "RightBottom", {Anchor::Right, Anchor::Bottom}, QRect(50, 40, 30, 40)},
                      AnchorCase{"LeftRightBottom",
                                 {Anchor::Left, Anchor::Right, Anchor::Bottom},
                                 QRect(10, 40, 70, 40)},
                      AnchorCase{"All", kAnchorsAll, QRect(10, 20, 70, 60)},
                      AnchorCase{"None", {}, QRect(30, 30, 30, 40)}),
    [](const ::testing::TestParamInfo<AnchorCase>& param) {
        return std::string(param.param.name);
    });

TEST(AnchorLayout, AStretchedControlNeverGetsANegativeSize) {
    EXPECT_EQ(
        AnchorLayout::Place(QRect(10, 20, 30, 40), kAnchorsAll, QSize(100, 80), QSize(50, 30)),
        QRect(10, 20, 0, 0));
}

}  // namespace
}  // namespace corvane
