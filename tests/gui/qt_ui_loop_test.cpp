// The Qt windows' loop keeps the contract of every loop, and serves Qt's own events too.
#include "ui/qt_ui_loop.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <memory>

#include "support/ui_loop_contract.h"

namespace corvane {
namespace {

using testing::UiLoopContract;

INSTANTIATE_TEST_SUITE_P(Qt, UiLoopContract,
                         ::testing::Values(testing::UiLoopKind{
                             "Qt", [] { return std::make_unique<QtUiLoop>(); }}),
                         testing::UiLoopKindName);

// Between the steps of work on the windows' thread what Qt has posted is handled as well.
TEST(QtUiLoop, HandlingPendingEventsHandlesWhatQtPosted) {
    QtUiLoop loop;
    bool posted = false;
    QTimer::singleShot(0, [&posted] { posted = true; });
    for (int look = 0; look < 1000 && !posted; ++look) {
        loop.HandlePendingEvents();
    }
    EXPECT_TRUE(posted);
}

}  // namespace
}  // namespace corvane
