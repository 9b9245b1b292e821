#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "install/integrate_update.h"
#include "text/encoding.h"
#include "text/localizer.h"
#include "text/path_text.h"
#include "tool_files.h"
#include "tool_options.h"
#include "updateinfo/version_info.h"

namespace corvane::publish {

namespace {

std::filesystem::path RequiredPath(const CommandLine& commandLine, const std::string& name) {
    const std::string value = commandLine.Required(name);
    if (value.empty()) {
        throw UsageError("--" + name + " must not be empty");
    }
    return PathFromUtf8(value);
}

}  // namespace

// Integrates an update into a repack's folder as the done page's link does, with the
// document's update, and prints the outcome. The exit code is 0 when the update was
// integrated and 1 when not; the JSON says why.
int RunIntegrate(const std::vector<std::string>& args) {
    const CommandLine commandLine(args,
                                  {"setup-dir", "patch", "info", "updates-dir", "mode", "lang"});
    if (!commandLine.Positional().empty()) {
        throw UsageError("unexpected argument \"" + commandLine.Positional().front() + "\"");
    }
    IntegrationRequest request;
    request.SetupDir = RequiredPath(commandLine, "setup-dir");
    request.PatchFilePath = RequiredPath(commandLine, "patch");
    const std::filesystem::path document = RequiredPath(commandLine, "info");
    request.UpdatesDir = PathFromUtf8(commandLine.Value("updates-dir").value_or(""));
    const RunMode mode = ModeFromOption(commandLine.Value("mode").value_or("updater"));
    const TUpdaterLanguage language = LanguageFromOption(commandLine.Value("lang").value_or("ru"));
    request.UnknownErrorText = TLocalizer(language, mode, "", "").UnkSetupErrorMsg;

    UpdateInfo info = ParseVersionInfo(DecodeText(ReadWholeFile(document, kMaxDocumentBytes)).text,
                                       mode, language);
    const IntegrationResult result = IntegrateUpdate(request, info);

    nlohmann::ordered_json json;
    json["Result"] = result.Result;
    json["ErrorKind"] = static_cast<int>(result.ErrorKind);
    json["ErrorText"] = result.ErrorText;
    json["Target"] = PathToUtf8(result.Target);
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    return result.Result ? 0 : 1;
}

}  // namespace corvane::publish
