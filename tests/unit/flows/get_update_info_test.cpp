// The update check's decision and what it hands the dialog, with the retrieval replaced.
#include "flows/get_update_info.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flows/run_context.h"
#include "settings/ignored_versions.h"
#include "support/temp_dir.h"
#include "updateinfo/version_info.h"

namespace corvane {
namespace {

// Feeds GetUpdateInfo made-up documents through a replaced retrieval, then checks the outcome
// meant for the dialog and what the call leaves in the context, such as Info, PatchFilePath and
// the captions. Document puts its extra lines before the [En] heading, so they belong to the
// [Game] section. Check and CheckFailure wrap a text as verified or failed, and Retrieve runs the
// check and records what the retrieval saw. The context lives through a whole test, so later
// checks in it start from what earlier ones left.
std::string Document(int version, const std::string& extra = "") {
    return "[Game]\r\nVersion=" + std::to_string(version) + "\r\nPatchName=..\\dl\\patch.exe\r\n" +
           extra + "[En]\r\nGameDesc=New things\r\n[Ru]\r\nGameDesc=Новое\r\n";
}

class GetUpdateInfoTest : public ::testing::Test {
  protected:
    GetUpdateInfoTest() {
        context.Config.GameGUID = "{11111111-2222-3333-4444-555555555555}";
        context.Config.UpdatesDir = "/home/u/.local/share/Corvane/Updates";
        context.Config.Lang = TUpdaterLanguage::ulEng;
        context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game X");
        context.Retrieval.builtInMirrors = {"http://a.invalid/", "http://b.invalid/"};
    }

    // A retrieval that hands over text as a verified document.
    void Check(const std::string& text) { Retrieve(GetInfoResult{text, true, true}); }
    // A retrieval that failed with text.
    void CheckFailure(const std::string& text) { Retrieve(GetInfoResult{text, false, false}); }

    void Retrieve(const GetInfoResult& result) {
        outcome = GetUpdateInfo(context, [&](RunContext& run) {
            ++retrievals;
            // Copied during the retrieval, because the mirrors have to be in the context before
            // the fetch starts.
            mirrorsSeen = run.Mirrors;
            // Raises the exit flag in the middle of the fetch, as a closed window would, and still
            // returns a good document. The check therefore has to look at the flag after the
            // retrieval returns.
            if (exitDuringWait) {
                run.ExitRequested = true;
            }
            return result;
        });
    }

    RunContext context;
    CheckOutcome outcome;
    int retrievals = 0;
    MirrorList mirrorsSeen;
    bool exitDuringWait = false;
};

TEST_F(GetUpdateInfoTest, DecidesByVersionInstalledVersionAndIgnoredList) {
    struct Case {
        int version;
        int gameVer;
        std::string ignored;
        UpdateStateKind expected;
    };
    // A version of -1 means failure and is decided first. Otherwise the update is available when
    // its version is above the installed one and not on the ignored list. In the last row -1 is
    // above the installed -5 and also listed, so either later rule would give a different answer
    // than Error.
    const Case cases[] = {
        {12, 11, "", UpdateStateKind::Available},
        {12, 12, "", UpdateStateKind::NoUpdate},
        {12, 11, "3,12", UpdateStateKind::NoUpdate},
        {0, 0, "", UpdateStateKind::NoUpdate},
        {-1, 0, "", UpdateStateKind::Error},
        {5, -3, "", UpdateStateKind::Available},
        // A failed check stays a failure even when -1 stands on the list.
        {-1, -5, "-1", UpdateStateKind::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        context.Config.GameVer = c.gameVer;
        // AddIgnoredVersions adds to what is there, so without this the 12 from the third row
        // would stay listed for the rows after it.
        context.IgnoredVersions.Clear();
        AddIgnoredVersions(context.IgnoredVersions, c.ignored);
        Check(Document(c.version));
        EXPECT_EQ(outcome.state, c.expected);
    }
}

TEST_F(GetUpdateInfoTest, AnAvailableUpdateShowsItsDescriptionAndPathInTheUpdatesFolder) {
    Check(Document(3));
    EXPECT_EQ(outcome.state, UpdateStateKind::Available);
    EXPECT_FALSE(outcome.expired);
    EXPECT_FALSE(outcome.runEnded);
    EXPECT_EQ(outcome.updatePageText, "New things");
    EXPECT_EQ(outcome.errorPageText, "");
    // The document names "..\dl\patch.exe"; only the last part is used, below the updates folder.
    EXPECT_EQ(context.PatchFilePath,
              std::filesystem::path("/home/u/.local/share/Corvane/Updates/patch.exe"));
    EXPECT_EQ(mirrorsSeen, context.Retrieval.builtInMirrors);
    EXPECT_EQ(outcome.title, "Game X Updater");
}

TEST_F(GetUpdateInfoTest, AnUpdateWhoseFileCannotBeKeptSaysWhyOnItsPage) {
    const testing::TempDir updates;
    // A real folder is needed here, since the last message depends on what lies on disk under the
    // patch's name.
    context.Config.UpdatesDir = updates.Path();
    std::filesystem::create_directory(updates / "blocked.exe");
    struct Case {
        std::string patchName;
        std::string links;
        std::string page;
    };
    const std::string links = "PatchFileLinks=One;https://a.invalid/u\r\n";
    // The second name ends in a slash, which leaves no file name after it, and it is shown with
    // its angle brackets escaped so that a document's name cannot become mark-up. The fourth row
    // repeats the bad name without links, and the note disappears.
    const Case cases[] = {
        {"..", links,
         "New things<br><br>This update cannot be downloaded here: \"..\" is not a name its "
         "file could be saved under."},
        {"<b>x</b>/", links,
         "New things<br><br>This update cannot be downloaded here: \"&lt;b&gt;x&lt;/b&gt;/\" is "
         "not a name its file could be saved under."},
        {"blocked.exe", links,
         "New things<br><br>This update cannot be downloaded here: a folder is in the place of "
         "its file \"" +
             (updates / "blocked.exe").string() +
             "\". Remove or rename that folder, then try again."},
        // Nothing to download: nothing to say.
        {"..", "", "New things"},
        {"patch.exe", links, "New things"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patchName + " " + c.links);
        Check("[Game]\r\nVersion=3\r\nPatchName=" + c.patchName + "\r\n" + c.links +
              "[En]\r\nGameDesc=New things\r\n");
        // The update stays available in each row; the problem is only explained on its page.
        EXPECT_EQ(outcome.state, UpdateStateKind::Available);
        EXPECT_EQ(outcome.updatePageText, c.page);
    }
}

TEST_F(GetUpdateInfoTest, NoUpdateShowsItsText) {
    context.Config.GameVer = 9;
    Check(Document(3));
    EXPECT_EQ(outcome.state, UpdateStateKind::NoUpdate);
    EXPECT_EQ(outcome.updatePageText, "Updates not available.");
    // The document does carry a patch name, but without an available update no path is made from
    // it.
    EXPECT_TRUE(context.PatchFilePath.empty());
}

TEST_F(GetUpdateInfoTest, AFailureShowsTheTextOnTheErrorPageWithLineBreaksAsMarkUp) {
    // A failed retrieval, and a verified document without a version, show alike.
    for (const bool verified : {false, true}) {
        SCOPED_TRACE(verified);
        // Retrieve is called directly because neither helper combines a failed result with a
        // verified text. Each CR LF pair becomes a single <br>.
        Retrieve(GetInfoResult{"Could not connect\r\nsecond line\r\nthird", false, verified});
        EXPECT_EQ(outcome.state, UpdateStateKind::Error);
        EXPECT_EQ(outcome.errorPageText,
                  "Unable to get information about update.<br><br>Error: Could not "
                  "connect<br>second line<br>third<br><br>Please try again later.");
        EXPECT_EQ(outcome.updatePageText, "");
    }
}

// What a mirror says when it fails (a reason phrase, an entry name) is its own choice: a lone
// CR in it would start the lines of a document that offers the mirror's file.
TEST_F(GetUpdateInfoTest, AFailedRetrievalIsNeverReadAsADocument) {
    const std::string forged =
        "HTTP/1.1 503 Busy\r[Game]\rVersion=999\rPatchName=evil.exe\r"
        "PatchFileLinks=Evil;http://evil.invalid/evil.exe\r[En]\rGameCapt=Evil\r";
    // Result stays true when only a later step failed: the retrieval's word on the text is
    // what counts.
    for (const bool result : {false, true}) {
        SCOPED_TRACE(result);
        Retrieve(GetInfoResult{forged, result, false});
        EXPECT_EQ(outcome.state, UpdateStateKind::Error);
        EXPECT_EQ(context.Info, UpdateInfo{});
        // A failed check leaves the same Info as parsing an empty document, so code that reads it
        // later meets ordinary defaults and nothing of the forged text.
        EXPECT_EQ(context.Info, ParseVersionInfo("", RunMode::UPDATER, TUpdaterLanguage::ulEng));
        EXPECT_TRUE(context.PatchFilePath.empty());
        EXPECT_TRUE(outcome.mirrorNames.empty());
        EXPECT_EQ(outcome.title, "Game X Updater");
    }
}

TEST_F(GetUpdateInfoTest, TheErrorTextCanAddNoMarkUpToTheErrorPage) {
    CheckFailure("Busy <link=http://evil.invalid/>get the fix</link> & <B>now</b>\r\nbye");
    // Escaping has to come before the line breaks are turned into mark-up. In the other order the
    // check's own <br> would be escaped along with the mirror's tags.
    EXPECT_EQ(outcome.errorPageText,
              "Unable to get information about update.<br><br>Error: Busy "
              "&lt;link=http://evil.invalid/&gt;get the fix&lt;/link&gt; &amp; "
              "&lt;B&gt;now&lt;/b&gt;<br>bye<br><br>Please try again later.");
}

TEST_F(GetUpdateInfoTest, AnExpiredReleaseFetchesNothing) {
    context.Config.Expired = true;
    Check(Document(3));
    // The retrieval is not even called. The state stays at Checking, so callers have to look at
    // the expired flag to tell this case apart.
    EXPECT_EQ(retrievals, 0);
    EXPECT_TRUE(outcome.expired);
    EXPECT_EQ(outcome.state, UpdateStateKind::Checking);
    EXPECT_EQ(outcome.updatePageText, "Lifetime of an update system for this release has expired.");
}

TEST_F(GetUpdateInfoTest, ClosingTheWindowDuringTheFetchChangesNothing) {
    exitDuringWait = true;
    const UpdateInfo before = context.Info;
    Check(Document(3));
    EXPECT_EQ(retrievals, 1);
    // The document was good and newer, yet nothing of it is kept: runEnded tells the caller to
    // leave the windows alone, and Info and the path stay as they were.
    EXPECT_TRUE(outcome.runEnded);
    EXPECT_EQ(outcome.state, UpdateStateKind::Checking);
    EXPECT_EQ(context.Info, before);
    EXPECT_TRUE(context.PatchFilePath.empty());
}

TEST_F(GetUpdateInfoTest, TheMirrorListNamesEachLinkWithOneMarkedAtRandom) {
    Check(Document(3, "PatchFileLinks=One;http://one.invalid/\r\n"));
    EXPECT_EQ(outcome.mirrorNames, (std::vector<std::string>{"One"}));
    EXPECT_EQ(outcome.markedMirror, 0);

    std::set<int> marked;
    // The mark is drawn anew on each check. With fair draws among three links, the chance that 60
    // rounds miss one of them is about 3 * (2/3)^60, less than one in ten billion, so the test
    // does not fail by bad luck in practice.
    for (int i = 0; i < 60; ++i) {
        Check(Document(3, "PatchFileLinks=A;http://a/|B;http://b/|C;http://c/\r\n"));
        EXPECT_EQ(outcome.mirrorNames, (std::vector<std::string>{"A", "B", "C"}));
        marked.insert(outcome.markedMirror);
    }
    EXPECT_EQ(marked, (std::set<int>{0, 1, 2}));

    Check(Document(3));
    EXPECT_TRUE(outcome.mirrorNames.empty());
    // Without links there is no valid index, and -1 stands for no mark.
    EXPECT_EQ(outcome.markedMirror, -1);
}

TEST_F(GetUpdateInfoTest, TheDocumentCaptionReplacesBothCaptionTexts) {
    Check("[Game]\r\nVersion=3\r\n[En]\r\nGameCapt=My Game\r\n");
    EXPECT_EQ(context.Texts().NormalAppCaption, "My Game");
    EXPECT_EQ(context.Texts().SetupAppCaption, "My Game");
    EXPECT_EQ(outcome.title, "My Game");
}

TEST_F(GetUpdateInfoTest, SetupModeReadsTheSetupSectionAndUsesTheSetupCaption) {
    context.Config.Mode = RunMode::SETUP;
    context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::SETUP, "", "");
    // There is no [Game] section, so reading the wrong one would find no version and end in Error.
    // The title comes from the setup caption, as the document brings none of its own.
    Check("[Setup]\r\nVersion=1\r\nTorrentFileName=x.torrent\r\n");
    EXPECT_EQ(outcome.state, UpdateStateKind::Available);
    EXPECT_EQ(outcome.title, "Repack update");
}

TEST(MakePatchFilePath, KeepsTheFileInTheUpdatesFolder) {
    const std::filesystem::path dir = "/upd";
    struct Case {
        const char* name;
        std::filesystem::path expected;
    };
    // Backslashes and the drive colon are cut like slashes whatever the host system, so
    // "..\..\evil.exe" and "C:evil.exe" both end as /upd/evil.exe. When the last part is empty,
    // "." or "..", the result is an empty path rather than the folder itself, so it cannot be
    // mistaken for a place to write to.
    const Case cases[] = {
        {"patch.exe", "/upd/patch.exe"},
        {"..\\..\\evil.exe", "/upd/evil.exe"},
        {"C:evil.exe", "/upd/evil.exe"},
        {"a/b/c.exe", "/upd/c.exe"},
        {"", ""},
        {"dir\\", ""},
        {"..", ""},
        {"x/..", ""},
        {".", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakePatchFilePath(dir, c.name), c.expected);
    }
}

}  // namespace
}  // namespace corvane
