#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "text/encoding.h"
#include "text/path_text.h"
#include "tool_files.h"
#include "tool_options.h"
#include "update_info_json.h"
#include "updateinfo/version_info.h"

namespace corvane::publish {

int RunShowInfo(const std::vector<std::string>& args) {
    const CommandLine commandLine(args, {"mode", "lang"});
    if (commandLine.Positional().size() != 1) {
        throw UsageError("expects exactly one FILE");
    }
    const RunMode mode = ModeFromOption(commandLine.Value("mode").value_or("updater"));
    const TUpdaterLanguage language = LanguageFromOption(commandLine.Value("lang").value_or("ru"));

    // The file's bytes go before the text is read, so that a large document is held once.
    const std::string text =
        DecodeText(ReadWholeFile(PathFromUtf8(commandLine.Positional().front()), kMaxDocumentBytes))
            .text;
    const UpdateInfo info = ParseVersionInfo(text, mode, language);
    // Decoding leaves valid UTF-8, but a replacement character is better than no output.
    std::cout << UpdateInfoToJson(info).dump(2, ' ', false,
                                             nlohmann::ordered_json::error_handler_t::replace)
              << '\n';
    return 0;
}

}  // namespace corvane::publish
