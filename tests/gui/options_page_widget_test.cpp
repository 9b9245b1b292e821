// The options page's controls: they show what they are given and give it back unchanged,
// take digits only in the port field, hide the password, mark one mirror line, and report
// clicks and edits without acting on them.
#include "ui/options_page_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/recording_events.h"

namespace corvane {
namespace {

class OptionsPageWidgetTest : public ::testing::Test {
  protected:
    testing::RecordingEvents events;
    OptionsPageWidget page{events};

    template <typename Control>
    Control& Find(const char* name) {
        auto* found = page.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    QList<QRadioButton*> MirrorLines() { return page.MirrorGroup()->findChildren<QRadioButton*>(); }
};

OptionsValues FullValues() {
    OptionsValues values;
    values.useProxy = true;
    values.proxyIp = "10.0.0.1";
    values.proxyPort = "3128";
    values.proxyLogin = "user";
    values.proxyPass = "sécret";
    values.proxyEditsEnabled = true;
    values.ignoredLines = {"17", "42"};
    values.resetIgnoredEnabled = true;
    values.folderSizeText = "Size: 1.5 MB";
    values.clearFolderEnabled = true;
    values.mirrorNames = {"First", "R&D mirror", "Third"};
    values.markedMirror = 1;
    values.mirrorGroupVisible = true;
    return values;
}

TEST_F(OptionsPageWidgetTest, GivesBackWhatItShows) {
    const OptionsValues values = FullValues();
    page.SetValues(values);
    EXPECT_EQ(page.Values(), values);

    OptionsValues cleared;
    cleared.proxyPort = "80";
    page.SetValues(cleared);
    EXPECT_EQ(page.Values(), cleared);
}

TEST_F(OptionsPageWidgetTest, ThePortFieldTakesDigitsOnly) {
    auto& port = Find<QLineEdit>("proxyPort");
    port.clear();
    QTest::keyClicks(&port, "8a0-8 1+");
    EXPECT_EQ(port.text(), "8081");
}

TEST_F(OptionsPageWidgetTest, ThePasswordShowsNoLetter) {
    EXPECT_EQ(Find<QLineEdit>("proxyPass").echoMode(), QLineEdit::Password);
}

TEST_F(OptionsPageWidgetTest, EveryMirrorHasOneRadioMarkAndOneIsMarked) {
    page.SetValues(FullValues());
    const QList<QRadioButton*> lines = MirrorLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1]->text(), "R&&D mirror") << "a mirror's name is no shortcut";
    EXPECT_TRUE(lines[1]->isChecked());

    QTest::mouseClick(lines[2], Qt::LeftButton);
    EXPECT_EQ(page.Values().markedMirror, 2);
    EXPECT_FALSE(lines[1]->isChecked());

    OptionsValues none = page.Values();
    none.markedMirror = -1;
    page.SetValues(none);
    EXPECT_EQ(page.Values().markedMirror, -1);
}

TEST_F(OptionsPageWidgetTest, TheMirrorGroupShowsOnlyWhenTold) {
    OptionsValues values = FullValues();
    values.mirrorGroupVisible = false;
    page.SetValues(values);
    EXPECT_TRUE(page.MirrorGroup()->isHidden());
    EXPECT_EQ(page.minimumHeight(), 278) << "the content ends with the folder group";
}

TEST_F(OptionsPageWidgetTest, ClicksAreReportedAndNothingElse) {
    OptionsValues values;
    values.proxyEditsEnabled = false;
    values.resetIgnoredEnabled = true;
    values.clearFolderEnabled = true;
    page.SetValues(values);
    page.show();

    auto& useProxy = Find<QCheckBox>("useProxy");
    QTest::mouseClick(&useProxy, Qt::LeftButton, Qt::NoModifier, QPoint(6, useProxy.height() / 2));
    QTest::mouseClick(&Find<QPushButton>("resetIgnored"), Qt::LeftButton);
    QTest::mouseClick(&Find<QPushButton>("clearFolder"), Qt::LeftButton);

    EXPECT_EQ(events.calls, (std::vector<std::string>{"ProxyToggled on", "IgnoredListReset",
                                                      "ClearUpdatesFolder"}));
    EXPECT_FALSE(Find<QLineEdit>("proxyIp").isEnabled()) << "enabling the fields is the core's";
}

// What the user changes is reported with the page's values as they show then; what the
// page is given is not, or a push would come back as if the user had typed it.
TEST_F(OptionsPageWidgetTest, EditsAreReportedAndGivenValuesAreNot) {
    page.SetValues(FullValues());
    page.resize(page.minimumSize());
    page.show();
    page.activateWindow();
    // The mirror lines laid out where a click finds them, and the window taking keys.
    QApplication::processEvents();
    EXPECT_TRUE(events.calls.empty());

    auto& address = Find<QLineEdit>("proxyIp");
    address.setFocus();
    address.end(false);
    QTest::keyClicks(&address, "9");
    ASSERT_FALSE(events.edited.empty());
    EXPECT_EQ(events.edited.back().proxyIp, "10.0.0.19");
    EXPECT_EQ(events.edited.back().proxyPort, "3128");

    events.edited.clear();
    QTest::keyClicks(&Find<QLineEdit>("proxyPass"), "x");
    ASSERT_EQ(events.edited.size(), 1U);
    EXPECT_EQ(events.edited.back().proxyPass, "sécretx");

    const QList<QRadioButton*> lines = MirrorLines();
    ASSERT_EQ(lines.size(), 3);
    // On the radio mark: a line is wider than its mark and name.
    QTest::mouseClick(lines[2], Qt::LeftButton, Qt::NoModifier, QPoint(6, lines[2]->height() / 2));
    EXPECT_EQ(events.edited.back().markedMirror, 2);
    lines[2]->setFocus();
    ASSERT_TRUE(lines[2]->hasFocus());
    QTest::keyClick(lines[2], Qt::Key_Up);
    EXPECT_EQ(events.edited.back().markedMirror, 1) << "the arrow keys mark a line too";

    events.calls.clear();
    OptionsValues other = FullValues();
    other.proxyIp = "10.0.0.2";
    other.mirrorNames = {"Only"};
    other.markedMirror = 0;
    page.SetValues(other);
    EXPECT_TRUE(events.calls.empty());
}

TEST_F(OptionsPageWidgetTest, CaptionsGoToTheirControls) {
    page.SetCaptions({.proxyGroup = "Proxy",
                      .ignoredGroup = "Ignored",
                      .updatesFolderGroup = "Folder",
                      .mirrorGroup = "Mirror",
                      .useProxy = "Use a proxy",
                      .proxyIp = "Address",
                      .proxyPort = "Port",
                      .proxyLogin = "Login",
                      .proxyPass = "Password",
                      .resetIgnored = "Reset",
                      .clearFolder = "Clear"});
    EXPECT_EQ(page.ProxyGroup()->title(), "Proxy");
    EXPECT_EQ(page.IgnoredGroup()->title(), "Ignored");
    EXPECT_EQ(page.FolderGroup()->title(), "Folder");
    EXPECT_EQ(page.MirrorGroup()->title(), "Mirror");
    EXPECT_EQ(Find<QCheckBox>("useProxy").text(), "Use a proxy");
    EXPECT_EQ(Find<QPushButton>("resetIgnored").text(), "Reset");
    EXPECT_EQ(Find<QPushButton>("clearFolder").text(), "Clear");
}

}  // namespace
}  // namespace corvane
