// The player's program with a player who answers every message box with its default button
// as it appears; the box texts are printed one per line, so a test can tell which warnings a
// command line brings up.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/corvane_program.h"

namespace {

class BoxAnswerer final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                std::printf("box: %s\n", qPrintable(box->text().simplified()));
                std::fflush(stdout);
                // Answered once its modal loop runs.
                QTimer::singleShot(0, box, [box] {
                    if (QPushButton* button = box->defaultButton()) {
                        button->click();
                    } else {
                        box->reject();
                    }
                });
            }
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    BoxAnswerer answerer;
    return corvane::RunCorvaneProgram(
        argc, argv, [&](QApplication& app) { app.installEventFilter(&answerer); });
}
