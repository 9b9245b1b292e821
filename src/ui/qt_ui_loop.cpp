#include "ui/qt_ui_loop.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "ui/gui_thread_poster.h"

namespace corvane {

QtUiLoop::QtUiLoop() : poster_(GuiThreadPoster::Make()) {
    calls_.SetNotifier([poster = poster_, this] {
        // Runs only while the poster's receiver lives, and so while this loop does.
        poster->Post([this] { calls_.RunPending(); });
    });
}

QtUiLoop::~QtUiLoop() {
    ShutDown();
    poster_->Detach();
}

bool QtUiLoop::InvokeSync(const std::function<void()>& fn) {
    return calls_.Invoke(fn);
}

void QtUiLoop::WaitUntil(const std::function<bool()>& done) {
    Wait(done);
}

void QtUiLoop::WaitForUser(const std::function<bool()>& done) {
    Wait(done);
}

void QtUiLoop::Wait(const std::function<bool()>& done) {
    QEventLoop loop;
    for (;;) {
        calls_.RunPending();
        if (done()) {
            return;
        }
        // Sleeps until something happens: the user, a window, a worker's call or a Wake.
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void QtUiLoop::HandlePendingEvents() {
    calls_.RunPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtUiLoop::Wake() {
    poster_->Post([] {});
}

void QtUiLoop::ShutDown() {
    calls_.Close();
    Wake();
}

}  // namespace corvane
