/*
 * Hands what the flows ask of the dialog to the presenter, and what concerns threads and waiting
 * to the loop, holding both by reference, so both must outlive it.
 */
#include "flows/presenter_port.h"

#include "flows/dialog_presenter.h"
#include "flows/ui_loop.h"

namespace corvane {

PresenterPort::PresenterPort(DialogPresenter& presenter, UiLoop& loop)
    : presenter_(presenter), loop_(loop) {}

MessageAnswer PresenterPort::ShowMessage(const MessageRequest& request) {
    return presenter_.ShowMessage(request, BoxOwner::MainWindow);
}

void PresenterPort::ShowPage(DialogPage page) {
    presenter_.ShowPage(page);
}

void PresenterPort::SetLabelText(DialogLabel label, const std::string& text) {
    presenter_.SetLabelText(label, text);
}

void PresenterPort::SetButton(DialogButton button, const ButtonState& state) {
    // One ButtonState becomes three presenter calls, so a field added to it reaches the button
    // only through a further call here.
    presenter_.SetButtonCaption(button, state.caption);
    presenter_.SetButtonVisible(button, state.visible);
    presenter_.SetButtonEnabled(button, state.enabled);
}

void PresenterPort::SetButtonCaption(DialogButton button, const std::string& caption) {
    presenter_.SetButtonCaption(button, caption);
}

void PresenterPort::SetTitle(const std::string& title) {
    presenter_.SetTitle(title);
}

void PresenterPort::SetMirrorList(const std::vector<std::string>& names, int markedIndex) {
    presenter_.SetMirrorList(names, markedIndex);
}

void PresenterPort::SetMirrorGroupVisible(bool visible) {
    presenter_.SetMirrorGroupVisible(visible);
}

void PresenterPort::InvokeSync(const std::function<void()>& fn) {
    // The port's method returns nothing, so a refused call has to surface as an exception;
    // otherwise the worker would go on as if fn had run.
    if (!loop_.InvokeSync(fn)) {
        throw WindowsGoneError();
    }
}

void PresenterPort::WaitUntil(const std::function<bool()>& done) {
    loop_.WaitUntil(done);
}

void PresenterPort::Wake() {
    loop_.Wake();
}

}  // namespace corvane
