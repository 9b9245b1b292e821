/*
 * Stands in for the dialogs when a flow is tested without windows. Calls that build a history
 * (messages, pages, titles) are appended, while labels, buttons, captions and the mirror list keep
 * just their latest value. Questions draw on scriptedAnswers from the front, and the waiting calls
 * run on the calling thread and are counted.
 */
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "flows/dialog_port.h"
#include "install/run_and_wait.h"

namespace corvane::testing {

// Records everything a flow shows and answers questions from a script given up front.
// A question with no scripted answer takes the box's default answer.
class FakeDialogPort final : public DialogPort {
  public:
    std::vector<MessageRequest> messages;
    std::vector<DialogPage> pages;
    std::map<DialogLabel, std::string> labels;
    std::map<DialogButton, ButtonState> buttons;
    std::vector<std::string> titles;
    std::map<DialogButton, std::string> buttonCaptions;
    std::vector<std::string> mirrorNames;
    int markedMirror = -1;
    bool mirrorGroupVisible = false;
    std::deque<MessageAnswer> scriptedAnswers;
    int invokeCount = 0;
    int waitCount = 0;
    std::atomic<int> wakeCount{0};  // workers wake from their own thread

    MessageAnswer ShowMessage(const MessageRequest& request) override {
        messages.push_back(request);
        // A box with only an Ok button leaves the script alone. With one scripted answer, an Ok
        // box followed by two questions gives Ok, the scripted answer, then the second question's
        // own default.
        if (request.buttons == MessageButtons::Ok) {
            return MessageAnswer::Ok;
        }
        if (scriptedAnswers.empty()) {
            return request.defaultAnswer;
        }
        const MessageAnswer answer = scriptedAnswers.front();
        scriptedAnswers.pop_front();
        return answer;
    }
    void ShowPage(DialogPage page) override { pages.push_back(page); }
    void SetLabelText(DialogLabel label, const std::string& text) override { labels[label] = text; }
    void SetButton(DialogButton button, const ButtonState& state) override {
        buttons[button] = state;
    }
    void SetButtonCaption(DialogButton button, const std::string& caption) override {
        buttonCaptions[button] = caption;
    }
    void SetTitle(const std::string& title) override { titles.push_back(title); }
    void SetMirrorList(const std::vector<std::string>& names, int markedIndex) override {
        mirrorNames = names;
        markedMirror = markedIndex;
    }
    void SetMirrorGroupVisible(bool visible) override { mirrorGroupVisible = visible; }
    // Runs fn at once on the caller's thread, so its effects are there when the call returns,
    // whichever thread that is.
    void InvokeSync(const std::function<void()>& fn) override {
        ++invokeCount;
        fn();
    }
    void WaitUntil(const std::function<bool()>& done) override {
        ++waitCount;
        // The loop polls and does not depend on Wake, which merely counts. Unless done() comes to
        // hold, through another thread or its own doing, this does not return.
        while (!done()) {
            std::this_thread::yield();
        }
    }
    void Wake() override { ++wakeCount; }
};

// A port's WaitUntil in the form the process helpers take.
inline KeepAliveWait WaitThrough(DialogPort& port) {
    // Both functions hold the port by reference, so the port must outlive the returned wait.
    return {[&port](const std::function<bool()>& done) { port.WaitUntil(done); },
            [&port] { port.Wake(); }};
}

}  // namespace corvane::testing
