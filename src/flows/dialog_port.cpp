/*
 * Turns labels and buttons into fixed names and builds the message requests for the box shapes the
 * program uses. Each box helper fills one MessageRequest in the order text, caption, icon,
 * buttons, default answer, and hands it to the port's ShowMessage. The Ok boxes drop the answer;
 * the two questions pass it on. Nothing here keeps state.
 */
#include "flows/dialog_port.h"

namespace corvane {

const char* DialogLabelName(DialogLabel label) {
    switch (label) {
        case DialogLabel::Checking:
            return "Checking";
        case DialogLabel::UpdateInfo:
            return "UpdateInfo";
        case DialogLabel::Progress:
            return "Progress";
        case DialogLabel::Error:
            return "Error";
        case DialogLabel::Done:
            return "Done";
    }
    // Reached only by a value outside the enumeration. Without a default case, a compiler can warn
    // when a new label has no name here.
    return "?";
}

const char* DialogButtonName(DialogButton button) {
    switch (button) {
        case DialogButton::Download:
            return "Download";
        case DialogButton::CancelOk:
            return "CancelOk";
        case DialogButton::Options:
            return "Options";
    }
    return "?";
}

void ShowWarning(DialogPort& port, const std::string& text) {
    port.ShowMessage({text, "", MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok});
}

void ShowError(DialogPort& port, const std::string& text, const std::string& caption) {
    port.ShowMessage({text, caption, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
}

void ShowInformation(DialogPort& port, const std::string& text, const std::string& caption) {
    port.ShowMessage(
        {text, caption, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
}

bool AskYesNo(DialogPort& port, const std::string& text, const std::string& caption,
              bool defaultNo) {
    const MessageAnswer answer =
        port.ShowMessage({text, caption, MessageIcon::Question, MessageButtons::YesNo,
                          defaultNo ? MessageAnswer::No : MessageAnswer::Yes});
    // Only Yes counts as agreement: a port that returns the default answer yields false with
    // defaultNo set and true without it.
    return answer == MessageAnswer::Yes;
}

MessageAnswer AskYesNoCancel(DialogPort& port, const std::string& text,
                             const std::string& caption) {
    return port.ShowMessage(
        {text, caption, MessageIcon::Question, MessageButtons::YesNoCancel, MessageAnswer::Yes});
}

}  // namespace corvane
