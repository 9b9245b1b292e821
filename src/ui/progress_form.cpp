/*
 * Lays out and paints a small frameless window by fixed pixel coordinates, and turns Escape, a
 * left click on the hint and a close from outside into the same call, OnProgressSkip. None of the
 * three hides the window here; that is left to whoever receives the call. CloseForGood sets
 * closedForGood_, after which ShowCentred does nothing and a close event is accepted.
 */
#include "ui/progress_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "ui/picture_box.h"
#include "ui/qt_text.h"
#include "ui/window_fonts.h"

namespace corvane {
namespace {

// The design, in pixels at 96 dots per inch.
constexpr QSize kClientSize{360, 90};
constexpr QRect kAnimation{28, 29, 32, 32};
// Status and animation share the middle line y = 45, half the window's 90: 19 + 52 / 2 and 29 + 32
// / 2. The status ends at 83 + 249 = 332, which leaves 28 on the right, as the animation has on
// the left.
constexpr QRect kStatus{83, 19, 249, 52};
// The hint ends at this x and sits on the line of this top and height.
constexpr int kHintRight = 354;
constexpr int kHintTop = 69;
constexpr int kHintHeight = 13;

}  // namespace

ProgressForm::ProgressForm(DialogEvents& events, QWidget* owner, int frameWidth)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint),
      events_(events),
      frameWidth_(frameWidth) {
    setObjectName(QStringLiteral("progressForm"));
    setFont(WindowFont());
    setFixedSize(kClientSize);

    animation_ = new PictureBox(this);
    animation_->setObjectName(QStringLiteral("progressAnimation"));
    animation_->setGeometry(kAnimation);
    animation_->SetPicture(PagePicture::Animation);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("progressStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_->setGeometry(kStatus);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("progressHint"));
    hint_->setTextFormat(Qt::PlainText);
    hint_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // The grey of a workspace's background, as Qt paints an empty MDI area.
    QPalette grey = hint_->palette();
    grey.setColor(QPalette::WindowText, palette().color(QPalette::Dark));
    hint_->setPalette(grey);
    // A QLabel has no clicked signal, so eventFilter watches the hint's mouse events.
    hint_->installEventFilter(this);
    SetHint({});
}

void ProgressForm::SetStatus(const std::string& text) {
    status_->setText(ToQString(text));
}

void ProgressForm::SetHint(const std::string& text) {
    hint_->setText(ToQString(text));
    // As wide as its text, right edge in place.
    const int width = std::min(kHintRight, hint_->sizeHint().width());
    // A hint 100 wide starts at 354 - 100 = 254. One wider than 354 is cut to that width and
    // starts at 0, not left of the window.
    hint_->setGeometry(kHintRight - width, kHintTop, width, kHintHeight);
}

void ProgressForm::ShowCentred() {
    if (closedForGood_) {
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(0, 0), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void ProgressForm::CloseForGood() {
    closedForGood_ = true;
    animation_->StopForGood();
    hide();
}

void ProgressForm::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < frameWidth_; ++i) {
        // A one-pixel pen draws a rectangle one pixel wider and higher than asked, hence the - 1.
        // At 360 by 90 the first ring is asked for as 359 by 89 at 0, the next as 357 by 87 at 1.
        painter.drawRect(i, i, width() - 2 * i - 1, height() - 2 * i - 1);
    }
}

void ProgressForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        events_.OnProgressSkip();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProgressForm::closeEvent(QCloseEvent* event) {
    // Closed from outside (the window manager): that is a skip too, and the core closes
    // the window for good.
    if (closedForGood_) {
        event->accept();
        return;
    }
    event->ignore();
    events_.OnProgressSkip();
}

bool ProgressForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hint_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The label pressed gets the release even when the pointer has left it, so a user can drag
        // off the hint to take the click back.
        if (mouse->button() == Qt::LeftButton &&
            hint_->rect().contains(mouse->position().toPoint())) {
            events_.OnProgressSkip();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
