#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane {

// The one way core code reaches windows. The Qt dialog implements it, tests use a fake
// that records what was shown and answers from a script, and the command-line tools use
// a console version. Texts are UTF-8; box texts break lines with "\r\n", label texts use
// the link-label mark-up ("<br>", "<link=...>").

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest {
    std::string text;
    std::string caption;  // empty: the system's default caption
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

// Pages of the update dialog, by the index the page logic uses.
enum class DialogPage {
    Checking = 0,
    Information = 1,
    Progress = 2,
    Error = 3,
    Done = 4,
    Options = 6
};

// Labels whose texts the flows set.
enum class DialogLabel { Checking, UpdateInfo, Progress, Error, Done };

enum class DialogButton { Download, CancelOk, Options };

// Their names, as the console windows and the tests write them ("UpdateInfo", "CancelOk").
const char* DialogLabelName(DialogLabel label);
const char* DialogButtonName(DialogButton button);

struct ButtonState {
    std::string caption;
    bool visible = true;
    bool enabled = true;
};

class DialogPort {
  public:
    virtual ~DialogPort() = default;

    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;

    virtual void ShowPage(DialogPage page) = 0;
    virtual void SetLabelText(DialogLabel label, const std::string& text) = 0;
    virtual void SetButton(DialogButton button, const ButtonState& state) = 0;
    // Changes only the caption; visibility and enabled state stay as the page logic set them.
    virtual void SetButtonCaption(DialogButton button, const std::string& caption) = 0;
    virtual void SetTitle(const std::string& title) = 0;

    // The options page's mirror list: the names in order with one entry marked (-1: none),
    // and whether the group that holds the list is shown.
    virtual void SetMirrorList(const std::vector<std::string>& names, int markedIndex) = 0;
    virtual void SetMirrorGroupVisible(bool visible) = 0;

    // Runs fn on the UI thread and returns when it has run (a worker's synchronous call).
    virtual void InvokeSync(const std::function<void()>& fn) = 0;

    // Keeps the windows alive (their close and cancel handlers run) until done() is true.
    virtual void WaitUntil(const std::function<bool()>& done) = 0;
    // Callable from any thread: a WaitUntil in progress asks done() again at once instead of
    // at its next look, so a finished worker's result is taken without delay.
    virtual void Wake() = 0;
};

// The shapes of message box the program uses, so callers never assemble them by hand.
void ShowWarning(DialogPort& port, const std::string& text);
void ShowError(DialogPort& port, const std::string& text, const std::string& caption);
void ShowInformation(DialogPort& port, const std::string& text, const std::string& caption);
// Yes/No with a question icon; defaultNo makes No the default answer.
bool AskYesNo(DialogPort& port, const std::string& text, const std::string& caption,
              bool defaultNo);
MessageAnswer AskYesNoCancel(DialogPort& port, const std::string& text, const std::string& caption);

}  // namespace corvane
