#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "install/integrate_update.h"
#include "settings/ini_file.h"
#include "text/encoding.h"
#include "text/localizer.h"
#include "text/path_text.h"
#include "text/string_utils.h"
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

// Whether the document's entry names the update's file: an entry without a Path key would
// also end the repack installer's walk over the entries after it.
bool EntryHasPath(const UpdateInfo& info) {
    const std::string text = ReplaceAllIgnoreCase(info.IntegrateInfo, "<br>", "\n");
    for (const IniSection& section : IniFile::FromText("[entry]\n" + text).Sections()) {
        for (const std::string& line : section.lines) {
            if (StartsWithIgnoreCase(line, "Path=")) {
                return true;
            }
        }
    }
    return false;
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
    request.setupDir = RequiredPath(commandLine, "setup-dir");
    request.PatchFilePath = RequiredPath(commandLine, "patch");
    const std::filesystem::path document = RequiredPath(commandLine, "info");
    request.UpdatesDir = PathFromUtf8(commandLine.Value("updates-dir").value_or(""));
    const RunMode mode = ModeFromOption(commandLine.Value("mode").value_or("updater"));
    const TUpdaterLanguage language = LanguageFromOption(commandLine.Value("lang").value_or("ru"));
    request.unknownErrorText = TLocalizer(language, mode, "", "").UnkSetupErrorMsg;

    UpdateInfo info = ParseVersionInfo(DecodeText(ReadWholeFile(document, kMaxDocumentBytes)).text,
                                       mode, language);
    // The player's program offers integration only for such a document; without an entry
    // there is nothing to add to Config.ini, and a bare header must not go in its place.
    if (!info.HasIntegrateInfo) {
        throw std::runtime_error(
            "the document has no IntegrateInfo for this mode; nothing was changed");
    }
    if (!EntryHasPath(info)) {
        throw std::runtime_error(
            "the document's IntegrateInfo has no Path line; nothing was changed");
    }
    const IntegrationResult result = IntegrateUpdate(request, info);

    nlohmann::ordered_json json;
    json["Result"] = result.ok;
    json["ErrorKind"] = static_cast<int>(result.errorKind);
    json["ErrorText"] = result.error;
    json["Target"] = PathToUtf8(result.target);
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    return result.ok ? 0 : 1;
}

}  // namespace corvane::publish
