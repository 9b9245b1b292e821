#include "install/integrate_update.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/path_kind.h"
#include "settings/ini_file.h"
#include "settings/replace_file.h"
#include "text/delimited_list.h"
#include "text/encoding.h"
#include "text/path_text.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEntryPrefix = "Entry #";
constexpr std::string_view kLinkRefusedText =
    "\"%s\" is a link; integration writes nothing through a link.";
constexpr std::string_view kNotFolderText = "\"%s\" is not a folder.";
constexpr std::string_view kNotFileText = "\"%s\" is not a regular file (a pipe or a device).";

bool IsDvdName(std::string_view name) {
    return StartsWithIgnoreCase(name, "DVD");
}

// Names in text order, letter case ignored; names that differ only in case keep one order.
bool TextLess(const std::string& a, const std::string& b) {
    const std::string lowerA = AsciiLower(a);
    const std::string lowerB = AsciiLower(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

fs::path WithoutTrailingSeparator(fs::path folder) {
    while (!folder.has_filename() && folder.has_relative_path()) {
        folder = folder.parent_path();
    }
    return folder;
}

// The repack's installer runs on Windows (or Wine), which finds names without regard to
// letter case: an entry already there under another case is the one meant, so that no
// second "Updates" or "config.ini" appears beside it on a case-sensitive file system.
fs::path EntryIn(const fs::path& folder, std::string_view name) {
    fs::path exact = folder / PathFromUtf8(name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(exact, ec))) {
        return exact;
    }
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsIgnoreCase(PathToUtf8(it->path().filename()), name)) {
            return it->path();
        }
    }
    return exact;
}

bool IsFileIn(const fs::path& folder, std::string_view name) {
    if (folder.empty() || !NamesFileInFolder(name)) {
        return false;
    }
    std::error_code ec;
    return fs::is_regular_file(EntryIn(folder, name), ec);
}

// The last "DVD*" sub-folder in text order, or the folder itself when it has none.
fs::path LastDvdFolder(const fs::path& folder) {
    std::optional<std::string> last;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = PathToUtf8(it->path().filename());
        std::error_code typeError;
        if (IsDvdName(name) && it->is_directory(typeError) && (!last || TextLess(*last, name))) {
            last = std::move(name);
        }
    }
    return last ? folder / PathFromUtf8(*last) : folder;
}

// The outermost folder of `folder` and its parents that does not exist yet: what creating
// it would make. Empty when the folder exists. A folder that cannot be looked at counts as
// there: it is not ours to remove.
fs::path FirstMissingFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path missing;
    for (fs::path at = folder;
         !at.empty() && fs::symlink_status(at, ec).type() == fs::file_type::not_found;
         at = at.parent_path()) {
        missing = at;
        if (at == at.parent_path()) {
            break;
        }
    }
    return missing;
}

// A list of earlier update files as the document names them, each reduced to its file-name
// part, so no name reaches outside the folder it is looked up in.
std::vector<std::string> FileNamesOfList(std::string_view list) {
    std::vector<std::string> names;
    for (const std::string& item : SplitDelimitedList(list, '|')) {
        names.emplace_back(FileNamePart(item));
    }
    return names;
}

bool IsListed(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& each) { return EqualsIgnoreCase(each, name); });
}

// The update's own entry: "<br>" breaks its lines, and its header line (the number the
// publisher gave it) goes, as the entry is numbered where it lands.
std::string PreparedEntryText(std::string_view integrateInfo) {
    std::string text = ReplaceAllIgnoreCase(integrateInfo, "<br>", "\r\n");
    const std::size_t header = text.find("[Entry #");
    if (header == std::string::npos) {
        return text;
    }
    const std::size_t close = text.find(']', header);
    if (close == std::string::npos) {
        return text;
    }
    std::size_t end = close + 1;
    if (text.compare(end, 2, "\r\n") == 0) {
        end += 2;
    } else if (end < text.size() && (text[end] == '\r' || text[end] == '\n')) {
        ++end;
    }
    text.erase(header, end - header);
    return text;
}

std::string SectionsText(const std::vector<IniSection>& sections) {
    std::string text;
    for (const IniSection& section : sections) {
        text += "[" + section.name + "]\r\n";
        for (const std::string& line : section.lines) {
            text += line + "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

// The repack's installer reads Config.ini with the Windows profile functions, which take a
// file without a byte-order mark in the system's ANSI code page: Windows-1251 on the
// Russian systems these repacks come from (and the same bytes as ASCII anywhere for the
// usual plain entries). A text that code page cannot hold goes as UTF-16LE with its mark,
// which the profile functions read as Unicode on every system, rather than losing letters.
std::string ConfigIniBytes(const std::string& utf8) {
    if (std::optional<std::string> ansi = EncodeText(utf8, TextEncoding::Cp1251)) {
        return std::move(*ansi);
    }
    return *EncodeText(utf8, TextEncoding::Utf16LeBom);
}

class Integration {
  public:
    Integration(const IntegrationRequest& request, UpdateInfo& info)
        : request_(request), info_(info), patchFileName_(FileNamePart(info.PatchName)) {
        result_.error = request.unknownErrorText;
        std::error_code ec;
        fs::path setup = WithoutTrailingSeparator(fs::absolute(request.setupDir, ec));
        if (IsDvdName(PathToUtf8(setup.filename()))) {
            setup = setup.parent_path();
        }
        const fs::path dvd = LastDvdFolder(setup);
        if (dvd != setup) {
            dvdFolder_ = dvd;
        }
        target_ = EntryIn(dvd, "Updates");
        result_.target = target_;
        madeByThisRun_ = FirstMissingFolder(target_);
    }

    IntegrationResult Run() {
        const bool done = Steps();
        if (!done && !madeByThisRun_.empty()) {
            std::error_code ignored;
            fs::remove_all(madeByThisRun_, ignored);
        }
        result_.ok = done;
        if (done) {
            result_.error.clear();
        }
        return std::move(result_);
    }

  private:
    // True when Config.ini was written; every other end leaves a failure in result_.
    bool Steps() {
        // The name may have changed since the download was checked (a parser script can
        // set it): what is left of it must still name a file in the target folder.
        if (!NamesFileInFolder(patchFileName_)) {
            return Fail(
                IntegrationErrorKind::CopyFailed,
                FormatText("The update's file name \"%s\" names no file.", {info_.PatchName}));
        }
        if (!CheckPlacesWritten()) {
            return false;
        }
        if (info_.HasIntegrateReqPrevFiles && !BringRequiredUpdates()) {
            return false;
        }
        CreateTarget();
        if (!CopyInto(request_.PatchFilePath, patchFileName_)) {
            return false;
        }
        if (info_.HasIntegratePrevFiles) {
            replacedNames_ = FileNamesOfList(info_.IntegratePrevFiles);
            DeleteReplacedUpdates();
        }
        return WriteConfig();
    }

    bool Fail(IntegrationErrorKind kind, std::string text) {
        result_.errorKind = kind;
        result_.error = std::move(text);
        return false;
    }

    // Before anything changes: the folders written into and the files written are taken as
    // they stand, never as a link (or junction) to somewhere outside the repack, and a pipe
    // or a device is never opened.
    bool CheckPlacesWritten() {
        std::vector<fs::path> folders = {target_};
        if (!dvdFolder_.empty()) {
            folders.insert(folders.begin(), dvdFolder_);
        }
        for (const fs::path& folder : folders) {
            const PathKind kind = KindAt(folder);
            if (kind == PathKind::Link) {
                return Fail(IntegrationErrorKind::CopyFailed,
                            FormatText(kLinkRefusedText, {PathToUtf8(folder)}));
            }
            if (kind != PathKind::Folder && kind != PathKind::Missing) {
                return Fail(IntegrationErrorKind::CopyFailed,
                            FormatText(kNotFolderText, {PathToUtf8(folder)}));
            }
        }
        std::vector<fs::path> files = {EntryIn(target_, "Config.ini"),
                                       EntryIn(target_, patchFileName_)};
        if (info_.HasIntegrateReqPrevFiles) {
            for (const std::string& name : FileNamesOfList(info_.IntegrateReqPrevFiles)) {
                if (NamesFileInFolder(name)) {
                    files.push_back(EntryIn(target_, name));
                }
            }
        }
        for (const fs::path& file : files) {
            const PathKind kind = KindAt(file);
            if (kind == PathKind::Link) {
                return Fail(IntegrationErrorKind::CopyFailed,
                            FormatText(kLinkRefusedText, {PathToUtf8(file)}));
            }
            if (kind == PathKind::Other) {
                return Fail(IntegrationErrorKind::CopyFailed,
                            FormatText(kNotFileText, {PathToUtf8(file)}));
            }
        }
        return true;
    }

    void CreateTarget() {
        // A failure shows in the copy that follows, with the system's words for it.
        std::error_code ignored;
        fs::create_directories(target_, ignored);
    }

    bool BringRequiredUpdates() {
        std::vector<std::string> names = FileNamesOfList(info_.IntegrateReqPrevFiles);
        std::sort(names.begin(), names.end(), TextLess);
        std::string missing;
        for (const std::string& name : names) {
            if (!IsFileIn(target_, name) && !IsFileIn(request_.UpdatesDir, name)) {
                missing += name + "\r\n";
            }
        }
        if (!missing.empty()) {
            return Fail(IntegrationErrorKind::FilesMissing, std::move(missing));
        }
        CreateTarget();
        for (const std::string& name : names) {
            if (!IsFileIn(target_, name) && IsFileIn(request_.UpdatesDir, name) &&
                !CopyInto(EntryIn(request_.UpdatesDir, name), name)) {
                return false;
            }
        }
        return true;
    }

    bool CopyInto(const fs::path& source, std::string_view name) {
        const fs::path dest = EntryIn(target_, name);
        std::error_code ec;
        if (fs::equivalent(source, dest, ec)) {
            return true;  // the program's updates folder is the repack's: nothing to copy
        }
        std::string errorText;
        if (!CustomCopyFile(source, dest, errorText, request_.copyUi)) {
            return Fail(IntegrationErrorKind::CopyFailed, std::move(errorText));
        }
        return true;
    }

    // A file that cannot be deleted stays; so does the update itself, should the list name
    // it: the entry written next points at it.
    void DeleteReplacedUpdates() const {
        for (const std::string& name : replacedNames_) {
            if (!NamesFileInFolder(name) || EqualsIgnoreCase(name, patchFileName_)) {
                continue;
            }
            const fs::path path = EntryIn(target_, name);
            std::error_code ec;
            if (!fs::is_directory(fs::symlink_status(path, ec))) {
                fs::remove(path, ec);
            }
        }
    }

    bool WriteConfig() {
        const fs::path path = EntryIn(target_, "Config.ini");
        const IniFile config = IniFile::Load(path, IniReadRules{.maxValueLength = 0});
        if (!config.LoadError().empty()) {
            return Fail(IntegrationErrorKind::None, config.LoadError());
        }
        const std::vector<IniSection> sections = config.Sections();
        std::unordered_map<std::string, std::size_t> firstOccurrence;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            firstOccurrence.try_emplace(AsciiLower(sections[i].name), i);
        }

        // Entries from 1 up to the first without a Path: the ones the installer would find.
        std::vector<IniSection> kept;
        for (std::size_t number = 1;; ++number) {
            const std::string name = std::string(kEntryPrefix) + std::to_string(number);
            const std::optional<std::string_view> entryPath = config.ReadValue(name, "Path");
            if (!entryPath) {
                break;
            }
            const std::string_view fileName = FileNamePart(*entryPath);
            if (EqualsIgnoreCase(fileName, patchFileName_) || IsListed(replacedNames_, fileName)) {
                continue;
            }
            kept.push_back({std::string(kEntryPrefix) + std::to_string(kept.size() + 1),
                            sections[firstOccurrence.at(AsciiLower(name))].lines});
        }

        info_.IntegrateInfo = PreparedEntryText(info_.IntegrateInfo);
        // Read back as a whole, so the update's lines are written in the form of the others.
        const std::string merged = SectionsText(kept) + "[" + std::string(kEntryPrefix) +
                                   std::to_string(kept.size() + 1) + "]\r\n" + info_.IntegrateInfo;
        const std::string text = SectionsText(IniFile::FromText(merged).Sections());
        std::string errorText;
        if (!ReplaceFileAtomically(path, ConfigIniBytes(text), errorText)) {
            return Fail(IntegrationErrorKind::None, std::move(errorText));
        }
        return true;
    }

    const IntegrationRequest& request_;
    UpdateInfo& info_;
    const std::string patchFileName_;
    std::vector<std::string> replacedNames_;
    fs::path dvdFolder_;  // empty: the setup folder has no "DVD*" folders
    fs::path target_;
    fs::path madeByThisRun_;
    IntegrationResult result_;
};

}  // namespace

IntegrationResult IntegrateUpdate(const IntegrationRequest& request, UpdateInfo& info) {
    return Integration(request, info).Run();
}

}  // namespace corvane
