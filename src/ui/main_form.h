#pragma once

#include <QWidget>

#include "flows/dialog_events.h"

namespace corvane {

// The hidden main window: no content and no size, at the centre of the screen. It owns the
// other windows and the boxes, carries the program's taskbar entry, and passes on a close
// asked from outside (the taskbar, the window manager).
class MainForm final : public QWidget {
    Q_OBJECT

  public:
    explicit MainForm(DialogEvents& events);

    void ShowAtScreenCentre();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    DialogEvents& events_;
};

}  // namespace corvane
