#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "text/encoding.h"
#include "text/path_text.h"
#include "text/string_utils.h"
#include "tool_files.h"
#include "updateinfo/version_info.h"

namespace corvane::publish {
namespace {

RunMode ModeFromOption(const std::string& value) {
    if (EqualsIgnoreCase(value, "updater")) {
        return RunMode::UPDATER;
    }
    if (EqualsIgnoreCase(value, "setup")) {
        return RunMode::SETUP;
    }
    if (EqualsIgnoreCase(value, "launcher")) {
        return RunMode::LAUNCHER;
    }
    throw UsageError("--mode must be updater, setup or launcher, not \"" + value + "\"");
}

TUpdaterLanguage LanguageFromOption(const std::string& value) {
    if (EqualsIgnoreCase(value, "ru")) {
        return TUpdaterLanguage::ulRus;
    }
    if (EqualsIgnoreCase(value, "en")) {
        return TUpdaterLanguage::ulEng;
    }
    throw UsageError("--lang must be ru or en, not \"" + value + "\"");
}

// Keys in the order of the record, so the output reads like the document's own layout.
nlohmann::ordered_json ToJson(const UpdateInfo& info) {
    auto links = nlohmann::ordered_json::array();
    for (const auto& link : info.PatchLinks) {
        links.push_back({{"MirrorName", link.MirrorName},
                         {"Url", link.Url},
                         {"UserAgent", link.UserAgent},
                         {"Tried", link.Tried}});
    }
    nlohmann::ordered_json json;
    json["Version"] = info.Version;
    json["Critical"] = info.Critical;
    json["AllowIgnore"] = info.AllowIgnore;
    json["AllowLaunchAfterUpdate"] = info.AllowLaunchAfterUpdate;
    json["AllowRecheckAfterUpdate"] = info.AllowRecheckAfterUpdate;
    json["ForceUpdate"] = info.ForceUpdate;
    json["TorrentAvailable"] = info.TorrentAvailable;
    json["PatchName"] = info.PatchName;
    json["PatchCmdLine"] = info.PatchCmdLine;
    json["PatchSize"] = info.PatchSize;
    json["PatchIsTorrent"] = info.PatchIsTorrent;
    json["HasPatchLinks"] = info.HasPatchLinks;
    json["PatchLinks"] = std::move(links);
    json["IntegrateInfo"] = info.IntegrateInfo;
    json["IntegratePrevFiles"] = info.IntegratePrevFiles;
    json["IntegrateReqPrevFiles"] = info.IntegrateReqPrevFiles;
    json["HasIntegrateInfo"] = info.HasIntegrateInfo;
    json["HasIntegratePrevFiles"] = info.HasIntegratePrevFiles;
    json["HasIntegrateReqPrevFiles"] = info.HasIntegrateReqPrevFiles;
    json["Capt"] = info.Capt ? nlohmann::ordered_json(*info.Capt) : nlohmann::ordered_json(nullptr);
    json["Desc"] = info.Desc;
    json["PatchFileSha256"] = info.PatchFileSha256;
    return json;
}

}  // namespace

int RunShowInfo(const std::vector<std::string>& args) {
    const CommandLine commandLine(args, {"mode", "lang"});
    if (commandLine.Positional().size() != 1) {
        throw UsageError("expects exactly one FILE");
    }
    const RunMode mode = ModeFromOption(commandLine.Value("mode").value_or("updater"));
    const TUpdaterLanguage language = LanguageFromOption(commandLine.Value("lang").value_or("ru"));

    const std::string bytes =
        ReadWholeFile(PathFromUtf8(commandLine.Positional().front()), kMaxDocumentBytes);
    const UpdateInfo info = ParseVersionInfo(DecodeText(bytes).text, mode, language);
    // Decoding leaves valid UTF-8, but a replacement character is better than no output.
    std::cout << ToJson(info).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << '\n';
    return 0;
}

}  // namespace corvane::publish
