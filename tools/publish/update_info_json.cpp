/*
 * Copies an UpdateInfo into an ordered JSON object, building the array of mirrors first and then
 * assigning the fields one by one. Nothing is checked or left out: a missing Capt becomes null, so
 * the set of keys is the same for every record.
 */
#include "update_info_json.h"

namespace corvane::publish {

// Keys in the order of the record, so the output reads like the document's own layout.
nlohmann::ordered_json UpdateInfoToJson(const UpdateInfo& info) {
    // Made an array explicitly so that a record without links prints [] and not null.
    auto links = nlohmann::ordered_json::array();
    for (const auto& link : info.PatchLinks) {
        links.push_back({{"MirrorName", link.MirrorName},
                         {"Url", link.Url},
                         {"UserAgent", link.UserAgent},
                         {"Tried", link.Tried}});
    }
    // ordered_json keeps the order of insertion, so moving one of these assignments moves its key
    // in the output.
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
    // The Has flags are copied as the record holds them, not worked out from the fields beside
    // them.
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

}  // namespace corvane::publish
