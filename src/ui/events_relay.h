#pragma once

#include "flows/dialog_events.h"

namespace corvane {

// What the windows report goes here first, and on to the presenter once it has attached
// itself. The windows are made before the presenter and may outlive it, so until then (and
// after) what the user does goes nowhere and a close is not held up.
class EventsRelay final : public DialogEvents {
  public:
    void Attach(DialogEvents* target) { target_ = target; }

    void OnButtonPressed(DialogButton button) override;
    void OnLinkClicked(const std::string& target) override;
    [[nodiscard]] bool OnDialogCloseAsked() override;
    void OnProgressSkip() override;
    void OnMainWindowClose() override;
    void OnProxyToggled(bool checked) override;
    void OnIgnoredListReset() override;
    void OnClearUpdatesFolder() override;
    void OnOptionsEdited(const OptionsValues& values) override;

  private:
    DialogEvents* target_ = nullptr;
};

}  // namespace corvane
