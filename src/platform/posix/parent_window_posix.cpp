#include <atomic>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/parent_window.h"
#include "platform/posix/run_helper.h"
#include "platform/run_helper_protocol.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;

// The installer runs under Wine, so its window is reached through our Windows helper in
// the same prefix. With the prefix's server running (the installer keeps it running) Wine
// starts the helper in a fraction of a second; one that has not answered by this limit is
// stuck in Wine and is stopped, and the run carries on without the window.
constexpr milliseconds kHelperLimit{5000};
// The notification waits for the installer's answer inside the helper, up to its own limit.
constexpr milliseconds kNotifyLimit = kHelperLimit + milliseconds(kParentNotifyTimeoutMs);

// A window whose query timed out. A query sends the window nothing, so only Wine itself
// can hold it up; the later calls on that window skip the helper instead of waiting again.
std::atomic<NativeWindow> stalledWindow{0};

std::optional<std::string> Ask(std::string_view request, NativeWindow window,
                               std::vector<std::string> extra, milliseconds limit, bool query) {
    if (window == 0 || stalledWindow.load() == window) {
        return std::nullopt;
    }
    std::vector<std::string> arguments{std::string(request), std::to_string(window)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    RunHelperReply reply = AskRunHelper(arguments, limit);
    if (reply.outcome == RunHelperReply::Outcome::TimedOut && query) {
        stalledWindow.store(window);
    }
    if (reply.outcome != RunHelperReply::Outcome::Answered) {
        return std::nullopt;
    }
    return std::move(reply.answer);
}

// The numbers after `word ` in the answer, all of them or nothing.
template <typename Number, std::size_t Count>
bool ReadAnswer(std::string_view answer, std::string_view word, Number (&numbers)[Count]) {
    if (!answer.starts_with(word)) {
        return false;
    }
    answer.remove_prefix(word.size());
    for (Number& number : numbers) {
        if (answer.empty() || answer.front() != ' ') {
            return false;
        }
        answer.remove_prefix(1);
        const auto parsed = std::from_chars(answer.data(), answer.data() + answer.size(), number);
        if (parsed.ec != std::errc()) {
            return false;
        }
        answer.remove_prefix(static_cast<std::size_t>(parsed.ptr - answer.data()));
    }
    return answer.empty();
}

}  // namespace

bool GetParentWindowRect(NativeWindow window, WindowRect& rect) {
    const auto answer = Ask(kWindowRectRequest, window, {}, kHelperLimit, true);
    int numbers[4] = {};
    if (!answer || !ReadAnswer(*answer, kWindowRectRequest, numbers)) {
        return false;
    }
    rect = {numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

NativeWindow ParentWindowForDialog(NativeWindow window) {
    const auto answer = Ask(kWindowX11Request, window, {}, kHelperLimit, true);
    NativeWindow numbers[1] = {};
    if (!answer || !ReadAnswer(*answer, kWindowX11Request, numbers)) {
        return 0;
    }
    return numbers[0];
}

void SetParentWindowEnabled(NativeWindow window, bool enabled) {
    Ask(kWindowEnableRequest, window, {enabled ? "1" : "0"}, kHelperLimit, false);
}

void BringParentWindowToFront(NativeWindow window) {
    Ask(kWindowFrontRequest, window, {}, kHelperLimit, false);
}

void NotifyParentWindow(NativeWindow window) {
    Ask(kWindowNotifyRequest, window, {}, kNotifyLimit, false);
}

}  // namespace corvane
