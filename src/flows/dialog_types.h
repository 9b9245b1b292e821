#pragma once

#include <string>

namespace corvane {

// The words the core and the windows share: message boxes, pages, labels and buttons. Texts
// are UTF-8; box texts break lines with "\r\n", label texts use the link-label mark-up
// ("<br>", "<link=...>").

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

}  // namespace corvane
