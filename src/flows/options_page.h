#pragma once

#include <optional>
#include <string>
#include <vector>

#include "flows/dialog_view.h"

namespace corvane {

struct RunContext;

// The rules of the options page: what its controls show, what its buttons do, and what
// leaving it takes over into the run. The presenter decides when each of these runs.
//
// The page keeps its own copy of what the controls show and pushes it whole. The view is
// read back once, when the page is left; in between it reports what the user changed, and
// the copy takes that over, so a push that a click or the check makes meanwhile carries the
// text the user typed instead of overwriting it.
class OptionsPage {
  public:
    OptionsPage(RunContext& context, DialogView& view, std::string decimalSeparator);

    // Before the dialog is first shown: captions, the proxy settings in their fields, the
    // page scrolled to its top.
    void Prepare();
    // Each time the page is entered: the proxy fields' state, the ignored list, the folder.
    void Enter();

    void ToggleProxy(bool checked);
    // Empties the ignored list in memory (IgnoredListChanged tells whether it held entries)
    // and shows it again. Saving is the caller's business.
    void ResetIgnoredList();
    void ClearUpdatesFolder();
    // What the user changed: the proxy switch and fields and the marked mirror. The rest of
    // the value is the page's own and stays as the page set it.
    void TakeEdits(const OptionsValues& edited);

    // The first step of leaving the page: the view read back, and its fields into
    // ProxySettings, in field order. A port that is no 32-bit integer stops there: the switch
    // and the address are taken over, the rest is not, and the result is the text of the
    // error box to show.
    [[nodiscard]] std::optional<std::string> TakeOverProxy();

    // The mirror list, as the check fills it.
    void SetMirrors(const std::vector<std::string>& names, int markedIndex);
    void SetMirrorGroupVisible(bool visible);
    // The line the user (or the check) marked; -1 when none is.
    int MarkedMirror() const { return shown_.markedMirror; }

  private:
    std::vector<std::string> IgnoredLines() const;
    void ShowFolderLine();
    void Push();

    RunContext& context_;
    DialogView& view_;
    std::string decimalSeparator_;
    // What the controls show: what was pushed, with the user's reported edits.
    OptionsValues shown_;
};

// The text of the box when the port field holds no integer.
std::string InvalidIntegerText(const std::string& fieldText);

}  // namespace corvane
