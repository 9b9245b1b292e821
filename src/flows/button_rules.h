#pragma once

#include <array>
#include <optional>
#include <string>

#include "flows/dialog_types.h"
#include "model/run_mode.h"
#include "model/update_info.h"
#include "model/update_state.h"

namespace corvane {

class TLocalizer;

// What the dialog's three buttons become after a page switch. Every switch sets the captions
// of the options and the close button again and decides which buttons show; where the
// rules keep a button as it was, the plan says nothing about it.
struct ButtonChange {
    std::optional<std::string> caption;
    std::optional<bool> visible;
};

struct ButtonPlan {
    // By DialogButton: Download, CancelOk, Options.
    std::array<ButtonChange, 3> changes;
    // The button Enter presses on the page; none where it would only cancel work that runs.
    std::optional<DialogButton> defaultButton;
    // A button the program presses by itself once the switch is done.
    std::optional<DialogButton> autoPress;
    // The update page after a failed check: the error page shows instead.
    bool showErrorPage = false;
    // The options page is being entered.
    bool enterOptions = false;

    ButtonChange& operator[](DialogButton button) { return changes[static_cast<int>(button)]; }
    const ButtonChange& operator[](DialogButton button) const {
        return changes[static_cast<int>(button)];
    }
};

struct ButtonRuleInputs {
    DialogPage page = DialogPage::Checking;
    RunMode mode = RunMode::UPDATER;
    UpdateStateKind state = UpdateStateKind::Checking;
    bool expired = false;
    const UpdateInfo* info = nullptr;
    // The size of the update as the install button shows it.
    std::string patchSizeText;
    // The update's file has a name it can be saved under, and nothing is in its place.
    bool patchFileUsable = true;
    // Whether the download button shows before the switch; the rules may keep it so.
    bool downloadVisible = false;
};

ButtonPlan PlanButtons(const ButtonRuleInputs& inputs, const TLocalizer& texts);

// What the update check's own steps make of the captions, on the page the check shows: while
// it fetches, the close button cancels the fetch; once it has decided, the button closes again,
// and after a failure the download button offers the check once more.
ButtonPlan PlanCheckCaptions(bool fetching, UpdateStateKind state, const TLocalizer& texts);

}  // namespace corvane
