/*
 * Checks the findings LintVersionInfo gives for small documents built in memory. Lint runs the
 * linter, turns each finding into its printed line with FormatFinding, and the tests compare the
 * whole list, so an extra, lost, reworded or reordered finding fails. kGame and kSetup are
 * sections without faults, so a case can damage one section or append to it and see only the
 * findings of that change.
 */
#include "updateinfo/version_info_lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Must stay above kGame and kSetup: these globals are built at start-up in the order they are
// defined, and both copy the digest into their text.
const std::string kDigest(64, 'a');
// A [Game] section that offers a complete update, and a [Setup] section that offers one by
// torrent: nothing to say about either.
const std::string kGame =
    "[Game]\nVersion=3\nPatchName=Update_3.exe\nPatchFileSize=100\n"
    "PatchFileSha256=" +
    kDigest + "\nPatchFileLinks=One;https://a.example/u.exe|\"Two x;http://b/u\"\n";
const std::string kSetup =
    "[Setup]\nVersion=3\nTorrentFileName=Update_3.torrent\nPatchFileSha256=" + kDigest +
    "\nTorrentFileLink1=T,https://t.example/u.torrent\n";
// Neither section is complete: [Ru] has no caption and [En] has no GameDesc. Such gaps must give
// no finding.
const std::string kLanguages = "[Ru]\nGameDesc=x\n[En]\nGameCapt=y\nSetupDesc=z\n";

// The findings as the tool prints them, for a file named d.ini.
std::vector<std::string> Lint(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto& finding : LintVersionInfo(text)) {
        // d.ini is only the label at the front of the printed line; no file is opened.
        lines.push_back(FormatFinding("d.ini", finding));
    }
    return lines;
}

TEST(LintVersionInfo, ACompleteDocumentHasNothingToSay) {
    EXPECT_EQ(Lint(kGame + kSetup + kLanguages), std::vector<std::string>{});
    // Mixes a byte-order mark, a comment, CRLF and LF line ends. [game] repeats [Game] because
    // case does not count, and the message quotes the name as the document spells it. The
    // version=9 inside the repeated section gets no finding of its own.
    EXPECT_EQ(Lint("\xEF\xBB\xBF; a comment\r\n" + kGame + "\r\n[game]\r\nversion=9\r\n" + kSetup),
              std::vector<std::string>{"d.ini: [game]: warning: repeated section: only the "
                                       "first [game] is read"});
}

TEST(LintVersionInfo, NamesWhatTheUpdaterWouldMissOrMisread) {
    // Expected whenever a document has [Game] but no [Setup]. With neither section, the single "no
    // [Game] or [Setup]" error stands in its place.
    const std::string noSetup =
        "d.ini: [Setup]: warning: missing: the check in SETUP mode (the repack installer's "
        "check) fails and shows the players the document's raw text";
    struct Case {
        std::string document;
        // In the order the linter gives them, which is not always the document's: Critical comes
        // after PatchFileSize in one document below, but its finding comes first.
        std::vector<std::string> findings;
    };
    const std::vector<Case> cases = {
        {"[Game]\nVerison=3\n",
         {"d.ini: [Game] Verison: error: unknown key, the updater ignores it; did you mean "
          "Version?",
          "d.ini: [Game]: error: no Version: the check in UPDATER and LAUNCHER modes fails and "
          "shows the players the document's raw text",
          noSetup}},
        {kGame + "Critcal=1\nNotes=mine\nPatchName=again\n" + kSetup,
         {"d.ini: [Game] Critcal: error: unknown key, the updater ignores it; did you mean "
          "Critical?",
          "d.ini: [Game] Notes: warning: unknown key, the updater ignores it",
          "d.ini: [Game] PatchName: warning: repeated key: only its first value is read"}},
        {kGame + "[Setup]\nVersion=x\n",
         {"d.ini: [Setup] Version: error: not a number: the check in SETUP mode (the repack "
          "installer's check) fails and shows the players the document's raw text"}},
        {"[Game]\nVersion=-1\n" + kSetup,
         {"d.ini: [Game] Version: error: negative: the check in UPDATER and LAUNCHER modes "
          "fails and shows the players the document's raw text"}},
        {kGame, {noSetup}},
        {"[Ru]\nGameDesc=x\n",
         {"d.ini: error: no [Game] or [Setup] section: the check fails in every mode and "
          "shows the players the document's raw text"}},
        {kGame + kSetup + "[Gmae]\n[Launcher]\nVersion=1\n[Notes]\n[En]\nGameDesk=x\n",
         {"d.ini: [Gmae]: error: unknown section, the updater ignores it; did you mean [Game]?",
          "d.ini: [Launcher]: warning: the updater ignores this section: LAUNCHER mode reads "
          "[Game]",
          "d.ini: [Notes]: warning: unknown section, the updater ignores it",
          "d.ini: [En] GameDesk: error: unknown key, the updater ignores it; did you mean "
          "GameDesc?"}},
        {"[Game]\nVersion=3\nPatchName=u.exe\nPatchFileSize=1,5 GB\nPatchSize=0x10\n"
         "PatchFileSha256=" +
             std::string(63, 'a') +
             "g\nCritical=yes\n"
             "PatchFileLinks=One;https://a/u|Mirror Two;https://b/u\n" +
             kSetup,
         {"d.ini: [Game] Critical: warning: not a number (0 or 1): the updater takes the "
          "default",
          "d.ini: [Game] PatchFileSize: error: not a number: write the size in bytes, under 2 "
          "GiB",
          "d.ini: [Game] PatchFileSha256: error: not 64 hexadecimal digits: the downloaded "
          "update is never run",
          "d.ini: [Game] PatchFileLinks: error: link 2 (\"Mirror\") has no address: write "
          "name;address, and quote an item whose name has blanks"}},
        {"[Game]\nVersion=3\nPatchName=u.exe\nPatchLinks=One;https://a/u\n" + kSetup,
         {"d.ini: [Game]: warning: no PatchFileSha256: the updater does not download the update "
          "(describe-patch prints the line)",
          "d.ini: [Game]: warning: no PatchFileSize above 0: the update page shows no install "
          "button"}},
        // A .torrent is checked like any update file before it is opened.
        {kGame + "[Setup]\nVersion=3\nTorrentFileName=u.torrent\nTorrentFileLink1=T,https://t/u\n",
         {"d.ini: [Setup]: warning: no PatchFileSha256: the updater does not download the "
          "update (describe-patch prints the line)"}},
        {"[Game]\nVersion=3\nPatchName=u.exe\nPatchFileSize=5\nPatchFileSha256=" + kDigest + "\n" +
             kSetup,
         {"d.ini: [Game]: warning: no download links: PatchFileLinks, or PatchFileLink1, 2, ..."}},
        {kGame + "[Setup]\nVersion=3\nTorrentFileLink1=T\nTorrentFileLink3=U,https://u\n"
                 "PatchFileLink2=V,https://v\nTorrentFileLink0=W,https://w\n",
         {"d.ini: [Setup] PatchFileLink2: error: not read in [Setup]: its numbered links are "
          "TorrentFileLink1, TorrentFileLink2, ...",
          "d.ini: [Setup] TorrentFileLink0: warning: not read: the numbered links count from 1 "
          "to 256",
          "d.ini: [Setup] TorrentFileLink1: warning: no address: write name,address[,user agent]; "
          "the link is skipped",
          "d.ini: [Setup] TorrentFileLink3: warning: not read: the numbered links stop where "
          "TorrentFileLink2 is missing"}},
        {kGame + kSetup + "<HTML>\n",
         {"d.ini: error: holds the text <html>: the updater refuses such a document as a web "
          "page"}},
    };
    for (const Case& c : cases) {
        // The cases have no names, so a failure prints the document itself.
        EXPECT_EQ(Lint(c.document), c.findings) << c.document;
    }
}

// The repack's Config.ini entry the integration writes from IntegrateInfo.
TEST(LintVersionInfo, ChecksTheRepacksEntryOfIntegrateInfo) {
    struct Case {
        // Only the value of IntegrateInfo; the loop below puts it into a document.
        std::string entry;
        std::vector<std::string> findings;
    };
    // An entry stands on one line with <br>, in either case, between its lines. Path is compared
    // by file name alone: Updates\Update_3.exe matches the PatchName Update_3.exe of kGame, while
    // {src}\Updates\Update_2.exe does not. An entry without its [Entry #N] header passes. When
    // Path is repeated, the second one (x.exe) is reported as repeated but not compared with
    // PatchName.
    const std::vector<Case> cases = {
        {"[Entry #7]<br>Path=Updates\\Update_3.exe<BR>Params=/VERYSILENT<br>Description=Three", {}},
        {"Path=Update_3.exe", {}},
        {"[Entry #1]<br>Pth=Update_3.exe<br>Params=/S",
         {"d.ini: [Game] IntegrateInfo: error: Pth is no key of a repack's entry; did you mean "
          "Path?",
          "d.ini: [Game] IntegrateInfo: error: no Path=: the repack's installer finds no update "
          "in this entry, and later integrations stop reading Config.ini at it"}},
        {"[Entry #1]<br>Path=Update_3.exe<br>Order=2<br>Path=x.exe<br>just text",
         {"d.ini: [Game] IntegrateInfo: warning: Order is no key of a repack's entry (Path, "
          "Params, Description)",
          "d.ini: [Game] IntegrateInfo: warning: Path is repeated",
          "d.ini: [Game] IntegrateInfo: warning: \"just text\" is no key=value line (write the "
          "lines apart with <br>, the [Entry #N] header first)"}},
        {"[Entry #1]<br>Path={src}\\Updates\\Update_2.exe",
         {"d.ini: [Game] IntegrateInfo: warning: Path names \"Update_2.exe\" but the update is "
          "copied as \"Update_3.exe\" (PatchName)"}},
    };
    for (const Case& c : cases) {
        std::string document = kGame;
        // Has to come before kSetup is added: the line belongs to the last section opened, which
        // is still [Game] here. After kSetup it would land in [Setup], and the findings would no
        // longer name [Game].
        document += "IntegrateInfo=" + c.entry + "\n";
        document += kSetup;
        EXPECT_EQ(Lint(document), c.findings) << c.entry;
    }
}

}  // namespace
}  // namespace corvane
