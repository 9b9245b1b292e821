/*
 * Shows a still picture or an animation in a label, reading it only once the label is visible.
 * SetPicture records what is wanted and marks it unread; Load, called from there or from
 * showEvent, reads it once. The show and hide events then run and pause the movie until
 * StopForGood rules out further starts.
 */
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
    if (wanted_ == picture) {
        return;
    }
    wanted_ = picture;
    loaded_ = false;
    if (isVisible()) {
        Load();
    }
}

void PictureBox::Load() {
    // A repeated show of the same picture ends here, so the file is not read again and the
    // animation keeps its place.
    if (!wanted_ || loaded_) {
        return;
    }
    loaded_ = true;
    if (*wanted_ != PagePicture::Animation) {
        setMovie(nullptr);
        movie_.reset();
        setPixmap(QPixmap(PictureResource(*wanted_)));
        return;
    }
    movie_ = std::make_unique<QMovie>(PictureResource(*wanted_));
    movie_->setCacheMode(QMovie::CacheAll);
    setMovie(movie_.get());
    // The first frame shows even before the animation runs.
    movie_->jumpToFrame(0);
}

void PictureBox::StopForGood() {
    // Stopping the movie alone would not last: the next showEvent would start it again.
    stopped_ = true;
    if (movie_) {
        movie_->stop();
    }
}

void PictureBox::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    Load();
    if (movie_ && !stopped_) {
        // For a movie that hideEvent paused, start resumes at the frame it had reached.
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
