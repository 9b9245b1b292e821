#include "ui/gui_thread_poster.h"

#include <utility>

namespace corvane {

std::shared_ptr<GuiThreadPoster> GuiThreadPoster::Make() {
    return std::shared_ptr<GuiThreadPoster>(new GuiThreadPoster());
}

GuiThreadPoster::GuiThreadPoster() : receiver_(std::make_unique<QObject>()) {}

GuiThreadPoster::~GuiThreadPoster() {
    Detach();
}

void GuiThreadPoster::Post(std::function<void()> fn) {
    const std::lock_guard lock(mutex_);
    if (receiver_) {
        // Posting is safe from any thread while the receiver lives, which the lock ensures.
        QMetaObject::invokeMethod(receiver_.get(), std::move(fn), Qt::QueuedConnection);
    }
}

void GuiThreadPoster::Detach() {
    std::unique_ptr<QObject> receiver;
    {
        const std::lock_guard lock(mutex_);
        receiver = std::move(receiver_);
    }
    // Deleting the receiver drops what was posted to it and not yet run.
}

}  // namespace corvane
