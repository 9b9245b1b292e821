#pragma once
// What the startup benchmark's two programs share: the moment the first dialog paints,
// printed as CLOCK_MONOTONIC seconds (the clock of python's time.monotonic on Linux), after
// which the process ends at once, its windows and libraries left as they are.
#include <unistd.h>

#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <utility>

namespace corvane_bench {

inline void PrintMonotonicNow(const char* what) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s %lld.%09ld\n", what, static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fflush(stdout);
}

// Installed on the application: sees every event before its receiver does. With a name,
// only the dialog of that object name counts (a message box is a dialog too).
class FirstDialogPaint final : public QObject {
  public:
    explicit FirstDialogPaint(QString dialogName = {}) : dialogName_(std::move(dialogName)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
            return false;
        }
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (qobject_cast<const QDialog*>(window) != nullptr &&
            (dialogName_.isEmpty() || window->objectName() == dialogName_)) {
            PrintMonotonicNow("painted");
            _exit(0);
        }
        return false;
    }

  private:
    QString dialogName_;
};

}  // namespace corvane_bench
