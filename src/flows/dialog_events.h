#pragma once

#include <string>

#include "flows/dialog_types.h"
#include "flows/options_values.h"

namespace corvane {

// What the windows tell the core. The windows call these on their own thread and do
// nothing else on their own: whether a press counts, what a link does and whether a window
// may close is decided behind this interface.
class DialogEvents {
  public:
    virtual ~DialogEvents() = default;

    virtual void OnButtonPressed(DialogButton button) = 0;
    // A link of any label was clicked; target is the text of its "<link=" tag.
    virtual void OnLinkClicked(const std::string& target) = 0;
    // The dialog's close box (or the system) asks to close it. True: the dialog closes; false:
    // it stays as it was.
    [[nodiscard]] virtual bool OnDialogCloseAsked() = 0;
    // Escape on the progress window or a click on its hint.
    virtual void OnProgressSkip() = 0;
    // The hidden main window was asked to close, for example from the taskbar. It closes
    // whatever the answer is.
    virtual void OnMainWindowClose() = 0;

    // The options page.
    virtual void OnProxyToggled(bool checked) = 0;
    virtual void OnIgnoredListReset() = 0;
    virtual void OnClearUpdatesFolder() = 0;
    // The user typed in a proxy field or marked a mirror: the page's values as they show
    // now. The presenter takes from them only what the user can change, and its later pushes
    // carry it; an edit not reported would be overwritten by them. Values the presenter
    // pushed are no edit and are not reported.
    virtual void OnOptionsEdited(const OptionsValues& values) = 0;
};

}  // namespace corvane
