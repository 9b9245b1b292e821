// The view as the core uses it: pictures and their animations, titles, boxes, and the
// windows' reports reaching the attached events.
#include "ui/qt_dialog_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>

#include "flows/dialog_presenter.h"
#include "flows/run_context.h"
#include "gui/recording_events.h"
#include "support/temp_dir.h"
#include "ui/link_label.h"
#include "ui/main_form.h"
#include "ui/msg_form.h"
#include "ui/picture_box.h"
#include "ui/progress_form.h"
#include "ui/qt_ui_loop.h"

namespace corvane {
namespace {

using testing::RecordingEvents;

// A disabled dialog takes no clicks, keys or links, and shows so.
TEST(QtDialogView, ADisabledDialogTakesNoInput) {
    QtDialogView view;
    view.SetDialogEnabled(false);
    EXPECT_FALSE(view.Dialog().isEnabled());
    view.SetDialogEnabled(true);
    EXPECT_TRUE(view.Dialog().isEnabled());
}

TEST(QtDialogView, PicturesLoadWhenShownAndTheAnimationRunsOnlyWhileShown) {
    QtDialogView view;
    // The picture and the page are both chosen while the dialog is still hidden. The movie must
    // stay null until ShowDialog, which is what loads and starts it.
    view.SetPicture(DialogPage::Checking, PagePicture::Animation);
    view.ShowPage(DialogPage::Checking);
    EXPECT_EQ(view.Dialog().Picture(DialogPage::Checking).Animation(), nullptr)
        << "not read before it is on the screen";
    view.ShowDialog();
    // The reference is kept through all the page changes below, so the later checks look at this
    // same movie and rely on the view not replacing it.
    const QMovie& movie = *view.Dialog().Picture(DialogPage::Checking).Animation();
    EXPECT_TRUE(movie.isValid());
    EXPECT_EQ(movie.frameCount(), 8);
    EXPECT_EQ(movie.currentImage().size(), QSize(32, 32));
    EXPECT_EQ(movie.state(), QMovie::Running);

    // Leaving the page may pause the movie or stop it; the check accepts either state, as long as
    // it no longer runs.
    view.ShowPage(DialogPage::Information);
    EXPECT_NE(movie.state(), QMovie::Running);
    // Here the page is already on the screen, so each SetPicture must take effect at once, without
    // another ShowPage. The pixels are compared with the resource, since the size alone would not
    // tell one picture from another.
    for (const PagePicture picture : {PagePicture::Information, PagePicture::Exclamation,
                                      PagePicture::Error, PagePicture::Settings}) {
        view.SetPicture(DialogPage::Information, picture);
        const QImage shown = view.Dialog().Picture(DialogPage::Information).pixmap().toImage();
        EXPECT_EQ(shown.size(), QSize(32, 32));
        EXPECT_EQ(shown, QPixmap(PictureResource(picture)).toImage());
    }
    // Set while the Information page is showing, so this picture has to wait for the ShowPage that
    // follows.
    view.SetPicture(DialogPage::Error, PagePicture::Error);
    view.ShowPage(DialogPage::Error);
    EXPECT_EQ(view.Dialog().Picture(DialogPage::Error).pixmap().size(), QSize(32, 32))
        << "a hidden page's picture is read when the page shows";
    view.ShowPage(DialogPage::Checking);
    EXPECT_EQ(movie.state(), QMovie::Running);

    // Showing a page with an animation restarted it above. After this call neither ShowPage's
    // effect nor a hide and show of the dialog may bring it back.
    view.StopDialogAnimations();
    EXPECT_EQ(movie.state(), QMovie::NotRunning);
    view.HideDialog();
    view.ShowDialog();
    EXPECT_EQ(movie.state(), QMovie::NotRunning) << "stopped for good";
}

TEST(QtDialogView, TheProgressWindowsAnimationStopsWhenItCloses) {
    QtDialogView view;
    view.SetProgressStatus("Looking");
    view.ShowProgress();
    // Taken before the window closes and read again afterwards, so closing must stop the movie
    // without destroying it.
    const QMovie& movie = *view.Progress().Animation().Animation();
    EXPECT_EQ(movie.state(), QMovie::Running);
    view.CloseProgress();
    EXPECT_FALSE(view.Progress().isVisible());
    EXPECT_EQ(movie.state(), QMovie::NotRunning);
    view.ShowProgress();
    EXPECT_FALSE(view.Progress().isVisible()) << "closed for good";
}

TEST(QtDialogView, CallsReachTheirControls) {
    QtDialogView view;
    view.SetLabelText(DialogLabel::Error, "It <b>failed</b>");
    view.SetButtonCaption(DialogButton::Download, "Install (1 MB)");
    view.SetButtonVisible(DialogButton::Download, true);
    view.SetButtonEnabled(DialogButton::CancelOk, false);
    view.SetButtonDefault(DialogButton::Options, true);
    view.ShowPage(DialogPage::Error);
    view.SetTitle("Corvane Updater");

    MsgForm& dialog = view.Dialog();
    EXPECT_EQ(dialog.Label(DialogLabel::Error).Markup(), "It <b>failed</b>");
    EXPECT_EQ(dialog.Button(DialogButton::Download).text(), "Install (1 MB)");
    // The dialog is never shown in this test, so isVisible() would be false for every button.
    // isHidden() tells only whether the button itself was hidden explicitly.
    EXPECT_FALSE(dialog.Button(DialogButton::Download).isHidden());
    EXPECT_FALSE(dialog.Button(DialogButton::CancelOk).isEnabled());
    EXPECT_TRUE(dialog.Button(DialogButton::Options).isDefault());
    EXPECT_EQ(dialog.ActivePage(), DialogPage::Error);
    EXPECT_EQ(dialog.windowTitle(), "Corvane Updater");
    // One SetTitle call has to reach all three windows, including those that have not been shown.
    EXPECT_EQ(view.Progress().windowTitle(), "Corvane Updater");
    EXPECT_EQ(view.Main().windowTitle(), "Corvane Updater");
}

// Enter on the done page presses its default button, the close button, as the presenter's
// rules make it: the dialog closes and the run can end.
TEST(QtDialogView, ReturnOnTheDonePageClosesTheDialog) {
    // The run's folders are real ones inside a temporary folder: the game's data and the updates
    // both lie below AppDataDir, so the presenter works with paths that exist.
    const testing::TempDir dir;
    RunContext context;
    context.Config.Lang = TUpdaterLanguage::ulEng;
    context.Config.GameGUID = "{11111111-2222-3333-4444-555555555555}";
    context.Config.AppDataDir = dir / "Corvane";
    context.Config.GameDataDir = context.Config.AppDataDir / context.Config.GameGUID;
    context.Config.UpdatesDir = context.Config.AppDataDir / "Updates";
    std::filesystem::create_directories(context.Config.GameDataDir);
    std::filesystem::create_directories(context.Config.UpdatesDir);
    context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game X");
    QtDialogView view;
    QtUiLoop loop;
    DialogPresenter presenter(context, view, loop);
    presenter.PrepareDialog();
    presenter.ShowDialog();
    presenter.ShowPage(DialogPage::Done);
    // An assertion that ends the test, because with the download button still offered the Return
    // key could press that one, and the checks below would say nothing about the close button.
    ASSERT_TRUE(view.Dialog().Button(DialogButton::Download).isHidden());

    // The key goes to the dialog and not to a button, so the dialog has to find its default button
    // by itself.
    QTest::keyClick(&view.Dialog(), Qt::Key_Return);
    EXPECT_TRUE(context.ExitRequested.load());
    EXPECT_TRUE(view.Dialog().isHidden());
}

TEST(QtDialogView, ReportsGoToTheAttachedEventsOnly) {
    QtDialogView view;
    RecordingEvents events;
    // This first part runs with no events attached: a button press must be harmless and close()
    // must succeed, as there is nobody to ask.
    view.ShowDialog();
    view.Dialog().Button(DialogButton::CancelOk).click();
    EXPECT_TRUE(view.Dialog().close()) << "nobody attached: nothing holds the dialog";

    view.AttachEvents(&events);
    // The dialog is closed by now, but QAbstractButton::click() works on a hidden button too,
    // provided it is enabled.
    view.Dialog().Button(DialogButton::CancelOk).click();
    view.Main().close();
    // Detaching is checked by the click below, which must leave no third entry. It also matters
    // for lifetime: events is declared after view and so is destroyed first, while the view would
    // still point to it.
    view.AttachEvents(nullptr);
    view.Dialog().Button(DialogButton::CancelOk).click();

    EXPECT_EQ(events.calls, (std::vector<std::string>{testing::Pressed(DialogButton::CancelOk),
                                                      "MainWindowClose"}));
}

TEST(QtDialogView, ABoxShowsPlainTextUnderTheTitleWithItsDefault) {
    QtDialogView view;
    view.SetTitle("Corvane");
    struct Seen {
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    } seen;
    // Queued before ShowMessage because that call does not return until the box is answered. The
    // timer fires inside the box's own event loop, where the box is the active modal widget.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Copied out while the box is open, since the checks run after ShowMessage has returned.
        seen = {box->windowTitle(), box->text(), box->textFormat(), box->icon(),
                box->standardButton(box->defaultButton())};
        // No is clicked although Yes is the default, so the answer must come from the click and
        // not from the default.
        box->button(QMessageBox::No)->click();
    });
    const MessageAnswer answer =
        view.ShowMessage({"First line\r\n<b>second</b> line", "", MessageIcon::Question,
                          MessageButtons::YesNo, MessageAnswer::Yes},
                         BoxOwner::Dialog);
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_EQ(seen.title, "Corvane");
    // The Windows line break becomes a single \n, and the tags stay visible as typed because the
    // format is plain text.
    EXPECT_EQ(seen.text, "First line\n<b>second</b> line");
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
}

TEST(QtDialogView, AGivenPlaceIsWhereTheDialogGoes) {
    QtDialogView view;
    const qreal ratio = view.Dialog().devicePixelRatioF();
    // The point is in device pixels while Qt's pos() is in logical ones, so the expected place is
    // divided by the ratio. At ratio 2 the point (30, 40) becomes (15, 20); at 1.5 it becomes (20,
    // 27) after rounding.
    view.PlaceDialogOver(0, ScreenPoint{.left = 30, .top = 40});
    EXPECT_EQ(view.Dialog().pos(), QPoint(qRound(30 / ratio), qRound(40 / ratio)));
}

// Another program's window as the dialog's owner needs a window system: these run under
// Xvfb (ctest runs them so when xvfb-run is installed) and skip themselves elsewhere.
TEST(QtDialogViewOnX11, TheDialogStaysInFrontOfTheInstallersWindowCentredOnIt) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs X11: QT_QPA_PLATFORM=xcb under xvfb-run";
    }
    // The installer's window; no window manager runs, so windows sit where they are put.
    QWidget installer;
    // Covers x 100 to 699 and y 120 to 519, so its integer centre is (399, 319).
    installer.setGeometry(100, 120, 600, 400);
    installer.show();
    // The window must really be on the screen before the dialog is placed by its native id.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&installer));

    QtDialogView view;
    // With no point given, the place has to be worked out from the owner's window.
    view.PlaceDialogOver(installer.winId(), std::nullopt);
    view.ShowDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.Dialog()));

    // The dialog knows its owner only by native id, so the parent is a different QWindow object
    // from the installer's own. That is why the ids are compared below and not the pointers.
    const QWindow* owner = view.Dialog().windowHandle()->transientParent();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->winId(), installer.winId());
    // The manhattan length adds the horizontal and vertical distances. A limit of 2 leaves one
    // pixel on each axis for halving odd sizes.
    const QPoint offset = view.Dialog().geometry().center() - installer.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred over the installer's window";
}

}  // namespace
}  // namespace corvane
