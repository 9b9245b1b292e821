#include "flows/console_dialog_port.h"

#include <chrono>
#include <ostream>

#include "flows/presenter_port.h"
#include "text/label_markup.h"
#include "text/string_utils.h"

namespace corvane {
namespace {

// How often a wait asks a condition that nobody signals.
constexpr std::chrono::milliseconds kUnsignalledLook{100};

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

ConsoleDialogPort::ConsoleDialogPort(std::ostream& out) : out_(out) {
    calls_.SetNotifier([this] { Wake(); });
}

ConsoleDialogPort::~ConsoleDialogPort() {
    calls_.Close();
}

MessageAnswer ConsoleDialogPort::ShowMessage(const MessageRequest& request) {
    // Only what went wrong helps whoever reads the console; the questions take their default
    // and the notices repeat what the tool prints anyway.
    const bool helps = request.icon == MessageIcon::Error || request.icon == MessageIcon::Warning;
    if (!helps) {
        return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : request.defaultAnswer;
    }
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

void ConsoleDialogPort::SetLabelText(DialogLabel label, const std::string& text) {
    // The error page's text is the one label that says what went wrong; the others change
    // with every step and would bury it.
    if (label == DialogLabel::Error && !text.empty()) {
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
    if (!calls_.Invoke(fn)) {
        throw WindowsGoneError();
    }
}

void ConsoleDialogPort::WaitUntil(const std::function<bool()>& done) {
    // done() and the queued calls run without the lock held, so that whatever they wait for
    // may call Wake() freely; a Wake() between done() and the sleep is kept in woken_ and
    // ends the sleep at once. A worker's end wakes the wait; the slice only bounds it for
    // conditions that nobody signals (a child process's end, which RunAndWait asks in
    // done()).
    for (;;) {
        calls_.RunPending();
        if (done()) {
            return;
        }
        std::unique_lock lock(wakeMutex_);
        wakeSignal_.wait_for(lock, kUnsignalledLook, [this] { return woken_; });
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
