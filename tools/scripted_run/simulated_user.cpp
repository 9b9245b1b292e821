#include "simulated_user.h"

#include <array>
#include <utility>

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

}  // namespace

std::optional<MessageAnswer> AnswerFromWord(std::string_view word) {
    for (const auto& [name, answer] : kAnswerWords) {
        if (EqualsIgnoreCase(word, name)) {
            return answer;
        }
    }
    return std::nullopt;
}

std::optional<SimulatedPress> PressFromWord(std::string_view word) {
    SimulatedPress press;
    if (StartsWithIgnoreCase(word, kLinkPrefix)) {
        press.kind = SimulatedPress::Kind::Link;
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
    return "?";
}

std::string PressWord(const SimulatedPress& press) {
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
    for (const auto& [name, button] : kButtonWords) {
        if (button == press.button) {
            return std::string(name);
        }
    }
    return "?";
}

}  // namespace corvane::publish
