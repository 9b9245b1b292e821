/*
 * Keeps a log of what the windows report through DialogEvents, for tests to compare with an
 * expected list. The overrides append to one shared list, so the order between different kinds of
 * report is kept, and edited options are also stored whole. Buttons are logged by their enum
 * number.
 */
#pragma once

#include <string>
#include <vector>

#include "flows/dialog_events.h"

namespace corvane::testing {

// What the windows reported, one line per call in order; a close is answered with
// closeAnswer.
class RecordingEvents final : public DialogEvents {
  public:
    std::vector<std::string> calls;
    // What each OptionsEdited reported, in order.
    std::vector<OptionsValues> edited;
    // Returned after the question is logged, so a refused close appears in calls too.
    bool closeAnswer = true;

    void OnButtonPressed(DialogButton button) override {
        calls.push_back("Button " + std::to_string(static_cast<int>(button)));
    }
    void OnLinkClicked(const std::string& target) override { calls.push_back("Link " + target); }
    bool OnDialogCloseAsked() override {
        calls.emplace_back("CloseAsked");
        return closeAnswer;
    }
    void OnProgressSkip() override { calls.emplace_back("ProgressSkip"); }
    void OnMainWindowClose() override { calls.emplace_back("MainWindowClose"); }
    void OnProxyToggled(bool checked) override {
        calls.push_back(std::string("ProxyToggled ") + (checked ? "on" : "off"));
    }
    void OnIgnoredListReset() override { calls.emplace_back("IgnoredListReset"); }
    void OnClearUpdatesFolder() override { calls.emplace_back("ClearUpdatesFolder"); }
    void OnOptionsEdited(const OptionsValues& values) override {
        calls.emplace_back("OptionsEdited");
        edited.push_back(values);
    }
};

// Must give the same text as OnButtonPressed, or comparisons fail even for the right button.
inline std::string Pressed(DialogButton button) {
    return "Button " + std::to_string(static_cast<int>(button));
}

}  // namespace corvane::testing
