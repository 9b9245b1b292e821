#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Our small Windows helper (corvane-run-helper.exe), run under Wine for what only a
// Windows program can do: it lies next to the program or where CORVANE_RUN_HELPER points.
std::optional<std::filesystem::path> FindRunHelper();

// The helper's answer in its output: what follows its marker on the last marked line,
// without the line's end. Nothing when no line is marked.
std::optional<std::string_view> RunHelperAnswer(std::string_view output);

struct RunHelperReply {
    enum class Outcome {
        Answered,     // `answer` holds what the helper said
        Unavailable,  // no helper, no Wine or no prefix here: nothing was started
        Silent,       // it ran but said nothing we know
        TimedOut,     // it did not end within the limit and was stopped
    };
    Outcome outcome = Outcome::Unavailable;
    std::string answer;
};

// Runs the helper with these arguments in the Wine prefix and waits at most `limit` for
// its answer; a helper still running then is killed, so a Wine that does not answer costs
// the caller no more than the limit. The prefix must exist already: making one takes
// Wine a long while and is no business of ours.
RunHelperReply AskRunHelper(const std::vector<std::string>& arguments,
                            std::chrono::milliseconds limit);

}  // namespace corvane
