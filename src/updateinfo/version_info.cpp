#include "updateinfo/version_info.h"

#include <string>
#include <utility>

#include "settings/ini_file.h"
#include "text/delimited_list.h"
#include "text/string_utils.h"
#include "updateinfo/patch_links.h"

namespace corvane {
namespace {

// The extension as the Windows file-name rules see it: from the last full stop that
// follows the last backslash or colon.
std::string_view WindowsFileExtension(std::string_view name) {
    const auto dot = name.find_last_of(".\\:");
    if (dot == std::string_view::npos || name[dot] != '.') {
        return {};
    }
    return name.substr(dot);
}

std::string NumberedKey(std::string_view prefix, std::size_t n) {
    return std::string(prefix) + std::to_string(n);
}

// The numbered form: prefix1, prefix2, ... until the first number whose key is missing, and
// no further than the link cap.
// A value needs a name and an address; a third item is the user agent only when it is the
// last one, so an unquoted agent with blanks (several items) is left out rather than cut.
TPatchLinks ReadNumberedLinks(const IniFile& ini, std::string_view section,
                              std::string_view prefix) {
    TPatchLinks links;
    for (std::size_t n = 1; n <= kMaxPatchLinks; ++n) {
        const auto value = ini.ReadString(section, NumberedKey(prefix, n));
        if (!value) {
            break;
        }
        const auto items = SplitDelimitedList(*value, ',');
        if (items.size() < 2) {
            continue;
        }
        links.push_back(MakeLink(items[0], items[1], items.size() == 3 ? items[2] : ""));
    }
    return links;
}

// The keys read below, and only those, are kept from the text: a document from a mirror may
// hold millions of lines, and none of the others is ever looked at. One selection serves
// every mode and language, made once.
const IniKeySelection& DocumentKeys() {
    static const IniKeySelection keys = [] {
        IniKeySelection selection;
        for (const RunMode mode : {RunMode::UPDATER, RunMode::SETUP}) {
            const std::string_view section = ModeSection(mode);
            for (const std::string_view key : kModeSectionKeys) {
                selection.Add(section, key);
            }
            for (std::size_t n = 1; n <= kMaxPatchLinks; ++n) {
                selection.Add(section, NumberedKey(NumberedLinkPrefix(mode), n));
            }
        }
        for (const std::string_view section : {"Ru", "En"}) {
            for (const std::string_view key : kLanguageSectionKeys) {
                selection.Add(section, key);
            }
        }
        return selection;
    }();
    return keys;
}

}  // namespace

std::string_view ModeSection(RunMode mode) {
    return mode == RunMode::SETUP ? "Setup" : "Game";
}

std::string_view NumberedLinkPrefix(RunMode mode) {
    return mode == RunMode::SETUP ? "TorrentFileLink" : "PatchFileLink";
}

UpdateInfo ParseVersionInfo(std::string_view text, RunMode mode, TUpdaterLanguage language) {
    const bool setup = mode == RunMode::SETUP;
    const std::string_view section = ModeSection(mode);
    const std::string_view nameKey = setup ? "TorrentFileName" : "PatchName";
    const std::string_view numberedPrefix = NumberedLinkPrefix(mode);

    // The reader drops a leading byte-order mark itself. Values are taken exactly as
    // written: quotes stay (the link lists use them), and there is no length cap.
    const IniFile ini = IniFile::FromText(text, IniReadRules{false, 0}, DocumentKeys());

    UpdateInfo info;
    info.Version = ini.ReadInteger(section, "Version", -1);
    info.Critical = ini.ReadBool(section, "Critical", false);
    info.AllowIgnore = ini.ReadBool(section, "AllowIgnore", false);
    info.AllowLaunchAfterUpdate = ini.ReadBool(section, "AllowLaunchAfterUpdate", true);
    info.AllowRecheckAfterUpdate = ini.ReadBool(section, "AllowRecheckAfterUpdate", false);
    info.ForceUpdate = ini.ReadBool(section, "ForceUpdate", false);

    info.PatchName = ini.ReadString(section, nameKey, "");
    info.PatchCmdLine = ini.ReadString(section, "PatchFileCmdLine", "");
    info.PatchSize = ini.ReadInteger(section, "PatchFileSize", 0);
    // A view: the list may be most of the document, and only its first links are taken.
    std::string_view linkText = ini.ReadValue(section, "PatchFileLinks").value_or("");
    if (info.PatchName.empty()) {
        info.PatchName = ini.ReadString(section, "PatchName", "");
    }
    if (info.PatchCmdLine.empty()) {
        info.PatchCmdLine = ini.ReadString(section, "PatchCmdLine", "");
    }
    if (info.PatchSize == 0) {
        info.PatchSize = ini.ReadInteger(section, "PatchSize", 0);
    }
    if (linkText.empty()) {
        linkText = ini.ReadValue(section, "PatchLinks").value_or("");
    }

    info.TorrentAvailable = ini.ReadBool(section, "TorrentAvailable", false);
    info.PatchIsTorrent = EqualsIgnoreCase(WindowsFileExtension(info.PatchName), ".TORRENT");

    if (!linkText.empty()) {
        info.HasPatchLinks = true;
        info.PatchLinks = ParsePatchLinks(linkText);
    } else {
        info.PatchLinks = ReadNumberedLinks(ini, section, numberedPrefix);
        info.HasPatchLinks = !info.PatchLinks.empty();
    }

    info.IntegrateInfo = ini.ReadString(section, "IntegrateInfo", "");
    info.IntegratePrevFiles = ini.ReadString(section, "IntegratePrevFiles", "");
    info.IntegrateReqPrevFiles = ini.ReadString(section, "IntegrateReqPrevFiles", "");
    info.HasIntegrateInfo = !info.IntegrateInfo.empty();
    info.HasIntegratePrevFiles = !info.IntegratePrevFiles.empty();
    info.HasIntegrateReqPrevFiles = !info.IntegrateReqPrevFiles.empty();

    info.PatchFileSha256 = ini.ReadString(section, "PatchFileSha256", "");

    const std::string_view languageSection = language == TUpdaterLanguage::ulEng ? "En" : "Ru";
    info.Capt = ini.ReadString(languageSection, setup ? "SetupCapt" : "GameCapt");
    info.Desc = ini.ReadString(languageSection, setup ? "SetupDesc" : "GameDesc", "<none>");
    return info;
}

}  // namespace corvane
