// The dialog as drawn: every control at its place of the 96-dpi design, Enter on the
// default button, Tab past the close button, and a close box that asks first.
#include "ui/msg_form.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "gui/recording_events.h"
#include "ui/link_label.h"
#include "ui/options_page_widget.h"
#include "ui/page_scroll_box.h"
#include "ui/picture_box.h"

namespace corvane {
namespace {

using testing::Pressed;
using testing::RecordingEvents;

constexpr std::array<DialogPage, 6> kAllPages = {DialogPage::Checking, DialogPage::Information,
                                                 DialogPage::Progress, DialogPage::Error,
                                                 DialogPage::Done,     DialogPage::Options};

class MsgFormTest : public ::testing::Test {
  protected:
    RecordingEvents events;
    MsgForm form{events, nullptr};

    QWidget& Child(const char* name) {
        auto* found = form.findChild<QWidget*>(QString::fromLatin1(name));
        if (found == nullptr) {
            ADD_FAILURE() << "no control named " << name;
            return form;
        }
        return *found;
    }

    // The update page with all three buttons, in the active window, where the Tab key goes.
    bool ShowActiveWithAllButtons() {
        form.ShowPage(DialogPage::Information);
        form.Button(DialogButton::Options).show();
        form.Button(DialogButton::Download).show();
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }

    // Where a control sits within its window.
    QRect InWindow(const QWidget& control) {
        return {control.mapTo(&form, QPoint(0, 0)), control.size()};
    }
};

TEST_F(MsgFormTest, TheDialogAndItsRowOfButtonsSitWhereTheDesignPutsThem) {
    form.show();
    EXPECT_EQ(form.size(), QSize(440, 220));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the dialog is not resizable";
    const struct {
        const char* name;
        QRect place;
    } controls[] = {
        {"pages", {0, 0, 440, 170}},
        {"separator", {16, 171, 408, 2}},
        {"optionsButton", {16, 184, 73, 25}},
        {"downloadButton", {192, 184, 153, 25}},
        {"cancelOkButton", {351, 184, 73, 25}},
    };
    for (const auto& control : controls) {
        EXPECT_EQ(Child(control.name).geometry(), control.place) << control.name;
    }
    EXPECT_EQ(form.Separator().frameShape(), QFrame::HLine);
    EXPECT_EQ(form.Pages().count(), 6);
}

TEST_F(MsgFormTest, EveryPageHasItsPictureAndItsScrollBox) {
    form.show();
    for (const DialogPage page : kAllPages) {
        form.ShowPage(page);
        EXPECT_EQ(form.ActivePage(), page);
        EXPECT_EQ(InWindow(form.Picture(page)), QRect(12, 9, 32, 32));
        EXPECT_TRUE(form.Picture(page).hasScaledContents()) << "the picture is stretched";
        const PageScrollBox& box = form.ScrollBox(page);
        EXPECT_EQ(InWindow(box), QRect(55, 9, 365, 147));
        EXPECT_EQ(box.frameShape(), QFrame::NoFrame);
        EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

TEST_F(MsgFormTest, TheLabelIs353WideAndGrowsWithItsText) {
    form.show();
    form.ShowPage(DialogPage::Information);
    LinkLabel& label = form.Label(DialogLabel::UpdateInfo);
    label.SetMarkup("One line");
    QApplication::processEvents();
    EXPECT_EQ(InWindow(label).topLeft(), QPoint(55, 9));
    EXPECT_EQ(label.width(), 353);
    const int oneLine = label.height();

    label.SetMarkup("Four<br>lines<br>of<br>text");
    QApplication::processEvents();
    EXPECT_GT(label.height(), 3 * oneLine / 2);
}

TEST_F(MsgFormTest, TheOptionsGroupsAndControlsSitWhereTheDesignPutsThem) {
    OptionsValues values = form.Options().Values();
    values.mirrorNames = {"one", "two"};
    values.mirrorGroupVisible = true;
    form.Options().SetValues(values);
    form.show();
    form.ShowPage(DialogPage::Options);
    const struct {
        const char* name;
        QRect place;  // within its parent: the page's content or the group
    } controls[] = {
        {"proxyGroup", {0, 0, 340, 130}},    {"ignoredGroup", {0, 135, 340, 81}},
        {"folderGroup", {0, 221, 340, 57}},  {"mirrorGroup", {0, 283, 340, 75}},
        {"proxyIp", {16, 59, 257, 21}},      {"proxyPort", {279, 59, 49, 21}},
        {"proxyLogin", {16, 100, 153, 21}},  {"proxyPass", {175, 100, 153, 21}},
        {"ignoredList", {16, 19, 194, 50}},  {"resetIgnored", {216, 19, 113, 25}},
        {"clearFolder", {216, 18, 113, 25}}, {"mirrorList", {16, 20, 300, 45}},
    };
    for (const auto& control : controls) {
        EXPECT_EQ(Child(control.name).geometry(), control.place) << control.name;
    }
    EXPECT_EQ(Child("useProxy").pos(), QPoint(16, 21));
    EXPECT_EQ(Child("folderSize").pos(), QPoint(16, 23));
    EXPECT_EQ(form.Options().height(), 358) << "the content ends with the mirror group";
}

TEST_F(MsgFormTest, EnterPressesTheDefaultButtonWhileItIsVisible) {
    form.show();
    QPushButton& download = form.Button(DialogButton::Download);
    QPushButton& close = form.Button(DialogButton::CancelOk);
    download.setDefault(true);
    download.show();
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(events.calls, std::vector<std::string>{Pressed(DialogButton::Download)});

    events.calls.clear();
    download.setDefault(false);
    download.hide();
    close.setDefault(true);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(events.calls, std::vector<std::string>{Pressed(DialogButton::CancelOk)});
}

TEST_F(MsgFormTest, TabSkipsTheCloseButton) {
    ASSERT_TRUE(ShowActiveWithAllButtons());
    EXPECT_EQ(form.Button(DialogButton::CancelOk).focusPolicy(), Qt::ClickFocus);

    form.Button(DialogButton::Options).setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &form.Button(DialogButton::Download));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &form.Button(DialogButton::Options));
}

TEST_F(MsgFormTest, TabGoesFromTheOptionsPageToTheButtonsAndRoundToThePage) {
    ASSERT_TRUE(ShowActiveWithAllButtons());
    form.ShowPage(DialogPage::Options);  // its controls are made now, after the buttons

    Child("clearFolder").setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &form.Button(DialogButton::Options));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &form.Button(DialogButton::Download));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &Child("useProxy"));
}

TEST_F(MsgFormTest, EachButtonReportsItsPress) {
    form.show();
    for (const DialogButton button :
         {DialogButton::Options, DialogButton::Download, DialogButton::CancelOk}) {
        form.Button(button).show();
        QTest::mouseClick(&form.Button(button), Qt::LeftButton);
    }
    EXPECT_EQ(events.calls, (std::vector<std::string>{Pressed(DialogButton::Options),
                                                      Pressed(DialogButton::Download),
                                                      Pressed(DialogButton::CancelOk)}));
}

TEST_F(MsgFormTest, TheCloseBoxAsksAndARefusalKeepsTheDialog) {
    form.show();
    events.closeAnswer = false;
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());

    events.closeAnswer = true;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(events.calls, (std::vector<std::string>{"CloseAsked", "CloseAsked"}));
}

TEST_F(MsgFormTest, EscapeClosesNothing) {
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(events.calls.empty());
}

TEST_F(MsgFormTest, AClosingTheCoreRanHidesTheDialogWithoutAsking) {
    form.show();
    form.CloseForGood();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(events.calls.empty());
}

}  // namespace
}  // namespace corvane
