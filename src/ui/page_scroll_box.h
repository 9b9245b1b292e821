#pragma once

#include <QScrollArea>

namespace corvane {

// The borderless box that holds a page's text (or the options), scrolled vertically only;
// the view follows the thumb while it is dragged. A wheel turn that reaches the box, over it
// or over anything inside it that did not take the turn itself, gives it the focus, so that
// the keys scroll it too, and moves it wheelStep pixels per notch. A box without a step
// leaves the wheel alone.
class PageScrollBox final : public QScrollArea {
    Q_OBJECT

  public:
    // wheelStep 0: no wheel handling of its own.
    PageScrollBox(QWidget* parent, int wheelStep);

    int WheelStep() const { return wheelStep_; }

  protected:
    void wheelEvent(QWheelEvent* event) override;

  private:
    const int wheelStep_;
    // The part of a notch that fine-grained wheels and touch pads have turned so far.
    int pendingAngle_ = 0;
};

// What one notch of a wheel turns, in the units of QWheelEvent::angleDelta.
inline constexpr int kWheelNotch = 120;

}  // namespace corvane
