/*
 * Plays the scripted user from inside the run's own waits. A wait lets the windows settle, has the
 * view record what is shown, makes presses on the real widgets and serves the real QtUiLoop until
 * the run's condition holds. WaitUntil, for a worker, makes timed presses alone; WaitForUser makes
 * whatever is scripted, then closes the main window and finally throws ScriptedRunStuck. The view
 * holds the user, the records and the time of the last sign of life, while this class keeps the
 * last look and the stuck flag.
 */
#include "scripted_qt_loop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "scripted_qt_view.h"
#include "text/label_rich_text.h"
#include "ui/link_label.h"
#include "ui/main_form.h"
#include "ui/msg_form.h"
#include "ui/progress_form.h"
#include "ui/qt_text.h"
#include "ui/qt_ui_loop.h"

namespace corvane::screenshots {
namespace {

using publish::SimulatedPress;

// This is also the order in which the captions appear in a record.
constexpr std::array<DialogButton, 3> kButtons = {DialogButton::Download, DialogButton::CancelOk,
                                                  DialogButton::Options};

// The page's widget is named after the page ("informationPage"); its first word names the
// picture.
std::string PageWord(const MsgForm& dialog) {
    const QString name = dialog.Pages().currentWidget()->objectName();
    const QLatin1StringView suffix("Page");
    // "informationPage" gives "information"; a name without the suffix is used whole.
    return FromQString(name.endsWith(suffix) ? name.chopped(suffix.size()) : name);
}

std::vector<LinkLabel*> PageLabels(const MsgForm& dialog) {
    const auto labels = dialog.Pages().currentWidget()->findChildren<LinkLabel*>();
    return {labels.begin(), labels.end()};
}

std::string DialogButtons(const MsgForm& dialog) {
    std::vector<QString> captions;
    for (const DialogButton button : kButtons) {
        const QPushButton& widget = dialog.Button(button);
        // A hidden or disabled button is left out, since the record tells what the user could
        // press.
        if (widget.isVisible() && widget.isEnabled()) {
            captions.push_back(widget.text());
        }
    }
    return JoinCaptions(captions);
}

// The time from now to `when`; nothing when it has passed.
std::chrono::milliseconds Until(std::chrono::steady_clock::time_point when) {
    // Rounded up so that a press does not come early: 0.4 ms left gives 1 ms, where rounding down
    // would give 0 and end the wait at once.
    return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(
                                                      when - std::chrono::steady_clock::now()));
}

}  // namespace

// Stores references and calls nothing on them, which matters because the view passes itself while
// it is still being constructed.
ScriptedQtLoop::ScriptedQtLoop(QtUiLoop& loop, ScriptedQtView& windows,
                               std::chrono::seconds stuckAfter)
    : loop_(loop), windows_(windows), stuckAfter_(stuckAfter) {}

ScriptedQtLoop::Look ScriptedQtLoop::CurrentLook() const {
    const MsgForm& dialog = windows_.Dialog();
    return {dialog.isVisible(), dialog.Pages().currentIndex(), windows_.Progress().isVisible()};
}

// Settling comes first so that the look stored and the pictures taken show the same state. Storing
// lastLook_ is what keeps WaitUntil from recording an unchanged state again. When both windows are
// visible, both are recorded, the dialog first.
void ScriptedQtLoop::LookAtWindows() {
    SettleWindows();
    lastLook_ = CurrentLook();
    MsgForm& dialog = windows_.Dialog();
    if (dialog.isVisible()) {
        std::string text;
        for (const LinkLabel* label : PageLabels(dialog)) {
            text += label->Markup();
        }
        windows_.Record(dialog, PageWord(dialog), std::move(text), DialogButtons(dialog));
    }
    ProgressForm& progress = windows_.Progress();
    if (progress.isVisible()) {
        windows_.Record(progress, "launcher", FromQString(progress.Status().text()),
                        FromQString(progress.Hint().text()));
    }
}

std::optional<std::string> ScriptedQtLoop::Act(const SimulatedPress& press) {
    MsgForm& dialog = windows_.Dialog();
    switch (press.kind) {
        case SimulatedPress::Kind::Button: {
            QPushButton& button = dialog.Button(press.button);
            // Checked by hand because click() also works on a hidden button and silently does
            // nothing on a disabled one; the script needs a reason to report.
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
                // A link is activated by its position among the label's targets: a match on the
                // second target sends "#1". When a target occurs twice, the first one found is
                // used.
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
            // The progress window gets the key when both windows are visible.
            if (windows_.Progress().isVisible()) {
                window = &windows_.Progress();
            } else if (dialog.isVisible()) {
                window = &dialog;
            }
            if (window == nullptr) {
                return "no window is shown";
            }
            // sendEvent delivers before it returns, so the event can live on the stack.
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

void ScriptedQtLoop::ActNext() {
    // The press is taken before it is tried, so one that cannot be made is noted and dropped
    // instead of being tried again.
    const SimulatedPress press = windows_.User().TakePress();
    if (const auto why = Act(press)) {
        windows_.NoteProblem("--press " + publish::PressWord(press) + ": " + *why);
    }
    windows_.Called();
}

// Returns done() and not whether the time ran out, so a condition met just as the span ends still
// counts. A span of zero makes the wait's condition true from the start. done() is called
// repeatedly and must allow that.
bool ScriptedQtLoop::ServeFor(const std::function<bool()>& done, std::chrono::milliseconds span) {
    bool over = span.count() <= 0;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&over] { over = true; });
    timer.start(span);
    loop_.WaitUntil([&] { return done() || over; });
    return done();
}

bool ScriptedQtLoop::ServeWhileAlive(const std::function<bool()>& done) {
    bool stale = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [this, &stale] {
        // Worked out anew at each tick, so a call that arrives in between postpones the end. With
        // 60 s and a last call at second 10, the first tick from second 70 on ends the wait.
        stale = std::chrono::steady_clock::now() - windows_.LastCall() >= stuckAfter_;
    });
    timer.start(kScriptedPollMs);
    loop_.WaitUntil([&] { return done() || stale; });
    return done();
}

void ScriptedQtLoop::WaitUntil(const std::function<bool()>& done) {
    windows_.Called();
    // The user sees what a worker's wait begins with; a look already taken is not taken again.
    SettleWindows();
    // lastLook_ is empty before the first look, which compares as different, so the first wait
    // looks at the windows.
    if (CurrentLook() != lastLook_) {
        LookAtWindows();
    }
    // Only a press given a delay comes while a worker runs, when its time has come: the
    // user's Cancel during a download.
    while (const auto due = windows_.User().TimedPressDue()) {
        // If the worker finishes first, the press is not taken and stays scripted for a later
        // wait.
        if (ServeFor(done, Until(*due))) {
            windows_.Called();
            return;
        }
        ActNext();
    }
    // With no timed press left this waits without a stuck check, so a slow worker is not mistaken
    // for a stuck run.
    loop_.WaitUntil(done);
    windows_.Called();
}

void ScriptedQtLoop::WaitForUser(const std::function<bool()>& done) {
    windows_.Called();
    bool closedWindows = false;
    for (;;) {
        SettleWindows();
        // Checked after settling and before any press, so that an act is not spent on a wait that
        // pending events have already ended.
        if (done()) {
            return;
        }
        if (!windows_.User().presses.empty()) {
            // Not compared with lastLook_, unlike in WaitUntil: each act gets its own look even
            // when the page is unchanged.
            LookAtWindows();
            const auto due = windows_.User().TimedPressDue();
            // A timed press waits out the rest of its delay, any other the user's holdBeforeAct.
            // If the run goes on meanwhile, the press is kept.
            if (ServeFor(done, due ? Until(*due) : windows_.User().holdBeforeAct)) {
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
            // Restarts the clock so that stuckAfter_ counts from the close; the next round then
            // tests whether closing was enough.
            windows_.Called();
            continue;
        }
        if (ServeWhileAlive(done)) {
            return;
        }
        // Set before the throw because the run's own error handling may take the exception; main
        // learns of it through Stuck().
        stuck_ = true;
        throw ScriptedRunStuck();
    }
}

bool ScriptedQtLoop::InvokeSync(const std::function<void()>& fn) {
    // From a worker's thread: the run's clock is the windows' thread's alone, so the call
    // tells that the run is alive once it runs there.
    return loop_.InvokeSync([&] {
        windows_.Called();
        fn();
    });
}

void ScriptedQtLoop::HandlePendingEvents() {
    windows_.Called();
    loop_.HandlePendingEvents();
}

void ScriptedQtLoop::Wake() {
    // Passed on without Called(), so a wake alone does not count as a sign of life.
    loop_.Wake();
}

void ScriptedQtLoop::ShutDown() {
    loop_.ShutDown();
}

}  // namespace corvane::screenshots
