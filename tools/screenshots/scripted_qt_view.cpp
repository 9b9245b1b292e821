/*
 * Puts a scripted user in front of the real Qt windows. Calls that show or hide something note the
 * time and then go to QtDialogView, and the loop compares that time with its limit to tell a stuck
 * run from a live one. Record numbers each window looked at and saves its picture when a folder is
 * set. Message boxes are answered by a timer that fires while the box is open, and folder requests
 * from the script without a window. The waits and presses themselves happen in the ScriptedQtLoop
 * owned here.
 */
#include "scripted_qt_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <cstdio>
#include <utility>

#include "scripted_qt_loop.h"
#include "text/path_text.h"
#include "ui/qt_text.h"
#include "ui/qt_ui_loop.h"

namespace corvane::screenshots {
namespace {

// The box's button that gives each answer.
constexpr std::array<std::pair<MessageAnswer, QMessageBox::StandardButton>, 4> kAnswerButtons = {{
    {MessageAnswer::Ok, QMessageBox::Ok},
    {MessageAnswer::Yes, QMessageBox::Yes},
    {MessageAnswer::No, QMessageBox::No},
    {MessageAnswer::Cancel, QMessageBox::Cancel},
}};

// Null covers two cases: the answer is not in the table, or the box has no such button.
// ShowMessage falls back in the same way for both.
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

}  // namespace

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

ScriptedRunStuck::ScriptedRunStuck()
    : std::runtime_error("the scripted run is stuck: nothing left to do ends its wait") {}

void SettleWindows() {
    // Layouts and paints are posted events that post further ones; a few rounds drain them.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        // Real mouse and key input is held back while settling, so it cannot slip in between a
        // look and the scripted act.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void ScriptedQtView::Record(QWidget& window, std::string what, std::string text,
                            std::string buttons) {
    // The arguments are moved into the record, so the code below must read seen.what and not what.
    SeenWindow seen{std::move(what), std::move(text), std::move(buttons), {}};
    if (!shots_.folder.empty()) {
        char number[8];
        // Counts windows seen, not pictures written: if the second picture fails, the files are 01
        // and 03. From the hundredth on, the number simply has three digits.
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

MessageAnswer ScriptedQtView::ShowMessage(const MessageRequest& request, BoxOwner owner) {
    Called();
    // Taken before the box opens, so one scripted answer is used for each box even if the box does
    // not offer it.
    const std::optional<MessageAnswer> scripted = user_.TakeAnswer();
    // The box runs its own loop until a button closes it; the user acts from inside it.
    QTimer user;
    // Capturing the local timer by reference works because ShowMessage below returns only after
    // the box has closed.
    QObject::connect(&user, &QTimer::timeout, [this, &user, scripted] {
        QMessageBox* box = OpenBox();
        // The box is not up yet; the timer keeps running and looks again after kScriptedPollMs.
        if (box == nullptr) {
            return;
        }
        // Must come before SettleWindows, which processes events: another tick there would enter
        // this handler again and record the same box twice.
        user.stop();
        SettleWindows();
        std::vector<QString> captions;
        for (const QAbstractButton* button : box->buttons()) {
            captions.push_back(button->text());
        }
        Record(*box, "box", FromQString(box->text()), JoinCaptions(captions));
        // The choice falls back in steps: the scripted answer, the box's default button, its first
        // button. A box without buttons is closed with done(0), since otherwise its loop would go
        // on.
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
    user.start(kScriptedPollMs);
    const MessageAnswer answer = QtDialogView::ShowMessage(request, owner);
    // Noted again because time passed inside the box, and the run is only now going on.
    Called();
    return answer;
}

std::optional<std::filesystem::path> ScriptedQtView::BrowseForFolder(
    const std::filesystem::path& /*startFolder*/) {
    Called();
    if (user_.folders.empty()) {
        // An empty result tells the caller that the user cancelled.
        return std::nullopt;
    }
    std::filesystem::path folder = std::move(user_.folders.front());
    user_.folders.pop_front();
    return folder;
}

// qtLoop_ is declared before loop_, so it exists when loop_ takes a reference to it and is
// destroyed after it. Reordering the members in the header would break that.
ScriptedQtView::ScriptedQtView(publish::SimulatedUser user, ShotFolder shots,
                               std::chrono::seconds stuckAfter)
    : user_(std::move(user)),
      shots_(std::move(shots)),
      lastCall_(std::chrono::steady_clock::now()),
      qtLoop_(std::make_unique<QtUiLoop>()),
      loop_(std::make_unique<ScriptedQtLoop>(*qtLoop_, *this, stuckAfter)) {
    user_.lastAct = lastCall_;
}

// Defined here because the header only declares the two loop classes, and unique_ptr needs the
// complete types to delete them.
ScriptedQtView::~ScriptedQtView() = default;

UiLoop& ScriptedQtView::Loop() {
    return *loop_;
}

bool ScriptedQtView::Stuck() const {
    return loop_->Stuck();
}

// Writes lastCall_ without a lock, so it belongs on the windows' thread; InvokeSync therefore
// calls it from inside the function it passes on.
void ScriptedQtView::Called() {
    lastCall_ = std::chrono::steady_clock::now();
}

// This override and those below note the sign of life first and then leave the work to the base
// class; one without Called() would let a busy run look stuck.
void ScriptedQtView::ShowPage(DialogPage page) {
    Called();
    QtDialogView::ShowPage(page);
}

void ScriptedQtView::ShowDialog() {
    Called();
    QtDialogView::ShowDialog();
}

void ScriptedQtView::HideDialog() {
    Called();
    QtDialogView::HideDialog();
}

void ScriptedQtView::CloseDialog() {
    Called();
    QtDialogView::CloseDialog();
}

void ScriptedQtView::ShowProgress() {
    Called();
    QtDialogView::ShowProgress();
}

void ScriptedQtView::HideProgress() {
    Called();
    QtDialogView::HideProgress();
}

void ScriptedQtView::CloseProgress() {
    Called();
    QtDialogView::CloseProgress();
}

}  // namespace corvane::screenshots
