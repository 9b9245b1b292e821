#include "ui/qt_dialog_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QIcon>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "flows/dialog_placement.h"
#include "text/reference_font.h"
#include "ui/foreign_window_place.h"
#include "ui/link_label.h"
#include "ui/main_form.h"
#include "ui/message_box.h"
#include "ui/msg_form.h"
#include "ui/options_page_widget.h"
#include "ui/page_scroll_box.h"
#include "ui/picture_box.h"
#include "ui/progress_form.h"
#include "ui/qt_text.h"
#include "ui/window_fonts.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The pictures live in this static library; its user does not know to load them.
static void LoadWindowPictures() {
    Q_INIT_RESOURCE(corvane);
}

namespace corvane {
namespace {

constexpr std::int64_t kProgressFrameLimit = 45;

// The sizes title bars and task switchers draw. On X11 each size becomes part of every
// window's icon property as it is made, so the large ones (the desktop entry's, from the icon
// theme) would only slow the first window down.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        icon.addFile(QStringLiteral(":/corvane/icons/corvane-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

// The dialog's first page goes to the screen before the run goes on: what follows its first
// showing (loading the transfer library, starting the check) would otherwise hold the paint
// back. Meanwhile only the window system's events are handled, for a bounded time: clicks
// wait for the run, and at the first showing no worker calls in yet.
constexpr std::int64_t kFirstPaintWaitMs = 200;

void PaintOnceExposed(const QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kFirstPaintWaitMs) {
        // Qt paints an exposed window while it handles the window system's word of it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QWindow* handle = window.windowHandle();
        if (handle == nullptr || handle->isExposed()) {
            return;
        }
        QThread::msleep(1);
    }
}

// The screen's own pixels, in which other programs give window places, and Qt's.
int ToDevicePixels(int length, qreal ratio) {
    return static_cast<int>(std::lround(length * ratio));
}

int FromDevicePixels(int length, qreal ratio) {
    return static_cast<int>(std::lround(length / ratio));
}

}  // namespace

QtDialogView::QtDialogView() {
    LoadWindowPictures();
    // The run, not the last window, decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ProgramIcon());
    main_ = std::make_unique<MainForm>(events_);
    dialog_ = new MsgForm(events_, main_.get());
    // The frame is a length of the reference font; however large a font makes it, it stays
    // within the window.
    const auto frame = static_cast<int>(
        std::clamp<std::int64_t>(ScaleX(1, ReferenceFontMeasures()), 0, kProgressFrameLimit));
    progress_ = new ProgressForm(events_, main_.get(), frame);
}

QtDialogView::~QtDialogView() = default;

void QtDialogView::AttachEvents(DialogEvents* events) {
    events_.Attach(events);
}

void QtDialogView::ShowPage(DialogPage page) {
    dialog_->ShowPage(page);
}

void QtDialogView::SetPicture(DialogPage page, PagePicture picture) {
    dialog_->Picture(page).SetPicture(picture);
}

void QtDialogView::SetLabelText(DialogLabel label, const std::string& text) {
    dialog_->Label(label).SetMarkup(text);
}

void QtDialogView::SetButtonCaption(DialogButton button, const std::string& caption) {
    dialog_->Button(button).setText(ToQString(caption));
}

void QtDialogView::SetButtonVisible(DialogButton button, bool visible) {
    dialog_->Button(button).setVisible(visible);
}

void QtDialogView::SetButtonEnabled(DialogButton button, bool enabled) {
    dialog_->Button(button).setEnabled(enabled);
}

void QtDialogView::SetButtonDefault(DialogButton button, bool isDefault) {
    dialog_->Button(button).setDefault(isDefault);
}

void QtDialogView::SetTitle(const std::string& title) {
    title_ = ToQString(title);
    main_->setWindowTitle(title_);
    dialog_->setWindowTitle(title_);
    progress_->setWindowTitle(title_);
}

void QtDialogView::ShowDialog() {
    if (dialog_->ClosedForGood()) {
        return;
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    if (!dialogShownBefore_) {
        dialogShownBefore_ = true;
        PaintOnceExposed(*dialog_);
    }
}

void QtDialogView::HideDialog() {
    dialog_->hide();
}

void QtDialogView::CloseDialog() {
    dialog_->CloseForGood();
}

void QtDialogView::StopDialogAnimations() {
    dialog_->StopAnimations();
}

void QtDialogView::SetDialogEnabled(bool enabled) {
    dialog_->setEnabled(enabled);
}

WindowSize QtDialogView::DialogSize() {
    // The frame is known once the window exists in the window system.
    (void)dialog_->winId();
    const QSize size = dialog_->frameGeometry().size();
    const qreal ratio = dialog_->devicePixelRatioF();
    return {ToDevicePixels(size.width(), ratio), ToDevicePixels(size.height(), ratio)};
}

void QtDialogView::PlaceDialogOver(NativeWindow parent, std::optional<ScreenPoint> topLeft) {
    (void)dialog_->winId();
    // Made transient for the installer's window, the dialog stays in front of it. An
    // unknown window (0) is no owner: the dialog stands on its own.
    if (parent != 0) {
        foreignParent_.reset(QWindow::fromWinId(static_cast<WId>(parent)));
        if (foreignParent_ && dialog_->windowHandle() != nullptr) {
            dialog_->windowHandle()->setTransientParent(foreignParent_.get());
        }
    }
    if (topLeft) {
        const qreal ratio = dialog_->devicePixelRatioF();
        dialog_->move(FromDevicePixels(topLeft->left, ratio),
                      FromDevicePixels(topLeft->top, ratio));
    } else if (parent != 0) {
        CentreOver(static_cast<WId>(parent));
    }
}

void QtDialogView::CentreOver(WId parent) {
    const std::optional<QRect> parentPlace =
        ForeignWindowPlace(parent, dialog_->devicePixelRatioF());
    if (!parentPlace) {
        return;  // gone, or a window system that does not tell: the dialog centres itself
    }
    (void)dialog_->winId();
    const QSize frame = dialog_->frameGeometry().size();
    const ScreenPoint topLeft = CentredOver({.left = parentPlace->left(),
                                             .top = parentPlace->top(),
                                             .right = parentPlace->left() + parentPlace->width(),
                                             .bottom = parentPlace->top() + parentPlace->height()},
                                            {.width = frame.width(), .height = frame.height()});
    dialog_->move(topLeft.left, topLeft.top);
}

MessageAnswer QtDialogView::ShowMessage(const MessageRequest& request, BoxOwner owner) {
    QWidget* ownerWindow = nullptr;
    switch (owner) {
        case BoxOwner::MainWindow:
            ownerWindow = main_.get();
            break;
        case BoxOwner::Dialog:
            ownerWindow = dialog_;
            break;
        case BoxOwner::None:
            break;
    }
    return ShowMessageBox(ownerWindow, request, title_);
}

void QtDialogView::SetFolderBrowserStatus(const std::string& text) {
    folderBrowserStatus_ = ToQString(text);
}

std::optional<std::filesystem::path> QtDialogView::BrowseForFolder(
    const std::filesystem::path& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(
        dialog_, folderBrowserStatus_, PathToQString(startFolder), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return PathFromQString(folder);
}

void QtDialogView::PrepareOptionsPage(const OptionsCaptions& captions) {
    dialog_->SetOptionCaptions(captions);
    dialog_->ScrollBox(DialogPage::Options).verticalScrollBar()->setValue(0);
}

OptionsValues QtDialogView::GetOptions() {
    return dialog_->Options().Values();
}

void QtDialogView::SetOptions(const OptionsValues& values) {
    dialog_->SetOptionValues(values);
}

void QtDialogView::ShowProgress() {
    progress_->ShowCentred();
}

void QtDialogView::HideProgress() {
    progress_->hide();
}

void QtDialogView::CloseProgress() {
    progress_->CloseForGood();
}

void QtDialogView::SetProgressStatus(const std::string& text) {
    progress_->SetStatus(text);
}

void QtDialogView::SetProgressHint(const std::string& text) {
    progress_->SetHint(text);
}

void QtDialogView::ShowMainWindow() {
    main_->ShowAtScreenCentre();
}

void QtDialogView::SetApplicationIcon(std::uintptr_t nativeIcon) {
    if (nativeIcon == 0) {
        QApplication::setWindowIcon(ProgramIcon());
        return;
    }
#ifdef Q_OS_WIN
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the platform hands icons over as numbers
    const QImage image = QImage::fromHICON(reinterpret_cast<HICON>(nativeIcon));
    if (!image.isNull()) {
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
#endif
}

void QtDialogView::PlayDefaultSound() {
    QApplication::beep();
}

}  // namespace corvane
