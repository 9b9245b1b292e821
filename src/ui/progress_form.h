#pragma once

#include <QWidget>
#include <string>

#include "flows/dialog_events.h"

class QLabel;

namespace corvane {

class PictureBox;

// The launcher's small borderless window: the busy animation, a status line and a grey hint
// that Escape skips the check. Escape and a click on the hint are reported as a skip; the
// core closes the window.
class ProgressForm final : public QWidget {
    Q_OBJECT

  public:
    // frameWidth: the thickness of the frame painted along the edge.
    ProgressForm(DialogEvents& events, QWidget* owner, int frameWidth);

    void SetStatus(const std::string& text);
    void SetHint(const std::string& text);
    // Shows the window at the centre of its screen, in front, with the keyboard.
    void ShowCentred();
    // Hides the window for good and stops its animation.
    void CloseForGood();
    bool ClosedForGood() const { return closedForGood_; }

    PictureBox& Animation() const { return *animation_; }
    QLabel& Status() const { return *status_; }
    QLabel& Hint() const { return *hint_; }
    int FrameWidth() const { return frameWidth_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DialogEvents& events_;
    const int frameWidth_;
    PictureBox* animation_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* hint_ = nullptr;
    bool closedForGood_ = false;
};

}  // namespace corvane
