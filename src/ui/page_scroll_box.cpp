#include "ui/page_scroll_box.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace corvane {

PageScrollBox::PageScrollBox(QWidget* parent, int wheelStep)
    : QScrollArea(parent), wheelStep_(wheelStep) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    verticalScrollBar()->setTracking(true);
    // Not a stop of the Tab key; the wheel gives it the focus.
    setFocusPolicy(Qt::NoFocus);
}

void PageScrollBox::wheelEvent(QWheelEvent* event) {
    if (isVisible() && isEnabled()) {
        setFocus(Qt::MouseFocusReason);
    }
    if (wheelStep_ == 0) {
        event->ignore();
        return;
    }
    pendingAngle_ += event->angleDelta().y();
    const int notches = pendingAngle_ / kWheelNotch;
    pendingAngle_ %= kWheelNotch;
    // Turning down (a negative angle) moves the text up, towards its end.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() - notches * wheelStep_);
    event->accept();
}

}  // namespace corvane
