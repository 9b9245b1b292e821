#include "scripted_qt_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "text/label_rich_text.h"
#include "text/path_text.h"
#include "ui/link_label.h"
#include "ui/main_form.h"
#include "ui/msg_form.h"
#include "ui/progress_form.h"
#include "ui/qt_dialog_view.h"
#include "ui/qt_text.h"

namespace corvane::screenshots {
namespace {

using publish::SimulatedPress;

constexpr std::array<DialogButton, 3> kButtons = {DialogButton::Download, DialogButton::CancelOk,
                                                  DialogButton::Options};

// How often a wait looks again whether the run is still alive or a box has come up.
constexpr int kPollMs = 20;

// The page's widget is named after the page ("informationPage"); its first word names the
// picture.
std::string PageWord(const MsgForm& dialog) {
    const QString name = dialog.Pages().currentWidget()->objectName();
    const QLatin1StringView suffix("Page");
    return FromQString(name.endsWith(suffix) ? name.chopped(suffix.size()) : name);
}

std::vector<LinkLabel*> PageLabels(const MsgForm& dialog) {
    const auto labels = dialog.Pages().currentWidget()->findChildren<LinkLabel*>();
    return {labels.begin(), labels.end()};
}

std::string JoinCaptions(const std::vector<QString>& captions) {
    std::string joined;
    for (const QString& caption : captions) {
        if (!joined.empty()) {
            joined += " | ";
        }
        joined += FromQString(caption);
    }
    return joined;
}

std::string DialogButtons(const MsgForm& dialog) {
    std::vector<QString> captions;
    for (const DialogButton button : kButtons) {
        const QPushButton& widget = dialog.Button(button);
        if (widget.isVisible() && widget.isEnabled()) {
            captions.push_back(widget.text());
        }
    }
    return JoinCaptions(captions);
}

// The box's button that gives each answer.
constexpr std::array<std::pair<MessageAnswer, QMessageBox::StandardButton>, 4> kAnswerButtons = {{
    {MessageAnswer::Ok, QMessageBox::Ok},
    {MessageAnswer::Yes, QMessageBox::Yes},
    {MessageAnswer::No, QMessageBox::No},
    {MessageAnswer::Cancel, QMessageBox::Cancel},
}};

QAbstractButton* AnswerButton(QMessageBox& box, MessageAnswer answer) {
    for (const auto& [given, button] : kAnswerButtons) {
        if (given == answer) {
            return box.button(button);
        }
    }
    return nullptr;
}

// The box the run is waiting on: the modal window when it is one, else any box shown.
QMessageBox* OpenBox() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        return box;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// The time from now to `when`; nothing when it has passed.
std::chrono::milliseconds Until(std::chrono::steady_clock::time_point when) {
    return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(
                                                      when - std::chrono::steady_clock::now()));
}

}  // namespace

ScriptedRunStuck::ScriptedRunStuck()
    : std::runtime_error("the scripted run is stuck: nothing left to do ends its wait") {}

ScriptedQtView::ScriptedQtView(QtDialogView& windows, publish::SimulatedUser user, ShotFolder shots,
                               std::chrono::seconds stuckAfter)
    : windows_(windows),
      user_(std::move(user)),
      shots_(std::move(shots)),
      stuckAfter_(stuckAfter),
      lastCall_(std::chrono::steady_clock::now()) {
    user_.lastAct = lastCall_;
}

void ScriptedQtView::Called() {
    lastCall_ = std::chrono::steady_clock::now();
}

ScriptedQtView::Look ScriptedQtView::CurrentLook() const {
    const MsgForm& dialog = windows_.Dialog();
    return {dialog.isVisible(), dialog.Pages().currentIndex(), windows_.Progress().isVisible()};
}

void ScriptedQtView::Settle() {
    // Layouts and paints are posted events that post further ones; a few rounds drain them.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void ScriptedQtView::Record(QWidget& window, std::string what, std::string text,
                            std::string buttons) {
    SeenWindow seen{std::move(what), std::move(text), std::move(buttons), {}};
    if (!shots_.folder.empty()) {
        char number[8];
        std::snprintf(number, sizeof number, "%02zu", seen_.size() + 1);
        const std::filesystem::path file =
            shots_.folder / PathFromUtf8(shots_.prefix + number + "-" + seen.what + ".png");
        if (window.grab().save(QString::fromStdString(PathToUtf8(file)), "PNG")) {
            seen.file = file;
        } else {
            unwritten_.push_back(file);
        }
    }
    seen_.push_back(std::move(seen));
}

void ScriptedQtView::LookAtWindows() {
    Settle();
    lastLook_ = CurrentLook();
    MsgForm& dialog = windows_.Dialog();
    if (dialog.isVisible()) {
        std::string text;
        for (const LinkLabel* label : PageLabels(dialog)) {
            text += label->Markup();
        }
        Record(dialog, PageWord(dialog), std::move(text), DialogButtons(dialog));
    }
    ProgressForm& progress = windows_.Progress();
    if (progress.isVisible()) {
        Record(progress, "launcher", FromQString(progress.Status().text()),
               FromQString(progress.Hint().text()));
    }
}

std::optional<std::string> ScriptedQtView::Act(const SimulatedPress& press) {
    MsgForm& dialog = windows_.Dialog();
    switch (press.kind) {
        case SimulatedPress::Kind::Button: {
            QPushButton& button = dialog.Button(press.button);
            if (!button.isVisible()) {
                return dialog.isVisible() ? "the button is hidden" : "the dialog is not shown";
            }
            if (!button.isEnabled()) {
                return "the button is disabled";
            }
            button.click();
            return std::nullopt;
        }
        case SimulatedPress::Kind::Link: {
            if (!dialog.isVisible()) {
                return "the dialog is not shown";
            }
            for (LinkLabel* label : PageLabels(dialog)) {
                const auto targets = RichTextFromLabelMarkup(label->Markup()).targets;
                for (std::size_t index = 0; index < targets.size(); ++index) {
                    if (targets[index] == press.target) {
                        // What a click on the link's text makes the label report.
                        emit label->linkActivated(QStringLiteral("#%1").arg(index));
                        return std::nullopt;
                    }
                }
            }
            return "the page shows no such link";
        }
        case SimulatedPress::Kind::Escape: {
            QWidget* window = nullptr;
            if (windows_.Progress().isVisible()) {
                window = &windows_.Progress();
            } else if (dialog.isVisible()) {
                window = &dialog;
            }
            if (window == nullptr) {
                return "no window is shown";
            }
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &key);
            return std::nullopt;
        }
        case SimulatedPress::Kind::Close:
            // As from the taskbar: the main window carries the program's close.
            windows_.Main().close();
            return std::nullopt;
    }
    return std::nullopt;
}

void ScriptedQtView::ActNext() {
    const SimulatedPress press = user_.TakePress();
    if (const auto why = Act(press)) {
        problems_.push_back("--press " + publish::PressWord(press) + ": " + *why);
    }
    Called();
}

bool ScriptedQtView::ServeFor(const std::function<bool()>& done, std::chrono::milliseconds span) {
    bool over = span.count() <= 0;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&over] { over = true; });
    timer.start(span);
    windows_.WaitUntil([&] { return done() || over; });
    return done();
}

bool ScriptedQtView::ServeWhileAlive(const std::function<bool()>& done) {
    bool stale = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [this, &stale] {
        stale = std::chrono::steady_clock::now() - lastCall_ >= stuckAfter_;
    });
    timer.start(kPollMs);
    windows_.WaitUntil([&] { return done() || stale; });
    return done();
}

void ScriptedQtView::AttachEvents(DialogEvents* events) {
    Called();
    windows_.AttachEvents(events);
}

void ScriptedQtView::ShowPage(DialogPage page) {
    Called();
    windows_.ShowPage(page);
}

void ScriptedQtView::SetPicture(DialogPage page, PagePicture picture) {
    Called();
    windows_.SetPicture(page, picture);
}

void ScriptedQtView::SetLabelText(DialogLabel label, const std::string& text) {
    Called();
    windows_.SetLabelText(label, text);
}

void ScriptedQtView::SetButtonCaption(DialogButton button, const std::string& caption) {
    Called();
    windows_.SetButtonCaption(button, caption);
}

void ScriptedQtView::SetButtonVisible(DialogButton button, bool visible) {
    Called();
    windows_.SetButtonVisible(button, visible);
}

void ScriptedQtView::SetButtonEnabled(DialogButton button, bool enabled) {
    Called();
    windows_.SetButtonEnabled(button, enabled);
}

void ScriptedQtView::SetButtonDefault(DialogButton button, bool isDefault) {
    Called();
    windows_.SetButtonDefault(button, isDefault);
}

void ScriptedQtView::SetTitle(const std::string& title) {
    Called();
    windows_.SetTitle(title);
}

void ScriptedQtView::ShowDialog() {
    Called();
    windows_.ShowDialog();
}

void ScriptedQtView::HideDialog() {
    Called();
    windows_.HideDialog();
}

void ScriptedQtView::CloseDialog() {
    Called();
    windows_.CloseDialog();
}

void ScriptedQtView::StopDialogAnimations() {
    Called();
    windows_.StopDialogAnimations();
}

void ScriptedQtView::SetDialogEnabled(bool enabled) {
    Called();
    windows_.SetDialogEnabled(enabled);
}

WindowSize ScriptedQtView::DialogSize() {
    Called();
    return windows_.DialogSize();
}

void ScriptedQtView::PlaceDialogOver(NativeWindow parent, std::optional<ScreenPoint> topLeft) {
    Called();
    windows_.PlaceDialogOver(parent, topLeft);
}

MessageAnswer ScriptedQtView::ShowMessage(const MessageRequest& request, BoxOwner owner) {
    Called();
    const std::optional<MessageAnswer> scripted = user_.TakeAnswer();
    // The box runs its own loop until a button closes it; the user acts from inside it.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [this, &user, scripted] {
        QMessageBox* box = OpenBox();
        if (box == nullptr) {
            return;
        }
        user.stop();
        Settle();
        std::vector<QString> captions;
        for (const QAbstractButton* button : box->buttons()) {
            captions.push_back(button->text());
        }
        Record(*box, "box", FromQString(box->text()), JoinCaptions(captions));
        QAbstractButton* choice = scripted ? AnswerButton(*box, *scripted) : nullptr;
        if (choice == nullptr) {
            choice = box->defaultButton();
        }
        if (choice == nullptr && !box->buttons().isEmpty()) {
            choice = box->buttons().front();
        }
        if (choice != nullptr) {
            choice->click();
        } else {
            box->done(0);
        }
    });
    user.start(kPollMs);
    const MessageAnswer answer = windows_.ShowMessage(request, owner);
    Called();
    return answer;
}

void ScriptedQtView::SetFolderBrowserStatus(const std::string& text) {
    Called();
    windows_.SetFolderBrowserStatus(text);
}

std::optional<std::filesystem::path> ScriptedQtView::BrowseForFolder(
    const std::filesystem::path& /*startFolder*/) {
    Called();
    if (user_.folders.empty()) {
        return std::nullopt;
    }
    std::filesystem::path folder = std::move(user_.folders.front());
    user_.folders.pop_front();
    return folder;
}

void ScriptedQtView::PrepareOptionsPage(const OptionsCaptions& captions) {
    Called();
    windows_.PrepareOptionsPage(captions);
}

OptionsValues ScriptedQtView::GetOptions() {
    Called();
    return windows_.GetOptions();
}

void ScriptedQtView::SetOptions(const OptionsValues& values) {
    Called();
    windows_.SetOptions(values);
}

void ScriptedQtView::ShowProgress() {
    Called();
    windows_.ShowProgress();
}

void ScriptedQtView::HideProgress() {
    Called();
    windows_.HideProgress();
}

void ScriptedQtView::CloseProgress() {
    Called();
    windows_.CloseProgress();
}

void ScriptedQtView::SetProgressStatus(const std::string& text) {
    Called();
    windows_.SetProgressStatus(text);
}

void ScriptedQtView::SetProgressHint(const std::string& text) {
    Called();
    windows_.SetProgressHint(text);
}

void ScriptedQtView::ShowMainWindow() {
    Called();
    windows_.ShowMainWindow();
}

void ScriptedQtView::SetApplicationIcon(std::uintptr_t nativeIcon) {
    Called();
    windows_.SetApplicationIcon(nativeIcon);
}

void ScriptedQtView::PlayDefaultSound() {
    Called();
    windows_.PlayDefaultSound();
}

bool ScriptedQtView::InvokeSync(const std::function<void()>& fn) {
    // From a worker's thread: the run's clock is the windows' thread's alone.
    return windows_.InvokeSync(fn);
}

void ScriptedQtView::WaitUntil(const std::function<bool()>& done) {
    Called();
    // The user sees what a worker's wait begins with; a look already taken is not taken again.
    Settle();
    if (CurrentLook() != lastLook_) {
        LookAtWindows();
    }
    // Only a press given a delay comes while a worker runs, when its time has come: the
    // user's Cancel during a download.
    while (const auto due = user_.TimedPressDue()) {
        if (ServeFor(done, Until(*due))) {
            Called();
            return;
        }
        ActNext();
    }
    windows_.WaitUntil(done);
    Called();
}

void ScriptedQtView::HandlePendingEvents() {
    Called();
    windows_.HandlePendingEvents();
}

void ScriptedQtView::WaitForUser(const std::function<bool()>& done) {
    Called();
    bool closedWindows = false;
    for (;;) {
        Settle();
        if (done()) {
            return;
        }
        if (!user_.presses.empty()) {
            LookAtWindows();
            const auto due = user_.TimedPressDue();
            if (ServeFor(done, due ? Until(*due) : user_.holdBeforeAct)) {
                return;
            }
            ActNext();
            continue;
        }
        if (!closedWindows) {
            // Nothing scripted is left: the user closes the windows, as a user who walks away
            // from them would at last, and looks at what they leave.
            LookAtWindows();
            closedWindows = true;
            windows_.Main().close();
            Called();
            continue;
        }
        if (ServeWhileAlive(done)) {
            return;
        }
        stuck_ = true;
        throw ScriptedRunStuck();
    }
}

void ScriptedQtView::Wake() {
    windows_.Wake();
}

void ScriptedQtView::ShutDown() {
    windows_.ShutDown();
}

}  // namespace corvane::screenshots
