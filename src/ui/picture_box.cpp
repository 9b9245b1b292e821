#include "ui/picture_box.h"

#include <QPixmap>

namespace corvane {

QString PictureResource(PagePicture picture) {
    switch (picture) {
        case PagePicture::Information:
            return QStringLiteral(":/corvane/pictures/information.png");
        case PagePicture::Exclamation:
            return QStringLiteral(":/corvane/pictures/exclamation.png");
        case PagePicture::Error:
            return QStringLiteral(":/corvane/pictures/error.png");
        case PagePicture::Settings:
            return QStringLiteral(":/corvane/pictures/settings.png");
        case PagePicture::Animation:
            break;
    }
    return QStringLiteral(":/corvane/pictures/progress.gif");
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
}

PictureBox::~PictureBox() {
    // The label lets go of the animation before the animation goes.
    setMovie(nullptr);
}

void PictureBox::SetPicture(PagePicture picture) {
    if (picture != PagePicture::Animation) {
        setMovie(nullptr);
        movie_.reset();
        setPixmap(QPixmap(PictureResource(picture)));
        return;
    }
    if (movie_) {
        return;
    }
    movie_ = std::make_unique<QMovie>(PictureResource(picture));
    movie_->setCacheMode(QMovie::CacheAll);
    setMovie(movie_.get());
    // The first frame shows even before the animation runs.
    movie_->jumpToFrame(0);
    if (isVisible() && !stopped_) {
        movie_->start();
    }
}

void PictureBox::StopForGood() {
    stopped_ = true;
    if (movie_) {
        movie_->stop();
    }
}

void PictureBox::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (movie_ && !stopped_) {
        movie_->start();
    }
}

void PictureBox::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    if (movie_ && movie_->state() == QMovie::Running) {
        movie_->setPaused(true);
    }
}

}  // namespace corvane
