/*
 * Forwards each window event to the attached target and drops it when there is none. The target is
 * not owned, so it must be detached with Attach(nullptr) before it is destroyed. The pointer has
 * no lock, so attaching and reporting events belong on one thread.
 */
#include "ui/events_relay.h"

namespace corvane {

void EventsRelay::OnButtonPressed(DialogButton button) {
    if (target_ != nullptr) {
        target_->OnButtonPressed(button);
    }
}

void EventsRelay::OnLinkClicked(const std::string& target) {
    if (target_ != nullptr) {
        target_->OnLinkClicked(target);
    }
}

bool EventsRelay::OnDialogCloseAsked() {
    // The one event with an answer: without a target it is true, which lets the dialog close;
    // otherwise the target decides.
    return target_ == nullptr || target_->OnDialogCloseAsked();
}

void EventsRelay::OnProgressSkip() {
    if (target_ != nullptr) {
        target_->OnProgressSkip();
    }
}

void EventsRelay::OnMainWindowClose() {
    if (target_ != nullptr) {
        target_->OnMainWindowClose();
    }
}

void EventsRelay::OnProxyToggled(bool checked) {
    if (target_ != nullptr) {
        target_->OnProxyToggled(checked);
    }
}

void EventsRelay::OnIgnoredListReset() {
    if (target_ != nullptr) {
        target_->OnIgnoredListReset();
    }
}

void EventsRelay::OnClearUpdatesFolder() {
    if (target_ != nullptr) {
        target_->OnClearUpdatesFolder();
    }
}

void EventsRelay::OnOptionsEdited(const OptionsValues& values) {
    if (target_ != nullptr) {
        target_->OnOptionsEdited(values);
    }
}

}  // namespace corvane
