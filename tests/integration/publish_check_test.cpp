// The publisher's commands for parser packages, patch descriptions and the whole check, run
// as the built tool against loopback mirrors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/loopback_mirror.h"
#include "support/temp_dir.h"
#include "updateinfo/file_sha256.h"
#include "updateinfo/zip_package_writer.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadBytes;
using testing::WriteBytes;
using ToolRun = testing::CapturedRun;
using testing::MirrorReply;

// The build has to define this macro as the path of the tool; without it the file does not
// compile.
const fs::path kTool = CORVANE_PUBLISH_TOOL;
constexpr const char* kGuid = "{11111111-2222-3333-4444-555555555555}";
// The tool asks a mirror for the GUID without its braces plus ".zip", so this name must match
// kGuid.
const std::string kPackage = "11111111-2222-3333-4444-555555555555.zip";
// Written to Parser.pas byte for byte, so its digest can be compared with the ParserCodeSha256
// that a check reports.
const std::string kCode = "program Parser;\nbegin\nend.\n";

// The text without the line break a key file ends with.
std::string Trim(std::string text) {
    // The empty test comes first, since back() on an empty string is undefined. Breaks are taken
    // off the end only, however many there are: "abc\r\n" becomes "abc", and a break inside the
    // text stays.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

class PublishCheckTest : public ::testing::Test {
  protected:
    // The order matters: the keys must exist before Pack signs with them, and both packages before
    // Publish reads them. EXPECT is used because a GoogleTest ASSERT can't return from a
    // constructor.
    PublishCheckTest() {
        EXPECT_EQ(Run({"keygen", "--out", Path("keys")}).exitCode, 0);
        // The expectations below rest on these values: version 4, the mirror name "One", the
        // description "Four", and a patch name with a leading "..\" that must not lead out of the
        // updates folder.
        WriteBytes(dir / "v0.ini",
                   "[Game]\r\nVersion=4\r\nPatchName=..\\patch4.exe\r\n"
                   "PatchFileLinks=One;http://one.invalid/\r\n[En]\r\nGameDesc=Four\r\n");
        WriteBytes(dir / "Parser.pas", kCode);
        Pack(kGuid, "");
        Publish("/good/", ReadBytes(dir / "info.zip"), ReadBytes(dir / "Parser.zip"));
    }

    // Packs v0.ini for the game guid into info<suffix>.zip and Parser.pas, which names no
    // game, into Parser<suffix>.zip.
    void Pack(const std::string& guid, const std::string& suffix) const {
        const ToolRun info =
            Run({"pack-info", "--guid", guid, "--key", Path("keys/publisher.key"), "--out",
                 Path("info" + suffix + ".zip"), "--allow-unverified", Path("v0.ini")});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        const ToolRun parser = Run({"pack-parser", "--key", Path("keys/publisher.key"), "--in",
                                    Path("Parser.pas"), "--out", Path("Parser" + suffix + ".zip")});
        EXPECT_EQ(parser.exitCode, 0) << parser.err;
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // The names are appended as they are, so the folder must begin and end with "/". The first
    // package is served under kPackage whatever GUID it was packed for, which lets a test offer a
    // document under the wrong game's name.
    void Publish(const std::string& folder, const std::string& info, const std::string& parser) {
        mirror.Serve(folder + kPackage, MirrorReply(200, info));
        mirror.Serve(folder + "Parser.zip", MirrorReply(200, parser));
    }

    ToolRun Run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {kTool.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return testing::RunCapturing(argv, dir.Path());
    }

    // Expects exit code 0 also when the check finds an error: the tool then reports it as
    // "UpdateState" in its JSON, and the tests for such cases go through here as well. The start
    // index of 0 makes the mirrors be tried in the order given. Output that is no JSON makes parse
    // throw, which fails the test.
    json Check(std::vector<std::string> args, const std::string& guid = kGuid) const {
        std::vector<std::string> full = {
            "check",         "--guid",        guid, "--lang", "en", "--updates-dir",
            Path("updates"), "--start-index", "0"};
        full.insert(full.end(), args.begin(), args.end());
        // The built-in reserve list lies under ".invalid": a test never looks up a name.
        if (std::find(args.begin(), args.end(), "--reserve-url") == args.end()) {
            full.insert(full.end(), {"--reserve-url", mirror.Url("/no-reserve.txt")});
        }
        const ToolRun run = Run(full);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        lastErr = run.err;
        return json::parse(run.out);
    }

    // A usage error means exit code 2, nothing on stdout, so that a script reading the JSON gets
    // no half result, and a single line on stderr.
    void ExpectUsageError(const std::vector<std::string>& args) const {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // Needed before the next check: for an empty text size() - 1 wraps round to npos, which is
        // also what find returns, and the comparison would pass.
        EXPECT_FALSE(run.err.empty());
        // The first line break must be the last character, which allows one line only. For "bad\n"
        // the size is 4 and the break is found at 3; "a\nb\n" has its first break at 1, not 3, and
        // fails.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }

    testing::TempDir dir;
    testing::LoopbackMirror mirror;
    // What the last Check wrote to stderr.
    mutable std::string lastErr;
};

TEST_F(PublishCheckTest, PackagesOfTheToolPassTheWholeCheck) {
    const json result =
        Check({"--mirror", mirror.Url("/good/"), "--key", Path("keys/publisher.pub")});
    EXPECT_EQ(result["UpdateState"], "Available");
    EXPECT_EQ(result["UpdateInfo"]["Version"], 4);
    EXPECT_EQ(result["UpdateInfo"]["Desc"], "Four");
    // The document names "..\patch4.exe", yet the path ends directly in the updates folder: the
    // folder part of the name is dropped.
    EXPECT_EQ(result["PatchFilePath"], (dir / "updates" / "patch4.exe").string());
    EXPECT_EQ(result["ErrorPageText"], "");
    EXPECT_EQ(result["ParserCodeSha256"], Sha256Hex(kCode));
    ASSERT_EQ(result["Attempts"].size(), 1u);
    EXPECT_EQ(result["Attempts"][0]["Url"], mirror.Url("/good/") + kPackage);
    EXPECT_EQ(result["Attempts"][0]["Outcome"], "ok");
    // The mirror from the command line has served the check, so no reserve list is reported.
    // AttemptsAndTheReserveListAreReportedInOrder covers the other outcome.
    EXPECT_TRUE(result["ReserveList"].is_null());
    EXPECT_TRUE(result["ResultText"].get<std::string>().find("Version=4") != std::string::npos);
    // What the windows would show: the update page, the title, the options page's mirrors.
    EXPECT_EQ(result["UpdatePageText"], "Four");
    EXPECT_EQ(result["Title"], "Game Updater");
    EXPECT_EQ(result["MirrorNames"], json::array({"One"}));
    EXPECT_EQ(result["MarkedMirror"], 0);

    // The list is given with a blank after the comma, which must be accepted. It holds 4, the
    // version of the document, so the update counts as ignored.
    const json ignored = Check({"--mirror", mirror.Url("/good/"), "--key",
                                Path("keys/publisher.pub"), "--ignored", "3, 4"});
    EXPECT_EQ(ignored["UpdateState"], "NoUpdate");
    // An installed version equal to the offered one is no update; there is then no patch path
    // either, and the field is null, not an empty text.
    const json installed = Check(
        {"--mirror", mirror.Url("/good/"), "--key", Path("keys/publisher.pub"), "--game-ver", "4"});
    EXPECT_EQ(installed["UpdateState"], "NoUpdate");
    EXPECT_TRUE(installed["PatchFilePath"].is_null());
}

TEST_F(PublishCheckTest, AnUntrustedKeyIsRefused) {
    // A second key pair, while the packages on the mirror stay signed with the first. The check
    // gets the public half of the wrong pair, so the package is intact and still has to be
    // refused.
    ASSERT_EQ(Run({"keygen", "--out", Path("other")}).exitCode, 0);
    const json result =
        Check({"--mirror", mirror.Url("/good/"), "--key", Path("other/publisher.pub")});
    EXPECT_EQ(result["UpdateState"], "Error");
    EXPECT_EQ(result["ResultText"], "The file containing the version information is damaged.");
    EXPECT_NE(result["ErrorPageText"].get<std::string>().find("damaged"), std::string::npos);
    // After an error the window fields keep their empty forms: no text, an empty list and -1 for
    // the marked mirror, since 0 would mean the first one.
    EXPECT_EQ(result["UpdatePageText"], "");
    EXPECT_EQ(result["MirrorNames"], json::array());
    EXPECT_EQ(result["MarkedMirror"], -1);
    EXPECT_TRUE(result["ParserCodeSha256"].is_null());
    // The error page's words, as plain text on one line.
    EXPECT_NE(lastErr.find("Unable to get information about update. /  / Error: The file "
                           "containing the version information is damaged. /  / Please try "
                           "again later.\n"),
              std::string::npos)
        << lastErr;
    // The publisher learns why, and which keys the check trusted.
    const std::string problem = result["Attempts"][0]["SignatureProblem"];
    EXPECT_TRUE(problem.starts_with("untrusted or changed: v0.ini.sig")) << problem;
    // The message quotes the key inside a longer text, while the file ends with a line break, so
    // the key has to be trimmed before the search.
    EXPECT_NE(problem.find(Trim(ReadBytes(dir / "other" / "publisher.pub"))), std::string::npos)
        << problem;

    // Without any trusted key (the default build trusts none) nothing passes either.
    const json keyless = Check({"--mirror", mirror.Url("/good/")});
    EXPECT_EQ(keyless["UpdateState"], "Error");
    EXPECT_NE(keyless["Attempts"][0]["SignatureProblem"].get<std::string>().find(
                  "trusts no publisher key"),
              std::string::npos);
}

// A package whose signature entry is missing or holds no signature: the player reads that the
// file is damaged, the publisher which entry is wrong and how.
TEST_F(PublishCheckTest, TheSignatureProblemIsNamed) {
    const std::string document = "[Game]\r\nVersion=4\r\n";
    // The signature of an entry lies beside it under the entry's name with ".sig" added. One case
    // lacks that entry, the other has it with text that can't be decoded to a signature.
    const struct {
        const char* folder;
        std::vector<ZipPackageEntry> entries;
        const char* problem;
    } cases[] = {
        {"/unsigned/", {{"v0.ini", document}}, "missing: the package has no v0.ini.sig entry"},
        {"/garbled/",
         {{"v0.ini", document}, {"v0.ini.sig", "not a signature"}},
         "damaged: v0.ini.sig is not the base64 text of a 64-byte signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string error;
        // Written with the package writer directly, because the tool's pack-info signs what it
        // packs. Each round overwrites bad.zip, and Publish serves a copy of its bytes together
        // with the good parser package, so only the document's package can be at fault.
        ASSERT_TRUE(WriteZipPackage(dir / "bad.zip", c.entries, error)) << error;
        Publish(c.folder, ReadBytes(dir / "bad.zip"), ReadBytes(dir / "Parser.zip"));
        const json result =
            Check({"--mirror", mirror.Url(c.folder), "--key", Path("keys/publisher.pub")});
        EXPECT_EQ(result["ResultText"], "The file containing the version information is damaged.");
        EXPECT_EQ(result["Attempts"][0]["SignatureProblem"], c.problem);
    }
    // A good package has none, and the mirror's closing "/" may be left out.
    std::string good = mirror.Url("/good/");
    // Turns ".../good/" into ".../good". The check has to put the separator back before it appends
    // the package name.
    good.pop_back();
    const json result = Check({"--mirror", good, "--key", Path("keys/publisher.pub")});
    EXPECT_EQ(result["UpdateState"], "Available");
    EXPECT_TRUE(result["Attempts"][0]["SignatureProblem"].is_null());
}

TEST_F(PublishCheckTest, OptionsThatTakeNumbersRefuseWords) {
    // "3,x" shows that the entries after the first are checked too, and "1s" that a number
    // followed by other characters is refused rather than cut to 1. A negative time-out is refused
    // as well.
    for (const auto& [option, value] :
         std::vector<std::pair<std::string, std::string>>{{"--ignored", "seven"},
                                                          {"--ignored", "3,x"},
                                                          {"--game-ver", "x"},
                                                          {"--timeout-ms", "-1"},
                                                          {"--timeout-ms", "1s"},
                                                          {"--start-index", "first"}}) {
        SCOPED_TRACE(option + " " + value);
        // The GUID and the mirror are valid, which leaves the option under test as the reason for
        // the refusal.
        ExpectUsageError(
            {"check", "--guid", kGuid, "--mirror", mirror.Url("/good/"), option, value});
    }
}

// Another game's document by the same publisher beside this game's parser does not pass as
// this game's; the parser packed with that other game's document names no game and serves
// this one as well.
TEST_F(PublishCheckTest, AnotherGamesDocumentIsRefusedItsParserServesEveryGame) {
    // This GUID differs from kGuid in its last digit only, 6 in place of 5.
    Pack("{11111111-2222-3333-4444-555555555556}", "-other");
    // The other game's document is served under this game's file name and is signed with the
    // trusted key. The refusal must therefore come from the game named in the signed content, not
    // from the name or the key.
    Publish("/other-info/", ReadBytes(dir / "info-other.zip"), ReadBytes(dir / "Parser.zip"));
    Publish("/other-parser/", ReadBytes(dir / "info.zip"), ReadBytes(dir / "Parser-other.zip"));
    const json refused =
        Check({"--mirror", mirror.Url("/other-info/"), "--key", Path("keys/publisher.pub")});
    EXPECT_EQ(refused["UpdateState"], "Error");
    EXPECT_EQ(refused["ResultText"], "The file containing the version information is damaged.");
    EXPECT_TRUE(refused["ParserCodeSha256"].is_null());
    EXPECT_EQ(Check({"--mirror", mirror.Url("/other-parser/"), "--key",
                     Path("keys/publisher.pub")})["UpdateState"],
              "Available");
    // The GUID's letter case does not matter.
    Pack("{0a1b2c3d-0000-4000-8000-00000000abcd}", "-lower");
    // Packed for the lower-case GUID but requested in upper case. It is served directly, as
    // Publish would use the name made from kGuid.
    mirror.Serve("/lower/0A1B2C3D-0000-4000-8000-00000000ABCD.zip",
                 MirrorReply(200, ReadBytes(dir / "info-lower.zip")));
    mirror.Serve("/lower/Parser.zip", MirrorReply(200, ReadBytes(dir / "Parser-lower.zip")));
    EXPECT_EQ(Check({"--mirror", mirror.Url("/lower/"), "--key", Path("keys/publisher.pub")},
                    "{0A1B2C3D-0000-4000-8000-00000000ABCD}")["UpdateState"],
              "Available");
}

TEST_F(PublishCheckTest, AttemptsAndTheReserveListAreReportedInOrder) {
    // The list's one line ends with "\r\n", which must not become part of the mirror address.
    mirror.Serve("/reserve.txt", MirrorReply(200, mirror.Url("/good/") + "\r\n", "text/plain"));
    const json result =
        Check({"--mirror", mirror.Url("/missing/"), "--mirror", mirror.Url("/gone/"),
               "--reserve-url", mirror.Url("/reserve.txt"), "--key", Path("keys/publisher.pub")});
    EXPECT_EQ(result["UpdateState"], "Available");
    // Neither /missing/ nor /gone/ is served, so both fail and the check moves on: attempts 0 and
    // 1 are the mirrors in the order given, attempt 2 is the one from the reserve list.
    ASSERT_EQ(result["Attempts"].size(), 3u);
    EXPECT_NE(result["Attempts"][0]["Outcome"].get<std::string>().find("404"), std::string::npos);
    EXPECT_EQ(result["Attempts"][1]["Url"], mirror.Url("/gone/") + kPackage);
    EXPECT_EQ(result["Attempts"][2]["Outcome"], "ok");
    EXPECT_EQ(result["ReserveList"]["Url"], mirror.Url("/reserve.txt"));
    EXPECT_EQ(result["ReserveList"]["Outcome"], "ok");
}

TEST_F(PublishCheckTest, TimeOutsRepeatTheFirstSourceTwice) {
    testing::FaultyPeer silent(testing::FaultyPeer::Kind::Silent);
    const json result = Check({"--mirror", silent.BaseUrl(), "--mirror", mirror.Url("/good/"),
                               "--timeout-ms", "1000", "--key", Path("keys/publisher.pub")});
    EXPECT_EQ(result["UpdateState"], "Available");
    // One first try and two repeats at the silent peer make three, and the good mirror is the
    // fourth. With a time-out of 1000 ms the test spends about three seconds waiting.
    ASSERT_EQ(result["Attempts"].size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(result["Attempts"][i]["Url"], silent.BaseUrl() + kPackage);
    }
}

TEST_F(PublishCheckTest, AStoppingErrorEndsTheCheckWithItsText) {
    mirror.Serve("/broken/" + kPackage, MirrorReply(503, "busy", "text/plain"));
    const json result = Check({"--mirror", mirror.Url("/broken/"), "--mirror", mirror.Url("/good/"),
                               "--key", Path("keys/publisher.pub")});
    EXPECT_EQ(result["UpdateState"], "Error");
    // A 503 ends the check at once, so the good mirror behind it isn't asked. Compare the 404
    // above, after which the next mirror is tried, and the time-out, which is repeated first.
    EXPECT_EQ(result["Attempts"].size(), 1u);
    EXPECT_NE(result["ResultText"].get<std::string>().find("503"), std::string::npos);
}

TEST_F(PublishCheckTest, DescribePatchPrintsSizeAndDigest) {
    const std::string patch(100000, 'p');
    WriteBytes(dir / "patch.exe", patch);
    const ToolRun run = Run({"describe-patch", "--file", Path("patch.exe")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared as a whole, since the two lines have the form of document entries: Name=Value, with
    // a plain "\n" at the end of each.
    EXPECT_EQ(run.out, "PatchFileSize=100000\nPatchFileSha256=" + Sha256Hex(patch) + "\n");

    { std::ofstream(dir / "huge.bin", std::ios::binary); }
    // 2 GiB is 2147483648 bytes, which is refused. The ull suffix keeps the product out of int,
    // where it would overflow. The block above closes the stream before the file is resized.
    fs::resize_file(dir / "huge.bin", 2ull * 1024 * 1024 * 1024);  // sparse
    ExpectUsageError({"describe-patch", "--file", Path("huge.bin")});
    ExpectUsageError({"describe-patch", "--file", Path("missing.exe")});
    ExpectUsageError({"describe-patch"});
}

TEST_F(PublishCheckTest, PackParserRefusesCodeThatDoesNotCompile) {
    // The unknown call stands in the second line, which the message must name. Code that does not
    // compile gives exit code 1, unlike the 2 for wrong arguments.
    WriteBytes(dir / "Broken.pas", "begin\n  DirectUrl := Http.Fetch('x');\nend.\n");
    const ToolRun run = Run({"pack-parser", "--key", Path("keys/publisher.key"), "--in",
                             Path("Broken.pas"), "--out", Path("p.zip")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Broken.pas:2: "), std::string::npos) << run.err;
    // A refused script must leave no package behind that could be published by mistake.
    EXPECT_FALSE(fs::exists(dir / "p.zip"));
}

// The script stage once against a small site: a page that names the file and sets a cookie.
TEST_F(PublishCheckTest, RunParserPrintsTheStageOutcome) {
    testing::LoopbackHttpServer site;
    // The page repeats the client's User-Agent as the text of the link, which lets the script show
    // what was sent. BaseUrl() is called when a request comes in, not when the handler is set up
    // before Start().
    site.Server().Get("/page", [&site](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Set-Cookie", "visit=1; Path=/");
        res.set_content("<a href=\"" + site.BaseUrl() + "/file.exe\">" +
                            req.get_header_value("User-Agent") + "</a>",
                        "text/html");
    });
    site.Start();
    // The script passes its inputs back through the message: mirror name, patch name, size and the
    // text between ">" and "<" give "Site u.exe 77 Agent/2". The second pattern captures the href
    // value as the direct address.
    WriteBytes(dir / "Site.pas", R"pas(
var
  page: string;
begin
  page := Http.Get(PatchLinks[MirrorIndex].Url);
  ShowMessage(PatchLinks[0].MirrorName + ' ' + PatchName + ' ' + IntToStr(PatchSize) + ' ' +
    GetDataFromShit(page, '>(.*)<', nil));
  DirectUrl := GetDataFromShit(page, 'href="([^"]*)"', nil);
end.
)pas");
    const ToolRun run =
        Run({"run-parser", "--script", Path("Site.pas"), "--link", site.BaseUrl() + "/page",
             "--name", "Site", "--user-agent", "Agent/2", "--patch-name", "u.exe", "--patch-size",
             "77", "--updates-dir", Path("updates")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const json out = json::parse(run.out);
    EXPECT_EQ(out["DirectUrl"], site.BaseUrl() + "/file.exe");
    EXPECT_EQ(out["ResultText"], "");
    EXPECT_EQ(out["Messages"], json::array({"Site u.exe 77 Agent/2"}));
    ASSERT_EQ(out["Cookies"].size(), 1U);
    EXPECT_EQ(out["Cookies"][0],
              json({{"Name", "visit"}, {"Value", "1"}, {"Domain", "127.0.0.1"}, {"Path", "/"}}));

    // The script sets its result code before a request to a path the site doesn't serve. The
    // failure must carry the code set so far, here "Code: 7", and the JSON must still reach stdout
    // although the exit code is 1.
    WriteBytes(dir / "Fail.pas", "begin\n  ParserResultCode := 7;\n  Http.Get('" + site.BaseUrl() +
                                     "/none');\nend.\n");
    const ToolRun failed =
        Run({"run-parser", "--script", Path("Fail.pas"), "--link", site.BaseUrl() + "/page"});
    EXPECT_EQ(failed.exitCode, 1);
    const json failure = json::parse(failed.out);
    EXPECT_NE(failure["ResultText"].get<std::string>().find("; Code: 7)."), std::string::npos)
        << failure.dump();

    WriteBytes(dir / "Broken.pas", "begin\n  DirectUrl := Foo;\nend.\n");
    // The script fails while it is compiled, so nothing has to answer at the link's address.
    const ToolRun broken =
        Run({"run-parser", "--script", Path("Broken.pas"), "--link", "http://a.invalid/"});
    EXPECT_EQ(broken.exitCode, 1);
    const json errors = json::parse(broken.out);
    EXPECT_EQ(errors["ResultText"], "Unable to compile a parser.");
    // The same position is reported twice: as a number in the JSON for programs and as
    // "Broken.pas:2: " on stderr for a reader.
    EXPECT_EQ(errors["CompileErrors"][0]["Line"], 2);
    EXPECT_NE(broken.err.find("Broken.pas:2: "), std::string::npos) << broken.err;
}

TEST_F(PublishCheckTest, BadArgumentsGiveOneLineAndExitTwo) {
    ExpectUsageError({"check"});
    ExpectUsageError({"check", "--guid", "{x}"});
    ExpectUsageError({"check", "--guid", kGuid, "--timeout-ms", "soon"});
    ExpectUsageError({"check", "--guid", kGuid, "--mode", "fast"});
    ExpectUsageError({"check", "--guid", kGuid, "--key", Path("nope.pub")});
    ExpectUsageError({"check", "--guid", kGuid, "--proxy", "127.0.0.1"});
    ExpectUsageError({"pack-parser", "--key", Path("keys/publisher.key"), "--out", Path("p.zip")});
    // The public key is given where the secret one is needed for signing; it must be refused as an
    // argument.
    ExpectUsageError({"pack-parser", "--key", Path("keys/publisher.pub"), "--in",
                      Path("Parser.pas"), "--out", Path("p.zip")});
    // An old publishing script's --guid: refused, so that it signs nothing it did not mean.
    for (const char* guid : {kGuid, "{not a guid}"}) {
        const std::vector<std::string> args = {
            "pack-parser", "--guid",           guid,    "--key",      Path("keys/publisher.key"),
            "--in",        Path("Parser.pas"), "--out", Path("p.zip")};
        // A well-formed and a malformed GUID are refused alike, so the option itself is rejected
        // before its value matters. The command runs a second time below, because ExpectUsageError
        // does not return its output.
        ExpectUsageError(args);
        EXPECT_NE(Run(args).err.find("--guid is no longer taken"), std::string::npos);
    }
    // The script and the link are both required, so each is left out once. A script file that
    // doesn't exist counts as a wrong argument with exit code 2, while one that doesn't compile
    // gives 1.
    ExpectUsageError({"run-parser", "--script", Path("Parser.pas")});
    ExpectUsageError({"run-parser", "--link", "http://a.invalid/"});
    ExpectUsageError({"run-parser", "--script", Path("missing.pas"), "--link", "http://a/"});
    ExpectUsageError({"run-parser", "--script", Path("Parser.pas"), "--link", "http://a/",
                      "--game-guid", "{x}"});
    // Several commands above name p.zip as their output. One check at the end is enough to show
    // that none of them wrote it.
    EXPECT_FALSE(fs::exists(dir / "p.zip"));
}

}  // namespace
}  // namespace corvane
