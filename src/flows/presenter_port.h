#pragma once

#include <stdexcept>

#include "flows/dialog_port.h"

namespace corvane {

class DialogPresenter;
class UiLoop;

// A worker's InvokeSync reached windows that are going away: the call did not run.
class WindowsGoneError : public std::runtime_error {
  public:
    WindowsGoneError() : std::runtime_error("the windows are closing") {}
};

// The DialogPort of the flows written against it (the check, the shell runner, the
// settings' error boxes), served by the presenter so that what they set passes through
// its rules and its record of the windows. Boxes belong to the main window.
class PresenterPort final : public DialogPort {
  public:
    PresenterPort(DialogPresenter& presenter, UiLoop& loop);

    MessageAnswer ShowMessage(const MessageRequest& request) override;
    void ShowPage(DialogPage page) override;
    void SetLabelText(DialogLabel label, const std::string& text) override;
    void SetButton(DialogButton button, const ButtonState& state) override;
    void SetButtonCaption(DialogButton button, const std::string& caption) override;
    void SetTitle(const std::string& title) override;
    void SetMirrorList(const std::vector<std::string>& names, int markedIndex) override;
    void SetMirrorGroupVisible(bool visible) override;
    // Throws WindowsGoneError when the windows are going away.
    void InvokeSync(const std::function<void()>& fn) override;
    void WaitUntil(const std::function<bool()>& done) override;
    void Wake() override;

  private:
    DialogPresenter& presenter_;
    UiLoop& loop_;
};

}  // namespace corvane
