// The update put into a repack's own updates folder: where it goes, which earlier updates
// come along or go, what Config.ini becomes, and what a failure leaves.
#include "install/integrate_update.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/bounded_fifo.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr const char* kPatchName = "Game_Update_12.exe";
constexpr const char* kPatchBytes = "the update's bytes";
// The fixture's entry as it stands when it is the first in Config.ini: number 7 has become 1, each
// <br> a CRLF, and a blank line closes the entry.
constexpr const char* kOwnEntry =
    "[Entry #1]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n";

// Lays out a repack folder and a downloads folder holding the update, and fills the update's info
// with a one-entry integration text. The Updates folder is not made here, so a test sees whether
// integration makes it. Tests change info, patch or downloads first and then call Integrate, which
// reads them at that moment.
class IntegrateUpdateTest : public ::testing::Test {
  protected:
    IntegrateUpdateTest() {
        fs::create_directories(repack);
        fs::create_directories(downloads);
        WriteBytes(patch, kPatchBytes);
        info.PatchName = kPatchName;
        info.IntegrateInfo = "[Entry #7]<br>Path=Game_Update_12.exe<br>Params=/VERYSILENT";
        info.HasIntegrateInfo = true;
    }

    // info is handed over itself and not as a copy: IntegrateUpdate writes the prepared
    // IntegrateInfo back into it. A test that calls this in a loop has to set that text again if
    // it wants the header there.
    IntegrationResult Integrate(const fs::path& setupDir) {
        IntegrationRequest request;
        request.setupDir = setupDir;
        request.PatchFilePath = patch;
        request.UpdatesDir = downloads;
        return IntegrateUpdate(request, info);
    }
    IntegrationResult Integrate() { return Integrate(repack); }

    // The names in the list are separated by '|'. Text and flag are set together here; loops turn
    // the list off again through the flag alone.
    void RequirePrevious(const std::string& list) {
        info.IntegrateReqPrevFiles = list;
        info.HasIntegrateReqPrevFiles = true;
    }
    void Replace(const std::string& list) {
        info.IntegratePrevFiles = list;
        info.HasIntegratePrevFiles = true;
    }

    // Every file below the temporary folder, relative to it, so a test sees anything written
    // where it should not be.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            // Folders are left out, so an empty folder that was made or left behind does not show
            // here and needs its own check.
            if (!entry.is_directory()) {
                files.push_back(entry.path().lexically_relative(dir.Path()).generic_string());
            }
        }
        // Directory iteration has no fixed order, and the expected lists are written in sorted
        // order.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Must stay the first member: the paths below are initialised from it in declaration order,
    // and it is destroyed after them. They are computed once, so assigning repack later would not
    // move target.
    testing::TempDir dir;
    fs::path repack = dir / "Repack";
    fs::path downloads = dir / "Downloads";
    fs::path patch = downloads / kPatchName;
    fs::path target = repack / "Updates";
    UpdateInfo info;
};

TEST_F(IntegrateUpdateTest, TargetFolderByTheRepacksDvdFolders) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made in the repack folder
        std::string chosen;                // relative to the temporary folder
        std::string target;
    };
    // Folder names compare as text: "DVD10" sorts before "DVD9" because '1' comes before '9', so
    // of ten folders DVD9 is taken. With case ignored, "DVD-extra" sorts before "dvd1" because '-'
    // comes before the digits, so Dvd2 wins. When Repack/DVD1 itself is chosen, the search starts
    // from Repack and ends at DVD2.
    const Case cases[] = {
        {"no DVD folders", {}, "Repack", "Repack/Updates"},
        {"the last DVD folder", {"DVD1", "DVD2"}, "Repack", "Repack/DVD2/Updates"},
        {"text order, not number order",
         {"DVD1", "DVD2", "DVD3", "DVD4", "DVD5", "DVD6", "DVD7", "DVD8", "DVD9", "DVD10"},
         "Repack",
         "Repack/DVD9/Updates"},
        {"letter case ignored", {"dvd1", "Dvd2", "DVD-extra"}, "Repack", "Repack/Dvd2/Updates"},
        {"a DVD folder chosen stands for its parent",
         {"DVD1", "DVD2"},
         "Repack/DVD1",
         "Repack/DVD2/Updates"},
        {"a trailing separator", {}, "Repack/", "Repack/Updates"},
        {"the updates folder already there in another case",
         {"updates"},
         "Repack",
         "Repack/updates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DVD folders or an Updates folder from the previous case would change which target is
        // picked.
        fs::remove_all(repack);
        fs::create_directories(repack);
        for (const std::string& folder : c.folders) {
            fs::create_directories(repack / folder);
        }
        // "DVD99" sorts after the DVD folders of each case, so it would be picked if plain files
        // were counted.
        WriteBytes(repack / "DVD99", "a file, not a folder");

        const IntegrationResult result = Integrate(dir / c.chosen);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.errorKind, IntegrationErrorKind::None);
        EXPECT_EQ(result.target, dir / c.target);
        EXPECT_EQ(ReadBytes(dir / c.target / kPatchName), kPatchBytes);
        EXPECT_EQ(ReadBytes(dir / c.target / "Config.ini"), kOwnEntry);
        // The call above stripped the header and turned the <br> marks into line ends; the next
        // case starts from the raw text again.
        info.IntegrateInfo = "[Entry #7]<br>Path=Game_Update_12.exe<br>Params=/VERYSILENT";
    }
}

TEST_F(IntegrateUpdateTest, ConfigIniKeepsTheEntriesInOrderAndAddsTheUpdateLast) {
    struct Case {
        const char* name;
        // Raw bytes of the file, in whichever encoding the case is about; empty means that no
        // Config.ini is made.
        std::string before;
        std::string replaced;  // IntegratePrevFiles; empty: none
        std::string after;
    };
    // Reading stops at the first number that is missing: with entries 1, 2 and 4, D.exe is lost
    // and the update becomes 3. An entry without a Path ends the list too, which is why D.exe also
    // goes in the hand-made file, whose entry 3 has just Params. Entries are matched by the last
    // part of their Path with case ignored, so "Updates\GAME_update_12.EXE" is the update's own;
    // it goes, B.exe moves from 2 to 1 and the update comes last as 2. The seven escaped bytes are
    // "Русский" in Windows-1251.
    const Case cases[] = {
        {"no file yet", "", "", kOwnEntry},
        {"entries after a gap are dropped",
         "[Entry #1]\r\nPath=A.exe\r\n[Entry #2]\r\nPath=B.exe\r\n[Entry #4]\r\nPath=D.exe\r\n", "",
         "[Entry #1]\r\nPath=A.exe\r\n\r\n[Entry #2]\r\nPath=B.exe\r\n\r\n"
         "[Entry #3]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n"},
        {"the update's earlier entry goes, in any case and folder",
         "[Entry #1]\r\nPath=Updates\\GAME_update_12.EXE\r\nParams=/old\r\n"
         "[Entry #2]\r\nPath=B.exe\r\n",
         "",
         "[Entry #1]\r\nPath=B.exe\r\n\r\n"
         "[Entry #2]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n"},
        {"replaced updates' entries go",
         "[Entry #1]\r\nPath=Upd_10.exe\r\n[Entry #2]\r\nPath=Keep.exe\r\nSize=1\r\n"
         "[Entry #3]\r\nPath=dir/upd_11.EXE\r\n",
         "Upd_10.exe|Upd_11.exe",
         "[Entry #1]\r\nPath=Keep.exe\r\nSize=1\r\n\r\n"
         "[Entry #2]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n"},
        {"only the entries' key lines, as the profile reader sees them",
         "; made by hand\nTop=1\n[Other]\nX=1\n[ Entry #1 ]\n  Path = A.exe  \n; note\nno key\n\n"
         "[entry #2]\nPath=\"B.exe\"\n[Entry #3]\nParams=/x\n[Entry #4]\nPath=D.exe\n",
         "",
         "[Entry #1]\r\nPath=A.exe\r\n\r\n[Entry #2]\r\nPath=\"B.exe\"\r\n\r\n"
         "[Entry #3]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n"},
        {"read in any encoding, written for Windows",
         *EncodeText("[Entry #1]\r\nPath=A.exe\r\nName=Русский\r\n", TextEncoding::Utf16LeBom), "",
         "[Entry #1]\r\nPath=A.exe\r\nName=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n\r\n"
         "[Entry #2]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n"},
        {"UTF-16BE with its mark",
         *EncodeText("[Entry #1]\r\nPath=A.exe\r\nName=Русский\r\n", TextEncoding::Utf16BeBom), "",
         "[Entry #1]\r\nPath=A.exe\r\nName=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n\r\n"
         "[Entry #2]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n"},
        {"UTF-16BE without a mark",
         *EncodeText("[Entry #1]\r\nPath=A.exe\r\n", TextEncoding::Utf16Be), "",
         "[Entry #1]\r\nPath=A.exe\r\n\r\n"
         "[Entry #2]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n"},
        {"a text Windows-1251 cannot hold goes as UTF-16",
         "\xEF\xBB\xBF[Entry #1]\r\nPath=A.exe\r\nName=日本\r\n", "",
         *EncodeText("[Entry #1]\r\nPath=A.exe\r\nName=日本\r\n\r\n"
                     "[Entry #2]\r\nPath=Game_Update_12.exe\r\nParams=/VERYSILENT\r\n\r\n",
                     TextEncoding::Utf16LeBom)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the Config.ini and the update that the previous case left, so that c.before
        // is all there is to read.
        fs::remove_all(target);
        fs::create_directories(target);
        if (!c.before.empty()) {
            WriteBytes(target / "Config.ini", c.before);
        }
        // Replace sets this flag and nothing else clears it, so the list of an earlier case would
        // otherwise still count.
        info.HasIntegratePrevFiles = false;
        if (!c.replaced.empty()) {
            Replace(c.replaced);
        }
        info.IntegrateInfo = "[Entry #7]<br>Path=Game_Update_12.exe<br>Params=/VERYSILENT";

        const IntegrationResult result = Integrate();
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(ReadBytes(target / "Config.ini"), c.after);
    }
}

TEST_F(IntegrateUpdateTest, TheEntryLosesItsHeaderOnceAndARepeatListsTheUpdateOnce) {
    fs::create_directories(target);
    WriteBytes(target / "Config.ini", "[Entry #1]\r\nPath=A.exe\r\n");
    // The file copied is still the one at patch; PatchName decides the name it gets in the target,
    // and the entry's Path=x has to match that name.
    info.PatchName = "x";
    // Both spellings, <BR> and <br>, stand for a line end.
    info.IntegrateInfo = "[Entry #7]<BR>Path=x<br>Params=y";

    ASSERT_TRUE(Integrate().ok);
    // The prepared text is kept in info: the header is gone, the break is a CRLF, and none follows
    // the last line.
    EXPECT_EQ(info.IntegrateInfo, "Path=x\r\nParams=y");
    const std::string expected =
        "[Entry #1]\r\nPath=A.exe\r\n\r\n[Entry #2]\r\nPath=x\r\nParams=y\r\n\r\n";
    EXPECT_EQ(ReadBytes(target / "Config.ini"), expected);

    // The second run finds the text prepared and the update's entry already there.
    ASSERT_TRUE(Integrate().ok);
    // There is no header left to strip this time. Dropping the first line without looking at it
    // would lose Path=x.
    EXPECT_EQ(info.IntegrateInfo, "Path=x\r\nParams=y");
    // The update's entry 2 is taken out and added again at the end, which gives the same bytes as
    // before.
    EXPECT_EQ(ReadBytes(target / "Config.ini"), expected);
}

TEST_F(IntegrateUpdateTest, ReplacedUpdatesAreDeletedFromTheTargetOnly) {
    fs::create_directories(target);
    for (const char* name : {"Upd_10.exe", "upd_11.exe", "Other.exe"}) {
        WriteBytes(target / name, "old");
    }
    // The same name as a replaced update, but in the downloads folder, which integration must
    // leave alone.
    WriteBytes(downloads / "Upd_10.exe", "kept: not the repack's");
    // A folder whose name is in the list: just files are deleted, so it has to survive.
    fs::create_directories(target / "Folder.exe");
    // Folder parts are dropped and case is ignored, so "..\Upd_11.exe" deletes upd_11.exe in the
    // target. The update's own name is listed too, yet the new file must be there afterwards, and
    // Gone.exe, which does not exist, is no error.
    Replace("Upd_10.exe|..\\Upd_11.exe|Folder.exe|Game_Update_12.exe|Gone.exe");

    ASSERT_TRUE(Integrate().ok);
    EXPECT_EQ(AllFiles(), (std::vector<std::string>{
                              "Downloads/Game_Update_12.exe", "Downloads/Upd_10.exe",
                              "Repack/Updates/Config.ini", "Repack/Updates/Game_Update_12.exe",
                              "Repack/Updates/Other.exe"}));
    // AllFiles does not report folders, so this one is checked by itself.
    EXPECT_TRUE(fs::is_directory(target / "Folder.exe"));
}

TEST_F(IntegrateUpdateTest, RequiredEarlierUpdates) {
    struct Case {
        const char* name;
        std::string required;
        std::vector<std::string> inTarget;
        std::vector<std::string> inDownloads;
        IntegrationErrorKind kind;
        std::string errorText;
        std::vector<std::string> copied;  // into the target, from the downloads
    };
    // The list is split at '|' and each name is cut to its last part, so "..\..\Upd_10.exe" and
    // "c:Upd_11.exe" are looked up as plain names. Missing names are sorted and each ends in a
    // CRLF. "Upd_10.exe|" gives an empty second name, reported as a bare CRLF.
    // "..|.|a/../../Repack|Upd_10.exe/" gives "..", ".", "Repack" and an empty name, which sort as
    // empty, ".", "..", "Repack".
    const Case cases[] = {
        {"present in the target",
         "Upd_10.exe",
         {"Upd_10.exe"},
         {},
         IntegrationErrorKind::None,
         "",
         {}},
        {"only in the downloads: copied",
         "Upd_10.exe|Upd_11.exe",
         {"Upd_10.exe"},
         {"Upd_10.exe", "Upd_11.exe"},
         IntegrationErrorKind::None,
         "",
         {"Upd_11.exe"}},
        {"any folder",
         "..\\..\\Upd_10.exe|c:Upd_11.exe|/tmp/Upd_12.exe",
         {},
         {"Upd_10.exe", "Upd_11.exe", "Upd_12.exe"},
         IntegrationErrorKind::None,
         "",
         {"Upd_10.exe", "Upd_11.exe", "Upd_12.exe"}},
        {"any case",
         "UPD_10.EXE",
         {"upd_10.exe"},
         {"Upd_10.exe"},
         IntegrationErrorKind::None,
         "",
         {}},
        {"found nowhere, listed in text order",
         "b.exe|Upd_10.exe|A.exe",
         {},
         {"Upd_10.exe"},
         IntegrationErrorKind::FilesMissing,
         "A.exe\r\nb.exe\r\n",
         {}},
        {"a trailing bar: an empty name, never found",
         "Upd_10.exe|",
         {},
         {"Upd_10.exe"},
         IntegrationErrorKind::FilesMissing,
         "\r\n",
         {}},
        {"names of folders are no files",
         "..|.|a/../../Repack|Upd_10.exe/",
         {},
         {},
         IntegrationErrorKind::FilesMissing,
         "\r\n.\r\n..\r\nRepack\r\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(target);
        fs::remove_all(downloads);
        fs::create_directories(downloads);
        // The update lives in the downloads folder, which was just emptied, so it has to be
        // written again.
        WriteBytes(patch, kPatchBytes);
        for (const std::string& name : c.inDownloads) {
            // The contents differ from the "in place" written below, which lets the checks tell a
            // copied file from one that was already in the target.
            WriteBytes(downloads / name, "earlier " + name);
        }
        // The target is made just for cases that need a file in it. The failing cases have none,
        // so its absence afterwards proves that the run did not create it.
        if (!c.inTarget.empty()) {
            fs::create_directories(target);
        }
        for (const std::string& name : c.inTarget) {
            WriteBytes(target / name, "in place");
        }
        RequirePrevious(c.required);

        const IntegrationResult result = Integrate();
        EXPECT_EQ(result.errorKind, c.kind);
        if (c.kind != IntegrationErrorKind::None) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, c.errorText);
            // Stopped before anything was copied; the folder it would have made is not there.
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        ASSERT_TRUE(result.ok) << result.error;
        for (const std::string& name : c.copied) {
            EXPECT_EQ(ReadBytes(target / name), "earlier " + name) << name;
        }
        // A file the target already has wins over the one in the downloads: Upd_10.exe exists in
        // both places in the second case and must not be overwritten.
        for (const std::string& name : c.inTarget) {
            EXPECT_EQ(ReadBytes(target / name), "in place") << name;
        }
    }
}

TEST_F(IntegrateUpdateTest, ACopyFailureRemovesOnlyWhatThisRunMade) {
    // Without its source file the copy fails as soon as it tries to open it.
    fs::remove(patch);
    // Neither New nor New/Repack exists, so the run has to make three folders, New, Repack and
    // Updates, and must remove all of them when it fails.
    const fs::path deep = dir / "New" / "Repack";
    IntegrationResult result = Integrate(deep);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorKind, IntegrationErrorKind::CopyFailed);
    EXPECT_TRUE(result.error.starts_with("Error opening source file: ")) << result.error;
    // The target is reported on failure as well, although the folder is gone again.
    EXPECT_EQ(result.target, deep / "Updates");
    EXPECT_FALSE(fs::exists(dir / "New"));

    // Now the target was there before the run, so it must stay. Its Config.ini keeps its bytes
    // because a failed copy ends the run before that file is rewritten.
    fs::create_directories(target);
    WriteBytes(target / "Config.ini", "[Entry #1]\r\nPath=A.exe\r\n");
    result = Integrate();
    EXPECT_EQ(result.errorKind, IntegrationErrorKind::CopyFailed);
    EXPECT_EQ(ReadBytes(target / "Config.ini"), "[Entry #1]\r\nPath=A.exe\r\n");
}

TEST_F(IntegrateUpdateTest, TheUpdatesNameNeverLeavesTheTargetFolder) {
    struct Case {
        std::string patchName;
        bool integrated;
    };
    // PatchName is cut to its last part, with '/', '\' and a drive's ':' as separators.
    // "../../Game_Update_12.exe" therefore lands in Updates as Game_Update_12.exe. "Updates\.."
    // leaves "..", and "folder/" leaves an empty name; neither can name a file, so nothing may be
    // written.
    const Case cases[] = {
        {"..\\Game_Update_12.exe", true},
        {"../../Game_Update_12.exe", true},
        {"C:Game_Update_12.exe", true},
        {"..", false},
        {"Updates\\..", false},
        {".", false},
        {"", false},
        {"folder/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patchName);
        // A target left by an earlier case would defeat the check that a refused name creates no
        // folder.
        fs::remove_all(target);
        info.PatchName = c.patchName;
        // Without a header the text is already in its prepared form.
        info.IntegrateInfo = "Path=Game_Update_12.exe";

        const IntegrationResult result = Integrate();
        EXPECT_EQ(result.ok, c.integrated) << result.error;
        if (c.integrated) {
            EXPECT_EQ(AllFiles(), (std::vector<std::string>{"Downloads/Game_Update_12.exe",
                                                            "Repack/Updates/Config.ini",
                                                            "Repack/Updates/Game_Update_12.exe"}));
        } else {
            // A name that cannot be used is reported in the same way as a failed copy.
            EXPECT_EQ(result.errorKind, IntegrationErrorKind::CopyFailed);
            EXPECT_NE(result.error.find("names no file"), std::string::npos) << result.error;
            EXPECT_EQ(AllFiles(), std::vector<std::string>{"Downloads/Game_Update_12.exe"});
            EXPECT_FALSE(fs::exists(target));
        }
    }
}

TEST_F(IntegrateUpdateTest, AReplacedNameNeverDeletesOutsideTheTarget) {
    // These two files stand exactly where the listed paths lead when joined to the target:
    // Updates/a/../../b is Repack/b, and Updates/../setup.exe is Repack/setup.exe.
    WriteBytes(repack / "b", "the repack's own");
    WriteBytes(repack / "setup.exe", "setup");
    fs::create_directories(target);
    // Cut to their last parts the names are "..", ".", an empty name, "b" and "setup.exe". None of
    // them is a file in the target, so nothing is deleted and the run still succeeds.
    Replace("..|.||a/../../b|../setup.exe");
    ASSERT_TRUE(Integrate().ok);
    EXPECT_EQ(ReadBytes(repack / "b"), "the repack's own");
    EXPECT_EQ(ReadBytes(repack / "setup.exe"), "setup");
    EXPECT_TRUE(fs::exists(target / kPatchName));
}

TEST_F(IntegrateUpdateTest, AnUpdateAlreadyInTheTargetIsLeftWhole) {
    // Source and destination are now one file. Replacing the destination first would destroy the
    // bytes that are to be copied.
    downloads = target;
    fs::create_directories(target);
    patch = target / kPatchName;
    WriteBytes(patch, kPatchBytes);
    ASSERT_TRUE(Integrate().ok);
    EXPECT_EQ(ReadBytes(patch), kPatchBytes);
}

// What stands below the temporary folder, by relative path: a file's bytes, or what else it
// is (a link or a FIFO is never followed or opened).
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        std::string what = fs::is_symlink(status)
                               ? "link to " + fs::read_symlink(entry.path()).string()
                           : fs::is_directory(status)    ? "folder"
                           : fs::is_regular_file(status) ? ReadBytes(entry.path())
                                                         : "other";
        // Folders are entered too, unlike in AllFiles, so even an empty folder that a run made
        // would change the result. The map makes two snapshots comparable whatever order the
        // iteration takes.
        entries.emplace(entry.path().lexically_relative(root).generic_string(), std::move(what));
    }
    return entries;
}

// Integration never writes, copies into or deletes through a link: a link where it would
// write (or a pipe where it would read or write a file) is named in the copy-failure box,
// and nothing anywhere changes.
TEST_F(IntegrateUpdateTest, ALinkWhereIntegrationWouldWriteIsRefusedAndNothingChanges) {
    const fs::path outside = dir / "Outside";
    struct Case {
        const char* name;
        std::function<void()> put;
        fs::path named;  // the path the error names
    };
    // A linked DVD2 still counts as the last DVD folder: the run is refused and does not fall back
    // to DVD1. Outside/Old.exe does not exist, so a check that follows that link would find
    // nothing in the way, and a copy written through it would create the file outside. The FIFO
    // case would block a plain open for reading.
    const std::vector<Case> cases = {
        {"Updates is a link", [&] { fs::create_directory_symlink(outside, target); }, target},
        {"Config.ini is a link",
         [&] {
             fs::create_directories(target);
             fs::create_symlink(outside / "Config.ini", target / "Config.ini");
         },
         target / "Config.ini"},
        {"the last DVD folder is a link",
         [&] {
             fs::create_directories(repack / "DVD1");
             fs::create_directory_symlink(outside, repack / "DVD2");
         },
         repack / "DVD2"},
        {"the update's name in Updates is a link",
         [&] {
             fs::create_directories(target);
             fs::create_symlink(outside / "Config.ini", target / kPatchName);
         },
         target / kPatchName},
        {"a required update's name in Updates is a link to nowhere",
         [&] {
             RequirePrevious("Old.exe");
             WriteBytes(downloads / "Old.exe", "old");
             fs::create_directories(target);
             fs::create_symlink(outside / "Old.exe", target / "Old.exe");
         },
         target / "Old.exe"},
        {"Config.ini is a FIFO",
         [&] {
             fs::create_directories(target);
             ASSERT_TRUE(testing::MakeFifo(target / "Config.ini"));
         },
         target / "Config.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(repack);
        fs::remove_all(outside);
        fs::create_directories(repack);
        fs::create_directories(outside);
        WriteBytes(outside / "Config.ini", "[Entry #1]\r\nPath=Theirs.exe\r\n");
        WriteBytes(outside / "Theirs.exe", "theirs");
        // The case with Old.exe sets this flag; left on, it would ask the following case for a
        // file that is not wanted there.
        info.HasIntegrateReqPrevFiles = false;
        // Theirs.exe is both a file and an entry in the outside folder, so deleting through a link
        // or rewriting the Config.ini behind it would show in the snapshot.
        Replace("Theirs.exe");
        c.put();
        // Taken after put has run, so the link or FIFO is part of the state that must not change.
        const std::map<std::string, std::string> before = Snapshot(dir.Path());
        IntegrationResult result;
        // A run that opened the FIFO could wait forever, so it is run under this guard. For the
        // link cases the path given is no FIFO.
        ASSERT_TRUE(testing::FinishesWithoutWaitingOn(c.named, [&] { result = Integrate(); }));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorKind, IntegrationErrorKind::CopyFailed);
        EXPECT_NE(result.error.find(c.named.string()), std::string::npos) << result.error;
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
}

TEST_F(IntegrateUpdateTest, AnUnreadableConfigIniFailsWithoutABoxAndStays) {
    // A folder in the file's place cannot be read as a file, whatever rights the test runs with.
    // The file inside keeps it from being removed as an empty folder.
    fs::create_directories(target / "Config.ini");
    WriteBytes(target / "Config.ini" / "inside", "x");
    const IntegrationResult result = Integrate();
    EXPECT_FALSE(result.ok);
    // The update itself was copied, so this is not a copy failure. The kind None together with ok
    // being false marks a failure for which no box is meant, and just the error text describes it.
    EXPECT_EQ(result.errorKind, IntegrationErrorKind::None);
    EXPECT_NE(result.error.find("Config.ini"), std::string::npos) << result.error;
    EXPECT_EQ(ReadBytes(target / "Config.ini" / "inside"), "x");
    // The target was there before: the copied update stays.
    EXPECT_EQ(ReadBytes(target / kPatchName), kPatchBytes);
}

// The new Config.ini cannot be written whole (the file-size limit stands in for a full
// disk): the old one stays as it was, and nothing half-written is left beside it.
TEST_F(IntegrateUpdateTest, ConfigIniIsNeverHalfWritten) {
    const std::string before = "[Entry #1]\r\nPath=A.exe\r\n";
    fs::create_directories(target);
    WriteBytes(target / "Config.ini", before);
    // The entry alone is over 8192 bytes, twice the limit set below, while the update has 18
    // bytes. So the copy succeeds and writing Config.ini is the step that fails.
    info.IntegrateInfo = "Path=Game_Update_12.exe<br>Description=" + std::string(8192, 'x');

    // In a child process: the limit must not reach the test program's other writes.
    const auto integrateWithinLimit = [this] {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        // The hard limit goes down as well, and an ordinary process cannot raise it again, one
        // more reason for the child process.
        limit.rlim_cur = limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        const IntegrationResult result = Integrate();
        // _Exit runs no destructors, so the child does not delete the temporary folder that the
        // parent looks at next. Code 0 means that the run failed with kind None, as expected;
        // success or another kind gives 1.
        std::_Exit(!result.ok && result.errorKind == IntegrationErrorKind::None ? 0 : 1);
    };
    // The empty pattern accepts whatever the child prints; the exit code alone decides.
    EXPECT_EXIT(integrateWithinLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(target / "Config.ini"), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The copied update stays because the target was there before the run. A temporary file left
    // from writing Config.ini would be a third name.
    EXPECT_EQ(names, (std::vector<std::string>{"Config.ini", kPatchName}));
}

}  // namespace
}  // namespace corvane
