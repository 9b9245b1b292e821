#include "flows/console_dialog_port.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "text/label_markup.h"
#include "text/string_utils.h"

namespace corvane {
namespace {

const char* IconWord(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return "info";
        case MessageIcon::Warning:
            return "warning";
        case MessageIcon::Error:
            return "error";
        case MessageIcon::Question:
            return "question";
        case MessageIcon::None:
            break;
    }
    return "message";
}

std::string OneLine(const std::string& text) {
    return ReplaceAllIgnoreCase(text, "\r\n", " / ");
}

}  // namespace

ConsoleDialogPort::ConsoleDialogPort(std::ostream& out) : out_(out) {}

MessageAnswer ConsoleDialogPort::ShowMessage(const MessageRequest& request) {
    out_ << IconWord(request.icon) << ": ";
    if (!request.caption.empty()) {
        out_ << request.caption << ": ";
    }
    out_ << OneLine(request.text) << '\n';
    if (request.buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    return request.defaultAnswer;
}

void ConsoleDialogPort::ShowPage(DialogPage /*page*/) {}

void ConsoleDialogPort::SetLabelText(DialogLabel /*label*/, const std::string& text) {
    if (!text.empty()) {
        out_ << OneLine(PlainTextFromLabelMarkup(text)) << '\n';
    }
}

void ConsoleDialogPort::SetButton(DialogButton /*button*/, const ButtonState& /*state*/) {}

void ConsoleDialogPort::SetButtonCaption(DialogButton /*button*/, const std::string& /*caption*/) {}

void ConsoleDialogPort::SetTitle(const std::string& /*title*/) {}

void ConsoleDialogPort::SetMirrorList(const std::vector<std::string>& /*names*/,
                                      int /*markedIndex*/) {}

void ConsoleDialogPort::SetMirrorGroupVisible(bool /*visible*/) {}

void ConsoleDialogPort::InvokeSync(const std::function<void()>& fn) {
    fn();
}

void ConsoleDialogPort::WaitUntil(const std::function<bool()>& done) {
    // No window needs serving here. A wake ends the wait at once; the slice still bounds it
    // for conditions nobody signals (a child process ending).
    // done() runs without the lock held, so a worker that calls Wake from inside what done()
    // waits for is never blocked by the wait itself; a Wake between the two still counts.
    while (!done()) {
        std::unique_lock lock(wakeMutex_);
        wakeSignal_.wait_for(lock, std::chrono::milliseconds(1), [this] { return woken_; });
        woken_ = false;
    }
}

void ConsoleDialogPort::Wake() {
    {
        const std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeSignal_.notify_all();
}

}  // namespace corvane
