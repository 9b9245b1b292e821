/*
 * Turns the words of a script into answers and presses, turns them back into words for output, and
 * hands them out one by one as the run asks. Parsing and printing of buttons share one table, so a
 * button added there is known to both. Taking a press or an answer also moves the time of the last
 * act, and a delayed press is timed from that moment. The queues and that time carry no lock of
 * their own.
 */
#include "simulated_user.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/decimal_integer.h"
#include "text/string_utils.h"

namespace corvane::publish {
namespace {

constexpr std::string_view kLinkPrefix = "link:";

constexpr std::array<std::pair<std::string_view, MessageAnswer>, 4> kAnswerWords = {{
    {"yes", MessageAnswer::Yes},
    {"no", MessageAnswer::No},
    {"cancel", MessageAnswer::Cancel},
    {"ok", MessageAnswer::Ok},
}};

constexpr std::array<std::pair<std::string_view, DialogButton>, 3> kButtonWords = {{
    {"download", DialogButton::Download},
    {"cancelok", DialogButton::CancelOk},
    {"options", DialogButton::Options},
}};

// Empty text is refused as well, so "esc@" is no press with a delay of zero.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The press without its delay.
std::string ActionWord(const SimulatedPress& press) {
    switch (press.kind) {
        case SimulatedPress::Kind::Escape:
            return "esc";
        case SimulatedPress::Kind::Close:
            return "close";
        case SimulatedPress::Kind::Link:
            return std::string(kLinkPrefix) + press.target;
        case SimulatedPress::Kind::Button:
            break;
    }
    // Only a button gets here; the table is searched backwards, from the value to its word.
    for (const auto& [name, button] : kButtonWords) {
        if (button == press.button) {
            return std::string(name);
        }
    }
    return "?";
}

}  // namespace

std::optional<MessageAnswer> AnswerFromWord(std::string_view word) {
    for (const auto& [name, answer] : kAnswerWords) {
        if (EqualsIgnoreCase(word, name)) {
            return answer;
        }
    }
    return std::nullopt;
}

// The delay is cut off first and the rest is matched as the act. "cancelok@500" gives 500 ms and
// "cancelok"; "link:a@1@0" gives a delay of 0 and the target "a@1", because only the last "@" is
// looked at.
std::optional<SimulatedPress> PressFromWord(std::string_view word) {
    SimulatedPress press;
    if (const auto at = word.rfind('@'); at != std::string_view::npos) {
        const std::string_view digits = word.substr(at + 1);
        // The digit check comes before the number parser, so a sign or a blank after the "@" never
        // counts as a delay.
        const auto delay = AllDigits(digits) ? ParseDecimalInt32(digits) : std::nullopt;
        if (!delay) {
            // Digits after the "@" or no delay at all; a link's own "@" stays in its target.
            if (!StartsWithIgnoreCase(word, kLinkPrefix)) {
                return std::nullopt;
            }
        } else {
            press.delay = std::chrono::milliseconds(*delay);
            word = word.substr(0, at);
        }
    }
    if (StartsWithIgnoreCase(word, kLinkPrefix)) {
        press.kind = SimulatedPress::Kind::Link;
        // The target is copied as typed, and it may be empty.
        press.target = std::string(word.substr(kLinkPrefix.size()));
        return press;
    }
    if (EqualsIgnoreCase(word, "esc")) {
        press.kind = SimulatedPress::Kind::Escape;
        return press;
    }
    if (EqualsIgnoreCase(word, "close")) {
        press.kind = SimulatedPress::Kind::Close;
        return press;
    }
    for (const auto& [name, button] : kButtonWords) {
        if (EqualsIgnoreCase(word, name)) {
            press.kind = SimulatedPress::Kind::Button;
            press.button = button;
            return press;
        }
    }
    return std::nullopt;
}

const char* AnswerName(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok:
            return "Ok";
        case MessageAnswer::Yes:
            return "Yes";
        case MessageAnswer::No:
            return "No";
        case MessageAnswer::Cancel:
            return "Cancel";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// The delay is written even when it is 0, so "link:a@1@0" comes back as the same word and would be
// read the same way again.
std::string PressWord(const SimulatedPress& press) {
    std::string word = ActionWord(press);
    if (press.delay) {
        word += "@" + std::to_string(press.delay->count());
    }
    return word;
}

// Only the front press counts: a delayed press behind one without a delay has no due time until
// that one is taken.
std::optional<std::chrono::steady_clock::time_point> SimulatedUser::TimedPressDue() const {
    if (presses.empty() || !presses.front().delay) {
        return std::nullopt;
    }
    // With the last act at 2000 ms and a delay of 500 the press is due at 2500; an answer given at
    // 2300 moves it to 2800.
    return lastAct + *presses.front().delay;
}

SimulatedPress SimulatedUser::TakePress() {
    // An empty queue is not checked for here, and front() on one is undefined behaviour.
    SimulatedPress press = std::move(presses.front());
    presses.pop_front();
    lastAct = std::chrono::steady_clock::now();
    return press;
}

std::optional<MessageAnswer> SimulatedUser::TakeAnswer() {
    // Set before the queue is looked at, so a box that finds no answer left still restarts the
    // delay of the next press.
    lastAct = std::chrono::steady_clock::now();
    if (answers.empty()) {
        return std::nullopt;
    }
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace corvane::publish
