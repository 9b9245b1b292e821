#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "flows/dialog_types.h"

namespace corvane::publish {

// One act of the simulated user while the run waits for them.
struct SimulatedPress {
    enum class Kind { Button, Escape, Close, Link };
    Kind kind = Kind::Close;
    DialogButton button = DialogButton::CancelOk;  // with Kind::Button
    std::string target;                            // with Kind::Link: the "<link=" text
    // "@MS" after the word: the press comes MS milliseconds after the user's previous act,
    // also while the run waits for a worker (as a Cancel during a download does). Without
    // it the press waits until the run waits for the user.
    std::optional<std::chrono::milliseconds> delay;
};

// What the user of a simulated run does, given up front and taken in order.
struct SimulatedUser {
    // One per message box, OK-only boxes included, so a script counts the boxes it expects.
    std::deque<MessageAnswer> answers;
    std::deque<SimulatedPress> presses;
    // The folders the folder browser returns; none left: the browser is cancelled.
    std::deque<std::filesystem::path> folders;
    // How long the user looks at the windows before each act (the windows are served
    // meanwhile), so a run can be held at a page.
    std::chrono::milliseconds holdBeforeAct{0};
    // When the user last acted (a press or an answer); the start of the run before that.
    std::chrono::steady_clock::time_point lastAct = std::chrono::steady_clock::now();

    // When the next press is due, if it has a delay.
    std::optional<std::chrono::steady_clock::time_point> TimedPressDue() const;
    // Takes the next press (there must be one) and counts it as the user's latest act.
    SimulatedPress TakePress();
    // Takes the next answer, if any is left; a box answered is an act too.
    std::optional<MessageAnswer> TakeAnswer();
};

// The words of "--answer" (yes, no, cancel, ok) and of "--press" (download, cancelok,
// options, esc, close, link:TARGET, each optionally followed by "@MS"), letter case ignored
// but for the target; nothing for any other word. A link target that itself ends in "@" and
// digits is given with a delay after it ("link:a@1@0").
std::optional<MessageAnswer> AnswerFromWord(std::string_view word);
std::optional<SimulatedPress> PressFromWord(std::string_view word);

// The words back, as the JSON lines of a run show them.
const char* AnswerName(MessageAnswer answer);
std::string PressWord(const SimulatedPress& press);

}  // namespace corvane::publish
