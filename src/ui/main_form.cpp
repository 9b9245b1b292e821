#include "ui/main_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace corvane {

MainForm::MainForm(DialogEvents& events)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), events_(events) {
    setObjectName(QStringLiteral("mainForm"));
    // Window systems that want at least a pixel get one; nothing is drawn into it.
    resize(0, 0);
}

void MainForm::ShowAtScreenCentre() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center());
    }
    show();
}

void MainForm::closeEvent(QCloseEvent* event) {
    // The window goes whatever the core makes of it.
    events_.OnMainWindowClose();
    event->accept();
}

}  // namespace corvane
