// The wheel over a page moves its box 4 pixels a notch, wherever inside the box the mouse
// is, and gives the box the focus; the error page's box does not move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include "gui/recording_events.h"
#include "ui/link_label.h"
#include "ui/msg_form.h"
#include "ui/options_page_widget.h"
#include "ui/page_scroll_box.h"

namespace corvane {
namespace {

// Turns the wheel over a control as the window system does, so that a control that does not
// take the turn passes it on to its parent. Positive angles turn up, away from the user; a
// notch is kWheelNotch.
void TurnBy(QWidget& under, int angle) {
    const QPointF pos(5, 5);
    QWheelEvent wheel(pos, under.mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(&under, &wheel);
}

void Turn(QWidget& under, int notches) {
    TurnBy(under, notches * kWheelNotch);
}

std::string ManyLines() {
    std::string text;
    for (int line = 0; line < 40; ++line) {
        text += "A line of the text<br>";
    }
    return text;
}

struct WheelCase {
    DialogPage page;
    DialogLabel label;
    int pixelsPerNotch;
};

class MouseWheelTest : public ::testing::TestWithParam<WheelCase> {
  protected:
    testing::RecordingEvents events;
    MsgForm form{events, nullptr};
};

TEST_P(MouseWheelTest, MovesTheBoxFourPixelsANotchButOnTheErrorPage) {
    const WheelCase& c = GetParam();
    form.ShowPage(c.page);
    form.show();
    LinkLabel& label = form.Label(c.label);
    label.SetMarkup(ManyLines());
    QApplication::processEvents();
    QScrollBar& bar = *form.ScrollBox(c.page).verticalScrollBar();
    ASSERT_GT(bar.maximum(), 20) << "the text is longer than its box";

    Turn(label, -1);
    EXPECT_EQ(bar.value(), c.pixelsPerNotch);
    Turn(label, -2);
    EXPECT_EQ(bar.value(), 3 * c.pixelsPerNotch);
    Turn(label, 1);
    EXPECT_EQ(bar.value(), 2 * c.pixelsPerNotch);
    EXPECT_EQ(form.focusWidget(), &form.ScrollBox(c.page))
        << "the box under the mouse has the focus";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MouseWheelTest,
    ::testing::Values(WheelCase{DialogPage::Checking, DialogLabel::Checking, 4},
                      WheelCase{DialogPage::Information, DialogLabel::UpdateInfo, 4},
                      WheelCase{DialogPage::Progress, DialogLabel::Progress, 4},
                      WheelCase{DialogPage::Done, DialogLabel::Done, 4},
                      WheelCase{DialogPage::Error, DialogLabel::Error, 0}));

class OptionsWheelTest : public ::testing::Test {
  protected:
    testing::RecordingEvents events;
    MsgForm form{events, nullptr};
    QScrollBar& bar = *form.ScrollBox(DialogPage::Options).verticalScrollBar();

    void SetUp() override {
        form.ShowPage(DialogPage::Options);
        form.show();
        QApplication::processEvents();
    }
};

TEST_F(OptionsWheelTest, OverAGroupMovesTheOptionsBox) {
    Turn(*form.Options().FolderGroup(), -3);
    EXPECT_EQ(bar.value(), 12);
}

TEST_F(OptionsWheelTest, HalfNotchesAddUp) {
    for (int half = 0; half < 3; ++half) {
        TurnBy(*form.Options().ProxyGroup(), -kWheelNotch / 2);
    }
    EXPECT_EQ(bar.value(), 4);
}

}  // namespace
}  // namespace corvane
