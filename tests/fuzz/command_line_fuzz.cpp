/*
 * Runs the input through parsing as a parameter list, through rebuilding and tail extraction, and
 * through tail extraction as raw text. A CommandLineError is an expected result of parsing.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "startup/command_line.h"
#include "text/path_text.h"

// The input is a list of parameters separated by NUL bytes, as a platform hands them over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parameters;
    std::size_t begin = 0;
    // The <= also yields a last empty parameter: "a" and a NUL give "a" and "", and empty input
    // gives one empty parameter.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\0', begin), text.size());
        parameters.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    try {
        const corvane::RunConfig config =
            corvane::ParseCommandLine(parameters, corvane::PathFromUtf8("/opt/corvane/"));
        (void)corvane::IsGuidShaped(config.GameGUID);
    } catch (const corvane::CommandLineError& error) {
        (void)error.PartialConfig().UnknownOptions.size();
    }
    (void)corvane::RestartTail(corvane::RebuildCommandLine(parameters));
    (void)corvane::RestartTail(text);
    return 0;
}
