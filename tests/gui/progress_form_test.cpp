// The launcher's progress window: Escape and a click on the hint report a skip, its frame
// is as thick as it is told, and the hint keeps its right edge.
#include "ui/progress_form.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>

#include "gui/recording_events.h"
#include "ui/picture_box.h"

namespace corvane {
namespace {

using testing::RecordingEvents;

// Four inputs are sent and just two skips are expected. The click on the status text and the Space
// key must add nothing to the list, so a form that took any key or any click as a skip would fail
// here.
TEST(ProgressForm, EscapeAndAClickOnTheHintReportASkip) {
    RecordingEvents events;
    ProgressForm form(events, nullptr, 1);
    form.SetHint("Press Esc to skip");
    form.SetStatus("Looking for updates...");
    form.show();

    QTest::keyClick(&form, Qt::Key_Escape);
    QTest::mouseClick(&form.Hint(), Qt::LeftButton, Qt::NoModifier, form.Hint().rect().center());
    QTest::mouseClick(&form.Status(), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Space);

    EXPECT_EQ(events.calls, (std::vector<std::string>{"ProgressSkip", "ProgressSkip"}));
    EXPECT_TRUE(form.isVisible()) << "the core closes the window";
}

TEST(ProgressForm, AWindowManagersCloseIsASkipToo) {
    RecordingEvents events;
    ProgressForm form(events, nullptr, 1);
    form.show();
    // QWidget::close() returns false when the close event is refused, so this checks that the
    // window stays while the request is passed on as a skip.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(events.calls, std::vector<std::string>{"ProgressSkip"});

    // Unlike close(), this really hides the window, and it must stop the movie as well.
    form.CloseForGood();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Animation().Animation()->state(), QMovie::NotRunning);
}

TEST(ProgressForm, IsBorderlessWithTheDesignsPlaces) {
    RecordingEvents events;
    ProgressForm form(events, nullptr, 1);
    form.SetHint("Press Esc to skip");
    EXPECT_EQ(form.size(), QSize(360, 90));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.Animation().geometry(), QRect(28, 29, 32, 32));
    EXPECT_EQ(form.Status().geometry(), QRect(83, 19, 249, 52));
    // QRect::right() is left + width - 1, hence the + 1. The hint's edge lies at 354, 6 pixels
    // inside the 360 wide form. The left edge is left unchecked because it moves with the length
    // of the text.
    EXPECT_EQ(form.Hint().geometry().right() + 1, 354);
    EXPECT_EQ(form.Hint().geometry().top(), 69);
    EXPECT_EQ(form.Hint().height(), 13);
}

class ProgressFrameTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgressFrameTest, TheFrameIsAsThickAsTold) {
    const int thickness = GetParam();
    RecordingEvents events;
    ProgressForm form(events, nullptr, thickness);
    const QImage image = form.grab().toImage();
    const QRgb shadow = form.palette().color(QPalette::Dark).rgb();
    const QRgb face = form.palette().color(QPalette::Window).rgb();
    // The probes run along the middle of each side, at y = 45 of 90 and x = 180 of 360. For
    // thickness 3 the left columns are 0, 1, 2 and the right ones 359, 358, 357.
    for (int i = 0; i < thickness; ++i) {
        EXPECT_EQ(image.pixel(i, 45), shadow) << "left, " << i;
        EXPECT_EQ(image.pixel(359 - i, 45), shadow) << "right, " << i;
        EXPECT_EQ(image.pixel(180, i), shadow) << "top, " << i;
        EXPECT_EQ(image.pixel(180, 89 - i), shadow) << "bottom, " << i;
    }
    // The first pixel inside the frame must have the window's colour, or a frame that is too thick
    // would pass the loop. For thickness 2 that is x = 2 here and y = 87 below.
    EXPECT_EQ(image.pixel(thickness, 45), face);
    EXPECT_EQ(image.pixel(180, 89 - thickness), face);
}

INSTANTIATE_TEST_SUITE_P(Thicknesses, ProgressFrameTest, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace corvane
