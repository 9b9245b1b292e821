/*
 * Checks what ParseVersionInfo makes of a document's text: the run mode picks the section to read,
 * [Setup] for SETUP and [Game] for UPDATER and LAUNCHER, and the language picks the section with
 * the caption and description. Tests go through Parse, mostly with tables whose rows each become a
 * small document of their own, so no state passes from one row to the next. A key that is missing
 * or cannot be read leaves the default in its field rather than raising an error. The later tests
 * cover the two ways to list download links, their limits, and very long documents.
 */
#include "updateinfo/version_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "updateinfo/patch_links.h"

namespace corvane {
namespace {

// A call with the text alone reads [Game] and, for the caption and description, [Ru]. Tests of
// [Setup] or [En] have to pass the mode or language themselves.
UpdateInfo Parse(const std::string& text, RunMode mode = RunMode::UPDATER,
                 TUpdaterLanguage language = TUpdaterLanguage::ulRus) {
    return ParseVersionInfo(text, mode, language);
}

TEST(ParseVersionInfo, TextThatIsNoDocumentGivesEveryDefault) {
    const UpdateInfo defaults;
    EXPECT_EQ(defaults.Version, -1);
    EXPECT_TRUE(defaults.AllowLaunchAfterUpdate);
    EXPECT_EQ(defaults.Desc, "<none>");
    EXPECT_FALSE(defaults.Capt.has_value());

    // An empty answer, an error message and a web page: texts a failed download may leave in place
    // of the document.
    for (const std::string text : {"", "Socket Error # 10061\r\nConnection refused.",
                                   "<html><body>404 Not Found</body></html>"}) {
        for (const RunMode mode : {RunMode::UPDATER, RunMode::SETUP, RunMode::LAUNCHER}) {
            const UpdateInfo info = Parse(text, mode);
            EXPECT_EQ(info, defaults) << text;
            EXPECT_TRUE(info.PatchLinks.empty());
            EXPECT_FALSE(info.HasPatchLinks);
        }
    }
}

TEST(ParseVersionInfo, ReadsIntegersAndBooleansWithTheirDefaults) {
    struct Case {
        std::string lines;  // inside [Game]
        std::int32_t version;
        bool critical;
        bool allowLaunch;
    };
    // A number may be decimal, hexadecimal with 0x (0x1F is 1*16+15 = 31) or with $ ($10 is 16),
    // and the whole value must be a number, so 12abc gives the default -1. Negative versions are
    // returned as they are. A flag is true for any integer but 0, hence Critical=2 and
    // Critical=-1; a value that is no integer gives that flag's own default, so "yes" means false
    // for Critical but true for AllowLaunchAfterUpdate.
    const Case cases[] = {
        {"Version=12", 12, false, true},
        {"Version=0x1F", 31, false, true},
        {"Version=$10", 16, false, true},
        {"Version=twelve", -1, false, true},
        {"Version=12abc", -1, false, true},
        {"Version=-3", -3, false, true},
        {"Version=", -1, false, true},
        {"Critical=2", -1, true, true},
        {"Critical=yes", -1, false, true},
        {"Critical=-1", -1, true, true},
        {"AllowLaunchAfterUpdate=yes", -1, false, true},  // no integer: its default, true
        {"AllowLaunchAfterUpdate=0", -1, false, false},
    };
    for (const auto& c : cases) {
        // Each row's line is the only key in the section, so the two fields it does not name must
        // show their defaults.
        const UpdateInfo info = Parse("[Game]\r\n" + c.lines + "\r\n");
        EXPECT_EQ(info.Version, c.version) << c.lines;
        EXPECT_EQ(info.Critical, c.critical) << c.lines;
        EXPECT_EQ(info.AllowLaunchAfterUpdate, c.allowLaunch) << c.lines;
    }
}

TEST(ParseVersionInfo, ReadsEveryFlagOfTheModeSection) {
    // AllowLaunchAfterUpdate is set to 0 because its default is true: with 1 the test would pass
    // even if the key were never read.
    const UpdateInfo info = Parse(
        "[Game]\nVersion=7\nCritical=1\nAllowIgnore=1\nAllowLaunchAfterUpdate=0\n"
        "AllowRecheckAfterUpdate=1\nForceUpdate=1\nTorrentAvailable=1\n");
    EXPECT_EQ(info.Version, 7);
    EXPECT_TRUE(info.Critical);
    EXPECT_TRUE(info.AllowIgnore);
    EXPECT_FALSE(info.AllowLaunchAfterUpdate);
    EXPECT_TRUE(info.AllowRecheckAfterUpdate);
    EXPECT_TRUE(info.ForceUpdate);
    EXPECT_TRUE(info.TorrentAvailable);
}

TEST(ParseVersionInfo, FollowsTheDialectOfTheDocument) {
    struct Case {
        const char* what;
        std::string text;
        std::int32_t version;
    };
    // Where a key or section is repeated, the first one counts. In the last but two case the first
    // [Game] has no Version, and the reader does not go on to the second, so the result is -1 and
    // not 5. The comment row puts ;Version=4 before the real key, so reading it as a key would
    // give 4.
    const Case cases[] = {
        {"byte-order mark before the first header", "\xEF\xBB\xBF[Game]\r\nVersion=5\r\n", 5},
        {"lower case names, blanks around =", "[game]\n  version =  5  \n", 5},
        {"header with blanks inside the brackets", "[ Game ]\nVersion=5\n", 5},
        {"lone CR line ends", "[Game]\rVersion=5\r", 5},
        {"comment line", "[Game]\n;Version=4\nVersion=5\n", 5},
        {"line without =", "[Game]\nnonsense\nVersion=5\n", 5},
        {"first key wins", "[Game]\nVersion=5\nVersion=6\n", 5},
        {"second mode section never seen", "[Game]\nCritical=1\n[Game]\nVersion=5\n", -1},
        {"keys before any section", "Version=5\n[Game]\n", -1},
        {"other section only", "[Setup]\nVersion=5\n", -1},
    };
    for (const auto& c : cases) {
        // Parse runs in UPDATER mode here, which is why a Version under [Setup] alone counts as
        // missing.
        EXPECT_EQ(Parse(c.text).Version, c.version) << c.what;
    }
}

TEST(ParseVersionInfo, TakesValuesExactlyAsWrittenAndWhole) {
    // Far longer than the 255 bytes that link texts are cut to; this value must come back whole.
    const std::string longInfo(5000, 'i');
    const UpdateInfo info = Parse(
        "[Game]\nPatchName=\"Update 5.exe\"\n"
        "PatchFileCmdLine=/DIR=\"C:\\Games\\Sample Game\" /SILENT\n"
        "IntegrateInfo=" +
        longInfo + "\n");
    // Quotes are part of the value here, unlike in link lists, where they group an item and are
    // dropped.
    EXPECT_EQ(info.PatchName, "\"Update 5.exe\"");
    EXPECT_EQ(info.PatchCmdLine, "/DIR=\"C:\\Games\\Sample Game\" /SILENT");
    EXPECT_EQ(info.IntegrateInfo, longInfo);
}

TEST(ParseVersionInfo, FallsBackToTheOlderKeysOnlyWhenTheNewerOnesGiveNothing) {
    struct Case {
        const char* what;
        RunMode mode;
        std::string lines;
        std::string patchName;
        std::string cmdLine;
        std::int32_t size;
    };
    // The older key is used when the newer one is missing, empty or, for a size, reads as 0. A
    // malformed size counts as 0, so PatchFileSize=big gives way to PatchSize=7. The test is for 0
    // and not for "above 0": -5 stays although PatchSize holds 1234.
    const Case cases[] = {
        {"newer keys", RunMode::UPDATER,
         "PatchName=a.exe\nPatchFileCmdLine=/S\nPatchCmdLine=/OLD\nPatchFileSize=10\nPatchSize=20",
         "a.exe", "/S", 10},
        {"older keys", RunMode::UPDATER, "PatchCmdLine=/OLD\nPatchSize=20", "", "/OLD", 20},
        {"size 0 falls back", RunMode::UPDATER, "PatchFileSize=0\nPatchSize=1234", "", "", 1234},
        {"negative size is kept", RunMode::UPDATER, "PatchFileSize=-5\nPatchSize=1234", "", "", -5},
        {"malformed size falls back", RunMode::UPDATER, "PatchFileSize=big\nPatchSize=7", "", "",
         7},
        {"empty command line falls back", RunMode::UPDATER, "PatchFileCmdLine=\nPatchCmdLine=/X",
         "", "/X", 0},
        {"setup reads the torrent name", RunMode::SETUP,
         "TorrentFileName=u.torrent\nPatchName=u.exe", "u.torrent", "", 0},
        {"setup falls back to PatchName", RunMode::SETUP, "TorrentFileName=\nPatchName=u.exe",
         "u.exe", "", 0},
        {"updater ignores the torrent name", RunMode::UPDATER, "TorrentFileName=u.torrent", "", "",
         0},
    };
    for (const auto& c : cases) {
        // The section has to match the mode, or the SETUP rows would find no keys at all.
        const std::string section = c.mode == RunMode::SETUP ? "[Setup]\n" : "[Game]\n";
        const UpdateInfo info = Parse(section + c.lines + "\n", c.mode);
        EXPECT_EQ(info.PatchName, c.patchName) << c.what;
        EXPECT_EQ(info.PatchCmdLine, c.cmdLine) << c.what;
        EXPECT_EQ(info.PatchSize, c.size) << c.what;
    }
}

TEST(ParseVersionInfo, MarksTorrentsByTheExtensionOfThePatchName) {
    struct Case {
        std::string name;
        bool torrent;
    };
    const Case cases[] = {
        {"update.torrent", true},      {"Update.Torrent", true},
        {"dir\\update.TORRENT", true}, {"update.torrent.exe", false},
        {"update.exe", false},         {"torrent", false},
        {"a.torrent\\update", false},  // the full stop belongs to a folder
        {"d:u.Torrent", true},         {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse("[Game]\nPatchName=" + c.name + "\n").PatchIsTorrent, c.torrent) << c.name;
    }
}

TEST(ParseVersionInfo, ReadsTheSingleKeyLinkForm) {
    struct Case {
        const char* what;
        std::string lines;
        TPatchLinks links;
    };
    const Case cases[] = {
        {"two items",
         "PatchFileLinks=A;http://a/u.exe|B;http://b/u.exe",
         {MakeLink("A", "http://a/u.exe"), MakeLink("B", "http://b/u.exe")}},
        {"older key", "PatchLinks=A;http://a/u.exe", {MakeLink("A", "http://a/u.exe")}},
        {"newer key wins", "PatchFileLinks=New;n\nPatchLinks=Old;o", {MakeLink("New", "n")}},
        {"trailing bar", "PatchFileLinks=A;a|", {MakeLink("A", "a"), MakeLink("", "")}},
        {"unquoted blank splits",
         "PatchFileLinks=Main Mirror;http://m",
         {MakeLink("Main", ""), MakeLink("Mirror", "http://m")}},
        {"quoted item kept",
         "PatchFileLinks=\"Main Mirror;http://m\"",
         {MakeLink("Main Mirror", "http://m")}},
        {"numbered keys unread beside it",
         "PatchFileLinks=A;a\nPatchFileLink1=B,b",
         {MakeLink("A", "a")}},
    };
    for (const auto& c : cases) {
        const UpdateInfo info = Parse("[Game]\n" + c.lines + "\n");
        EXPECT_EQ(info.PatchLinks, c.links) << c.what;
        EXPECT_TRUE(info.HasPatchLinks) << c.what;
    }
}

TEST(ParseVersionInfo, ReadsTheNumberedLinkForm) {
    struct Case {
        const char* what;
        std::string lines;
        TPatchLinks links;
    };
    // Reading counts up from 1 and stops at the first missing key. A key that is present but has
    // no address is only skipped, so link 2 is still read after PatchFileLink1=A. The value splits
    // at commas and at blanks outside quotes, and a user agent is taken only from exactly three
    // items: A,a,Mozilla/5.0 (X11) gives four, so the name and address remain and the agent is
    // dropped.
    const Case cases[] = {
        {"name and address", "PatchFileLink1=A,http://a", {MakeLink("A", "http://a")}},
        {"stops at the first gap", "PatchFileLink1=A,a\nPatchFileLink3=C,c", {MakeLink("A", "a")}},
        {"starts at 1", "PatchFileLink2=B,b", {}},
        {"name only is skipped, next still read",
         "PatchFileLink1=A\nPatchFileLink2=B,b",
         {MakeLink("B", "b")}},
        {"empty value is skipped", "PatchFileLink1=\nPatchFileLink2=B,b", {MakeLink("B", "b")}},
        {"one-word user agent", "PatchFileLink1=A,a,Wget/1.21", {MakeLink("A", "a", "Wget/1.21")}},
        {"quoted user agent",
         "PatchFileLink1=A,a,\"Mozilla/5.0 (X11; Linux)\"",
         {MakeLink("A", "a", "Mozilla/5.0 (X11; Linux)")}},
        {"unquoted blanks: more than three items",
         "PatchFileLink1=A,a,Mozilla/5.0 (X11)",
         {MakeLink("A", "a")}},
        {"blank after comma", "PatchFileLink1=A, a", {MakeLink("A", "a")}},
        {"empty single-key text reads the numbered form",
         "PatchFileLinks=\nPatchFileLink1=A,a",
         {MakeLink("A", "a")}},
        {"torrent prefix is for setup only", "TorrentFileLink1=T,t", {}},
    };
    for (const auto& c : cases) {
        const UpdateInfo info = Parse("[Game]\n" + c.lines + "\n");
        EXPECT_EQ(info.PatchLinks, c.links) << c.what;
        // The flag follows the links really taken: it stays false when numbered keys exist but
        // none is read, as with PatchFileLink2 alone.
        EXPECT_EQ(info.HasPatchLinks, !c.links.empty()) << c.what;
    }

    const UpdateInfo setup = Parse(
        "[Setup]\nTorrentFileLink1=T,http://t/u.torrent\nPatchFileLink1=P,p\n", RunMode::SETUP);
    // Comparing with a one-link list also shows that PatchFileLink1 is not read in SETUP mode.
    EXPECT_EQ(setup.PatchLinks, TPatchLinks{MakeLink("T", "http://t/u.torrent")});
}

TEST(ParseVersionInfo, CutsLongLinkTextsTo255Bytes) {
    const std::string name(300, 'n');
    const UpdateInfo single = Parse("[Game]\nPatchFileLinks=" + name + ";http://a\n");
    // An assertion that ends the test, since the next line indexes the first link.
    ASSERT_EQ(single.PatchLinks.size(), 1U);
    EXPECT_EQ(single.PatchLinks[0].MirrorName, std::string(255, 'n'));

    // The numbered form cuts as well: 400 bytes of user agent become 255.
    const UpdateInfo numbered =
        Parse("[Game]\nPatchFileLink1=A,http://a," + std::string(400, 'u') + "\n");
    ASSERT_EQ(numbered.PatchLinks.size(), 1U);
    EXPECT_EQ(numbered.PatchLinks[0].UserAgent, std::string(255, 'u'));
}

// A document from a mirror could list millions of links; the first ones are all it gives.
TEST(ParseVersionInfo, TakesNoMoreLinksThanTheCap) {
    std::string single = "[Game]\nPatchFileLinks=";
    std::string numbered = "[Game]\n";
    // 300 links are more than the cap of 256, in both forms. The single-key text also ends in a
    // bar, which would add an empty link at the end if the cap did not stop the reading first.
    for (int i = 1; i <= 300; ++i) {
        const std::string n = std::to_string(i);
        single.append("M").append(n).append(";http://m").append(n).append("/|");
        numbered.append("PatchFileLink").append(n).append("=M").append(n);
        numbered.append(",http://m").append(n).append("/\n");
    }
    for (const std::string& document : {single, numbered}) {
        const UpdateInfo info = Parse(document);
        ASSERT_EQ(info.PatchLinks.size(), kMaxPatchLinks);
        EXPECT_EQ(info.PatchLinks.front(), MakeLink("M1", "http://m1/"));
        // M256 in last place shows that the links beyond the cap are dropped from the end, in
        // document order.
        EXPECT_EQ(info.PatchLinks.back(), MakeLink("M256", "http://m256/"));
        EXPECT_TRUE(info.HasPatchLinks);
    }
}

// The reading keeps only the keys it asks for; around and between any number of other
// sections and keys it finds them as before.
TEST(ParseVersionInfo, ReadsItsKeysAmongManyOtherSectionsAndKeys) {
    std::string document = "\xEF\xBB\xBF[Game]\r\nVersion=7\r\n";
    // Each round adds a section nobody asks for and a repeated [game] whose version=1 must not
    // replace the 7 read at the top.
    for (int i = 0; i < 20000; ++i) {
        document += "\r\n[Other" + std::to_string(i) + "]\r\nKey" + std::to_string(i) +
                    "=v\r\n[game]\r\nversion=1\r\n";
    }
    // [En] appears here for the first time, after 40000 other sections, and must still be found.
    // The [Game] after it is one more repeat, so its PatchName is lost.
    document += "[En]\nGameDesc=found\n[Game]\nPatchName=late.exe\n";
    const UpdateInfo info = Parse(document, RunMode::UPDATER, TUpdaterLanguage::ulEng);
    EXPECT_EQ(info.Version, 7);
    EXPECT_EQ(info.Desc, "found");
    EXPECT_EQ(info.PatchName, "");  // a repeated section is never searched
}

TEST(ParseVersionInfo, ReadsIntegrationKeysAndTheDigest) {
    // The value of IntegrateInfo holds brackets and a second equals sign: the line is split at the
    // first one only, and the bracket does not open a section because it does not start the line.
    const UpdateInfo full = Parse(
        "[Game]\nIntegrateInfo=[Entry #2]<br>Path=u.exe\nIntegratePrevFiles=a.exe|b.exe\n"
        "IntegrateReqPrevFiles=r.exe\nPatchFileSha256=ab12\n");
    EXPECT_EQ(full.IntegrateInfo, "[Entry #2]<br>Path=u.exe");
    EXPECT_EQ(full.IntegratePrevFiles, "a.exe|b.exe");
    EXPECT_EQ(full.IntegrateReqPrevFiles, "r.exe");
    EXPECT_TRUE(full.HasIntegrateInfo);
    EXPECT_TRUE(full.HasIntegratePrevFiles);
    EXPECT_TRUE(full.HasIntegrateReqPrevFiles);
    // The digest is returned as written; four digits are not refused at this point.
    EXPECT_EQ(full.PatchFileSha256, "ab12");

    const UpdateInfo partial = Parse("[Game]\nIntegrateInfo=\nIntegratePrevFiles=a.exe\n");
    // The key is present but empty, which counts as not given.
    EXPECT_FALSE(partial.HasIntegrateInfo);
    EXPECT_TRUE(partial.HasIntegratePrevFiles);
    EXPECT_FALSE(partial.HasIntegrateReqPrevFiles);
    EXPECT_EQ(partial.PatchFileSha256, "");

    // Each mode reads its own section.
    const std::string both = "[Game]\nPatchFileSha256=game\n[Setup]\nPatchFileSha256=setup\n";
    EXPECT_EQ(Parse(both, RunMode::SETUP).PatchFileSha256, "setup");
    EXPECT_EQ(Parse(both, RunMode::LAUNCHER).PatchFileSha256, "game");
}

TEST(ParseVersionInfo, ReadsCaptionAndDescriptionOfTheLanguageAndMode) {
    // There is no [Setup] section, yet SetupCapt is expected below: the texts come from the
    // language section, whatever mode sections exist. [Ru] lacks SetupDesc and the GameCapt of
    // [En] is empty, to tell an absent text from an empty one.
    const std::string document =
        "[Game]\nVersion=3\n"
        "[Ru]\nGameCapt=Игра\nGameDesc=Описание<br>обновления\nSetupCapt=Установка\n"
        "[En]\nGameCapt=\nGameDesc=Update<br><link=https://example.com>news</link>\n";
    struct Case {
        const char* what;
        RunMode mode;
        TUpdaterLanguage language;
        // No value means the key is absent; an empty string means it is there with nothing after
        // the equals sign.
        std::optional<std::string> capt;
        std::string desc;
    };
    const Case cases[] = {
        {"russian game texts", RunMode::UPDATER, TUpdaterLanguage::ulRus, "Игра",
         "Описание<br>обновления"},
        {"launcher reads the game texts", RunMode::LAUNCHER, TUpdaterLanguage::ulRus, "Игра",
         "Описание<br>обновления"},
        {"empty caption is present", RunMode::UPDATER, TUpdaterLanguage::ulEng, "",
         "Update<br><link=https://example.com>news</link>"},
        {"setup caption, no setup description", RunMode::SETUP, TUpdaterLanguage::ulRus,
         "Установка", "<none>"},
        {"setup texts absent", RunMode::SETUP, TUpdaterLanguage::ulEng, std::nullopt, "<none>"},
    };
    for (const auto& c : cases) {
        const UpdateInfo info = Parse(document, c.mode, c.language);
        EXPECT_EQ(info.Capt, c.capt) << c.what;
        EXPECT_EQ(info.Desc, c.desc) << c.what;
    }

    // A missing language section does not fall back to another language: the Russian caption is
    // not used for ulEng.
    const UpdateInfo noEnglish = Parse("[Game]\nVersion=3\n[Ru]\nGameCapt=Игра\n", RunMode::UPDATER,
                                       TUpdaterLanguage::ulEng);
    EXPECT_FALSE(noEnglish.Capt.has_value());
    EXPECT_EQ(noEnglish.Desc, "<none>");
}

}  // namespace
}  // namespace corvane
