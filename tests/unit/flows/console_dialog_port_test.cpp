#include "flows/console_dialog_port.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace corvane {
namespace {

// The publisher reads the console for what went wrong: boxes of other kinds and the labels
// that change with every step stay out of it.
TEST(ConsoleDialogPort, PrintsOnlyErrorsAndWarnings) {
    std::ostringstream console;
    ConsoleDialogPort port(console);
    port.SetLabelText(DialogLabel::Checking, "Checking for updates...");
    port.SetLabelText(DialogLabel::UpdateInfo, "Update 12<br>Saves kept.");
    port.SetLabelText(DialogLabel::Progress, "12 MB of 150 MB");
    port.SetLabelText(DialogLabel::Done, "Done.");
    port.SetLabelText(DialogLabel::Error, "");
    EXPECT_EQ(port.ShowMessage({"Stop showing this update?", "", MessageIcon::Question,
                                MessageButtons::YesNo, MessageAnswer::No}),
              MessageAnswer::No);
    EXPECT_EQ(port.ShowMessage({"Update installed.", "", MessageIcon::Information}),
              MessageAnswer::Ok);
    EXPECT_EQ(console.str(), "");

    port.SetLabelText(DialogLabel::Error, "The file is damaged.<br>Try later.");
    port.ShowMessage({"Disk full", "Game", MessageIcon::Error});
    port.ShowMessage({"Mirror slow", "", MessageIcon::Warning});
    EXPECT_EQ(console.str(),
              "The file is damaged. / Try later.\nerror: Game: Disk full\nwarning: Mirror slow\n");
}

}  // namespace
}  // namespace corvane
