// Runs the built corvane-publish as a publisher would and checks what it prints and writes.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "updateinfo/publisher_key.h"
#include "updateinfo/publisher_signature.h"
#include "updateinfo/version_info.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::kAddressSanitizer;
using testing::ReadBytes;
using testing::WriteBytes;
using ToolRun = testing::CapturedRun;

// The build has to define both macros as string literals. The samples directory holds v0.ini and
// v12.ini, and many expected values below are copied from those two files, so a change to a sample
// needs a matching change here.
const fs::path kTool = CORVANE_PUBLISH_TOOL;
const fs::path kSamples = CORVANE_SAMPLES_DIR;
// Written in braces and lower case on purpose: pack-info must accept this form and report it
// without braces and in upper case. The bare form without braces is one of the refused inputs
// further down.
constexpr const char* kGuid = "{0a1b2c3d-0000-4000-8000-00000000abcd}";

// googletest builds a new fixture object for each test, so each one starts with its own
// directories and no test can depend on files another left behind. Tests put their inputs and
// outputs under work_, while the helpers pass the separate scratch_ to RunCapturing, which keeps
// the capturing apart from the files under test.
class PublishTool : public ::testing::Test {
  protected:
    // The tool's path goes first as argv[0], then the arguments unchanged. The exit code is not
    // judged here, so this serves successful and failing runs alike.
    ToolRun Run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {kTool.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return testing::RunCapturing(argv, scratch_);
    }

    // Puts the command name in front, runs the tool and parses its stdout. The checks are EXPECT
    // because the ASSERT macros cannot be used in a function that returns a value. After a failed
    // run the parse is therefore still tried, and output that is not JSON throws, which also fails
    // the test.
    json ShowInfo(const std::vector<std::string>& args) const {
        std::vector<std::string> full = {"show-info"};
        full.insert(full.end(), args.begin(), args.end());
        const ToolRun run = Run(full);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return json::parse(run.out);
    }

    // The run must fail as a usage or input error: one line on stderr, nothing on stdout.
    void ExpectRefused(const std::vector<std::string>& args) const {
        // Exit code 2 stands for bad usage or unusable input. Tests of findings inside a readable
        // document expect 1 instead, so they cannot use this helper. The arguments must not be
        // empty, since front() names the case in the failure message.
        const ToolRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << args.front();
        EXPECT_EQ(run.out, "");
        // This has to be an ASSERT. On an empty string find returns npos and size() - 1 wraps
        // around to the same value, so the next check would pass with no message printed at all.
        // The ASSERT leaves this helper but not the test that called it.
        ASSERT_FALSE(run.err.empty());
        // The first newline must also be the last character. For "bad\n" both sides are 3; a
        // second line makes the left side smaller, and a missing final newline makes it npos.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }

    // The tool run with its address space limited to `bytes`.
    ToolRun RunWithAddressSpace(std::uint64_t bytes, const std::vector<std::string>& args) const {
        // prlimit sets the limit and then runs the tool under it, so the test process keeps its
        // own memory. The "--" ends prlimit's options, so those that follow reach the tool.
        std::vector<std::string> argv = {"prlimit", "--as=" + std::to_string(bytes), "--",
                                         kTool.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return testing::RunCapturing(argv, scratch_);
    }

    testing::TempDir work_;

  private:
    testing::TempDir scratchDir_;
    // Members are initialized in the order they are declared, so scratch_ must stay below
    // scratchDir_, whose Path() it reads.
    fs::path scratch_ = scratchDir_.Path();
};

// Builds one element of PatchLinks as show-info prints it. An empty agent stands for a link that
// sets none, and Tried is false in each expected link because show-info has tried no download.
json Link(const std::string& name, const std::string& url, const std::string& agent = "") {
    return {{"MirrorName", name}, {"Url", url}, {"UserAgent", agent}, {"Tried", false}};
}

TEST_F(PublishTool, EveryCommandExplainsItselfAndTheToolTellsItsVersion) {
    const ToolRun version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("corvane-publish ")) << version.out;
    // Taken once before the loop, then searched for each command, so a command that has its own
    // help but is missing from the general list fails too.
    const std::string list = Run({"help"}).out;
    for (const char* command :
         {"run-script", "show-info", "keygen", "lint", "pack-info", "pack-parser", "game-info",
          "describe-patch", "check", "simulate", "run-parser", "integrate"}) {
        const ToolRun help = Run({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_TRUE(help.out.starts_with(std::string("usage: corvane-publish ") + command))
            << help.out;
        // Every option of the usage line is explained below it.
        const std::string usage = help.out.substr(0, help.out.find('\n'));
        // Walks over each "--" in the usage line. The option's name ends at a space or a closing
        // bracket, so "[--lang" and "--lang]" both give "--lang". For an option at the very end
        // find_first_of returns npos, and substr cuts the oversized count down to the rest of the
        // string.
        for (std::size_t at = usage.find("--"); at != std::string::npos;
             at = usage.find("--", at + 2)) {
            const std::string option = usage.substr(at, usage.find_first_of(" ]", at) - at);
            // The search starts behind the usage line. From position 0 it would find the option in
            // that line itself and could never fail.
            EXPECT_NE(help.out.find(option, usage.size()), std::string::npos)
                << command << " " << option;
        }
        EXPECT_NE(list.find(command), std::string::npos) << command;
    }
}

TEST_F(PublishTool, ShowInfoPrintsEveryFieldOfTheGameSection) {
    const json info = ShowInfo({(kSamples / "v0.ini").string()});

    // The keys in the order of the record, so people read the output like the document.
    std::vector<std::string> keys;
    // The json type sorts its keys, so the value from ShowInfo cannot show the printed order. The
    // tool is run again and its output parsed as ordered_json, which keeps it.
    const auto ordered =
        nlohmann::ordered_json::parse(Run({"show-info", (kSamples / "v0.ini").string()}).out);
    for (const auto& item : ordered.items()) {
        keys.push_back(item.key());
    }
    const std::vector<std::string> expectedKeys = {"Version",
                                                   "Critical",
                                                   "AllowIgnore",
                                                   "AllowLaunchAfterUpdate",
                                                   "AllowRecheckAfterUpdate",
                                                   "ForceUpdate",
                                                   "TorrentAvailable",
                                                   "PatchName",
                                                   "PatchCmdLine",
                                                   "PatchSize",
                                                   "PatchIsTorrent",
                                                   "HasPatchLinks",
                                                   "PatchLinks",
                                                   "IntegrateInfo",
                                                   "IntegratePrevFiles",
                                                   "IntegrateReqPrevFiles",
                                                   "HasIntegrateInfo",
                                                   "HasIntegratePrevFiles",
                                                   "HasIntegrateReqPrevFiles",
                                                   "Capt",
                                                   "Desc",
                                                   "PatchFileSha256"};
    EXPECT_EQ(keys, expectedKeys);

    // With neither --mode nor --lang given, the values come from the [Game] section and the texts
    // are the Russian ones. The checks below therefore also pin down both defaults.
    EXPECT_EQ(info["Version"], 12);
    EXPECT_EQ(info["Critical"], true);
    EXPECT_EQ(info["AllowIgnore"], true);
    EXPECT_EQ(info["AllowLaunchAfterUpdate"], true);
    EXPECT_EQ(info["ForceUpdate"], false);
    EXPECT_EQ(info["PatchName"], "Sample_Game_Update_12.exe");
    EXPECT_EQ(info["PatchCmdLine"], "/VERYSILENT /SP- /NORESTART");
    EXPECT_EQ(info["PatchSize"], 157286400);
    EXPECT_EQ(info["PatchIsTorrent"], false);
    EXPECT_EQ(info["HasPatchLinks"], true);
    EXPECT_EQ(
        info["PatchLinks"],
        json::array({Link("Mirror-1",
                          "https://downloads.example.com/sample-game/Sample_Game_Update_12.exe"),
                     Link("Mirror 2 (Europe)",
                          "https://eu.example.net/sample-game/Sample_Game_Update_12.exe")}));
    // The "<br>" marks are printed as they stand in the document. They become line breaks when the
    // integrate command writes Config.ini, as the last test shows.
    EXPECT_EQ(info["IntegrateInfo"],
              "[Entry #3]<br>Path=Sample_Game_Update_12.exe<br>Params=/VERYSILENT /SP- "
              "/NORESTART<br>Description=Update 12");
    EXPECT_EQ(info["IntegratePrevFiles"], "Sample_Game_Update_10.exe|Sample_Game_Update_11.exe");
    EXPECT_EQ(info["HasIntegrateReqPrevFiles"], true);
    EXPECT_EQ(info["Capt"], "Пример игры — обновление 12");
    EXPECT_EQ(info["Desc"],
              "Доступно обновление 12.<br><br>Исправлены сохранения и звук.<br>Подробности: "
              "<link=https://example.com/sample-game/news>новости игры</link>");
    // A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits. The setup test compares a
    // whole digest.
    EXPECT_EQ(info["PatchFileSha256"].get<std::string>().size(), 64U);
}

TEST_F(PublishTool, ShowInfoReadsTheSetupSectionInEnglish) {
    // The same file as in the test before, but the other section and language. Version is 12 in
    // both, while Critical, the patch name and the links differ, so those fields show which
    // section was read.
    const json info = ShowInfo({(kSamples / "v0.ini").string(), "--mode", "setup", "--lang", "en"});
    EXPECT_EQ(info["Version"], 12);
    EXPECT_EQ(info["Critical"], false);
    EXPECT_EQ(info["PatchName"], "Sample_Game_Update_12.torrent");  // empty torrent name
    EXPECT_EQ(info["PatchIsTorrent"], true);
    EXPECT_EQ(info["TorrentAvailable"], true);
    EXPECT_EQ(info["PatchSize"], 24576);  // PatchFileSize 0 falls back
    EXPECT_EQ(
        info["PatchLinks"],
        json::array({Link("Tracker-1",
                          "https://torrents.example.org/sample-game/Sample_Game_Update_12.torrent"),
                     Link("Tracker-2",
                          "https://mirror.example.org/sample-game/Sample_Game_Update_12.torrent",
                          "Mozilla/5.0 (X11; Linux x86_64)")}));
    EXPECT_EQ(info["HasIntegrateInfo"], false);
    EXPECT_EQ(info["Capt"], "Sample Game setup");
    EXPECT_EQ(info["PatchFileSha256"],
              "de676bae28a480011d3d012db14bef539324e62a841a9627863c689bea168af3");
}

TEST_F(PublishTool, ShowInfoReadsNumberedLinksAndTellsAbsentFromEmptyCaptions) {
    const std::string sample = (kSamples / "v12.ini").string();
    const json russian = ShowInfo({sample, "--mode", "launcher"});
    EXPECT_EQ(russian["Version"], 13);
    EXPECT_EQ(russian["PatchCmdLine"], "/VERYSILENT /NORESTART");
    EXPECT_EQ(russian["PatchSize"], 52428800);
    // Link 2 has no address and is skipped; link 4 is missing, so link 5 is never read.
    EXPECT_EQ(
        russian["PatchLinks"],
        json::array(
            {Link("Mirror-1",
                  "https://downloads.example.com/sample-game/Sample_Game_Update_13.exe"),
             Link("Mirror-3", "https://files.example.net/sample-game/Sample_Game_Update_13.exe",
                  "Mozilla/5.0 (Windows NT 10.0; Win64; x64)")}));
    // A caption whose key is absent is printed as null, and one that is present without a value as
    // "". The English run below gives the second case from the same file, so the two must not be
    // merged into one.
    EXPECT_TRUE(russian["Capt"].is_null());
    EXPECT_EQ(russian["Desc"], "Доступно обновление 13.<br>Новые уровни.");

    const json english = ShowInfo({sample, "--lang", "en"});
    EXPECT_EQ(english["Capt"], "");

    const json setup = ShowInfo({sample, "--mode", "setup"});
    EXPECT_EQ(setup["Version"], -1);
    EXPECT_EQ(setup["HasPatchLinks"], false);
    EXPECT_EQ(setup["Desc"], "<none>");
}

TEST_F(PublishTool, ShowInfoReadsEveryEncodingAlike) {
    // The sample is decoded once and written again in four encodings, so the files differ in their
    // bytes but not in their text. Comparing whole records then covers every printed field, the
    // Russian description included.
    const std::string text = DecodeText(ReadBytes(kSamples / "v12.ini")).text;
    const json expected = ShowInfo({(kSamples / "v12.ini").string()});
    // Two of the four carry no byte order mark, so the tool has to tell UTF-8 from UTF-16 by the
    // content alone.
    const std::map<std::string, TextEncoding> encodings = {
        {"utf8.ini", TextEncoding::Utf8},
        {"utf8bom.ini", TextEncoding::Utf8Bom},
        {"utf16.ini", TextEncoding::Utf16Le},
        {"utf16bom.ini", TextEncoding::Utf16LeBom}};
    for (const auto& [name, encoding] : encodings) {
        WriteBytes(work_ / name, *EncodeText(text, encoding));
        EXPECT_EQ(ShowInfo({(work_ / name).string()}), expected) << name;
    }
}

TEST_F(PublishTool, RefusesBadArgumentsAndUnreadableFiles) {
    const std::string sample = (kSamples / "v0.ini").string();
    // The cases in order: a missing file, a directory in place of a file, no document, two
    // documents, an unknown option, an unknown mode, an unknown language, an option without its
    // value, and an unknown command. The sample itself is valid, so where it appears the refusal
    // comes from the other arguments.
    ExpectRefused({"show-info", (work_ / "missing.ini").string()});
    ExpectRefused({"show-info", work_.Path().string()});
    ExpectRefused({"show-info"});
    ExpectRefused({"show-info", sample, sample});
    ExpectRefused({"show-info", sample, "--colour"});
    ExpectRefused({"show-info", sample, "--mode", "installer"});
    ExpectRefused({"show-info", sample, "--lang", "de"});
    ExpectRefused({"show-info", sample, "--mode"});
    ExpectRefused({"no-such-command"});
}

// A document too large for the memory at hand is a clear error of the tool, never an abort.
TEST_F(PublishTool, RunningOutOfMemoryIsAClearError) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
    }
    if (!testing::ProgramAvailable("prlimit")) {
        GTEST_SKIP() << "prlimit is not installed";
    }
    const fs::path document = work_ / "huge.ini";
    // The text is 48 MiB of newlines after a small valid head, below the limit by itself. The raw
    // bytes and a decoded copy make 48 + 48 = 96 MiB, which leaves no room for the program and its
    // libraries.
    WriteBytes(document, "[Game]\r\nVersion=1\r\n" + std::string(std::size_t{48} << 20, '\n'));
    // The program and its libraries fit in 96 MiB; the document read and decoded does not.
    const ToolRun run =
        RunWithAddressSpace(std::uint64_t{96} << 20, {"show-info", document.string()});
    // A process that aborts is ended by a signal and prints no such line, so the exit code and the
    // exact text together show that the tool handled the failed allocation itself.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err, "corvane-publish: out of memory\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(PublishTool, KeygenWritesAKeyPairOnceWithAPrivateSecret) {
    // The directory is not created here, so keygen has to make it.
    const fs::path dir = work_ / "keys";
    const ToolRun run = Run({"keygen", "--out", dir.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const PublisherPublicKey publicKey = ReadPublicKeyFile(dir / "publisher.pub");
    // The public key derived from the secret file must equal the one in the .pub file, which
    // proves that the two files belong together.
    EXPECT_EQ(ReadSecretKeyFile(dir / "publisher.key").PublicKey(), publicKey);
    // The JSON on stdout is for scripts and the hints on stderr are for people. Both must name the
    // same key.
    EXPECT_EQ(json::parse(run.out)["PublicKey"], publicKey.ToBase64());
    // The person who made the key learns where it goes.
    EXPECT_NE(run.err.find("-DCORVANE_PUBLISHER_KEYS=" + publicKey.ToBase64()), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("--key " + (dir / "publisher.pub").string()), std::string::npos);
    using fs::perms;
    // The mask keeps the nine permission bits, and what remains must be 0600: the owner may read
    // and write, group and others may do nothing.
    EXPECT_EQ(fs::status(dir / "publisher.key").permissions() & perms::all,
              perms::owner_read | perms::owner_write);

    // A lost secret key cannot be made again from the public one. A second keygen into the same
    // directory must therefore be refused and leave both files as they were.
    const std::string secretBefore = ReadBytes(dir / "publisher.key");
    ExpectRefused({"keygen", "--out", dir.string()});
    EXPECT_EQ(ReadBytes(dir / "publisher.key"), secretBefore);
    EXPECT_EQ(ReadPublicKeyFile(dir / "publisher.pub"), publicKey);

    ExpectRefused({"keygen"});
}

// The entries of a package with their bytes, in archive order.
std::vector<std::pair<std::string, std::string>> ReadPackage(const fs::path& path) {
    std::vector<std::pair<std::string, std::string>> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks while opening, so a package
    // with damaged structures fails here rather than in the comparisons later.
    zip_t* archive = zip_open(path.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // The failure is recorded and an empty list returned. The caller compares the entry names with
    // an ASSERT before it indexes the list, so it stops there.
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << path << ": libzip error " << error;
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        // The buffer gets the uncompressed size from the entry's record, and zip_fread must fill
        // it completely; a short read counts as a failure.
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()),
                  static_cast<zip_int64_t>(bytes.size()));
        zip_fclose(file);
        // The name belongs to the archive, so it is copied into the pair before zip_discard frees
        // it. zip_discard closes the archive without writing anything back.
        entries.emplace_back(zip_get_name(archive, i, 0), bytes);
    }
    zip_discard(archive);
    return entries;
}

TEST_F(PublishTool, PackInfoBuildsASignedPackage) {
    ASSERT_EQ(Run({"keygen", "--out", work_.Path().string()}).exitCode, 0);
    // The package gets a directory of its own because the keys lie in work_ itself. The count of
    // directory entries below can then be exactly 1.
    const fs::path package = work_ / "package" / "0A1B2C3D-0000-4000-8000-00000000ABCD.zip";
    fs::create_directory(package.parent_path());

    const ToolRun run =
        Run({"pack-info", "--guid", kGuid, "--key", (work_ / "publisher.key").string(), "--out",
             package.string(), (kSamples / "v0.ini").string(), (kSamples / "v12.ini").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["SignedGuid"], "0A1B2C3D-0000-4000-8000-00000000ABCD");
    const auto written =
        std::distance(fs::directory_iterator(package.parent_path()), fs::directory_iterator());
    EXPECT_EQ(written, 1);  // the package and no temporary file beside it

    const auto entries = ReadPackage(package);
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.first);
    }
    // An ASSERT, since the loop below relies on four entries in which each document is directly
    // followed by its signature.
    ASSERT_EQ(names, (std::vector<std::string>{"v0.ini", "v0.ini.sig", "v12.ini", "v12.ini.sig"}));

    const PublisherPublicKey publicKey = ReadPublicKeyFile(work_ / "publisher.pub");
    const PublisherPublicKey stranger = GeneratePublisherKeyPair().publicKey;
    // Steps over pairs: entries[i] is the document and entries[i + 1] its signature. The index (i
    // + 2) % 4 picks the other document, 2 for i = 0 and 0 for i = 2.
    for (std::size_t i = 0; i < entries.size(); i += 2) {
        const std::string& document = entries[i].second;
        // The signature covers the GUID and the entry name as well as the bytes, so a signed
        // document cannot be moved to another name.
        const auto head = SignedMessageHead::VersionInfoDocument(kGuid, entries[i].first);
        // The bytes FF FE are the UTF-16 little-endian byte order mark. They are part of what is
        // signed, so verification takes the stored bytes and not the decoded text.
        EXPECT_EQ(document.substr(0, 2), "\xFF\xFE");
        EXPECT_TRUE(VerifyPublisherSignature(head, document, entries[i + 1].second, {publicKey}));
        EXPECT_FALSE(VerifyPublisherSignature(head, document, entries[i + 1].second, {stranger}));
        // Signed for its own entry: the other document's name does not pass.
        EXPECT_FALSE(VerifyPublisherSignature(
            SignedMessageHead::VersionInfoDocument(kGuid, entries[(i + 2) % 4].first), document,
            entries[i + 1].second, {publicKey}));
    }
    // The stored documents read as their sources do.
    EXPECT_EQ(ParseVersionInfo(Utf16LeBytesToUtf8(entries[0].second), RunMode::UPDATER,
                               TUpdaterLanguage::ulRus),
              ParseVersionInfo(DecodeText(ReadBytes(kSamples / "v0.ini")).text, RunMode::UPDATER,
                               TUpdaterLanguage::ulRus));
    // Entry 2 is v12.ini, whose [Game] section holds version 13. The number in a document's name
    // is not the version it announces.
    EXPECT_EQ(ParseVersionInfo(Utf16LeBytesToUtf8(entries[2].second), RunMode::UPDATER,
                               TUpdaterLanguage::ulRus)
                  .Version,
              13);
}

TEST_F(PublishTool, PackInfoWritesNoPackageWhenAnInputIsBad) {
    ASSERT_EQ(Run({"keygen", "--out", (work_ / "keys").string()}).exitCode, 0);
    const std::string key = (work_ / "keys" / "publisher.key").string();
    const std::string good = (kSamples / "v0.ini").string();
    const fs::path outDir = work_ / "out";
    fs::create_directory(outDir);
    const std::string package = (outDir / "game.zip").string();

    // Both files have the same valid text, so the name alone can be the reason for refusal: one
    // lacks the "v" and number form, the other has a capital V.
    WriteBytes(work_ / "update.ini", "[Game]\nVersion=1\n");
    WriteBytes(work_ / "V3.ini", "[Game]\nVersion=1\n");
    // Each command departs from a working one in a single point: a bad name, a missing or repeated
    // document, a wrong or missing key file, an omitted argument, or a malformed GUID. Where the
    // good document comes first, the case also shows that an accepted input does not leave a
    // partial package behind.
    const std::vector<std::vector<std::string>> refusals = {
        {"pack-info", "--guid", kGuid, "--key", key, "--out", package, good,
         (work_ / "update.ini").string()},
        {"pack-info", "--guid", kGuid, "--key", key, "--out", package, (work_ / "V3.ini").string()},
        {"pack-info", "--guid", kGuid, "--key", key, "--out", package, good,
         (work_ / "v7.ini").string()},
        {"pack-info", "--guid", kGuid, "--key", key, "--out", package, good, good},
        {"pack-info", "--guid", kGuid, "--key", (work_ / "keys" / "publisher.pub").string(),
         "--out", package, good},
        {"pack-info", "--guid", kGuid, "--key", (work_ / "keys" / "none.key").string(), "--out",
         package, good},
        {"pack-info", "--guid", kGuid, "--key", key, "--out", package},
        {"pack-info", "--guid", kGuid, "--out", package, good},
        {"pack-info", "--guid", kGuid, "--key", key, good},
        {"pack-info", "--key", key, "--out", package, good},
        {"pack-info", "--guid", "0A1B2C3D-0000-4000-8000-00000000ABCD", "--key", key, "--out",
         package, good},
        {"pack-info", "--guid", "{0A1B2C3D}", "--key", key, "--out", package, good},
        {"pack-info", "--guid", "", "--key", key, "--out", package, good},
    };
    for (const auto& args : refusals) {
        ExpectRefused(args);
        // Checked after each command, so a leftover is reported against the one that caused it. A
        // stray temporary file would fail this as well as a package.
        EXPECT_TRUE(fs::is_empty(outDir)) << args.back();
    }
}

// A document with an error is named with its finding and never signed; one with warnings
// only is signed after they are printed.
TEST_F(PublishTool, LintAndPackInfoNameWhatADocumentGetsWrong) {
    ASSERT_EQ(Run({"keygen", "--out", (work_ / "keys").string()}).exitCode, 0);
    const std::string key = (work_ / "keys" / "publisher.key").string();
    const fs::path outDir = work_ / "out";
    fs::create_directory(outDir);
    const std::string package = (outDir / "game.zip").string();
    const std::string misspelt = (work_ / "v1.ini").string();
    const std::string gameOnly = (work_ / "v2.ini").string();
    // One file per severity: the misspelt key is an error, while the missing [Setup] section of
    // the other file is a warning.
    WriteBytes(misspelt, "[Game]\nVerison=3\n[Setup]\nVersion=3\n");
    WriteBytes(gameOnly, "[Game]\nVersion=3\n");

    const ToolRun samples =
        Run({"lint", (kSamples / "v0.ini").string(), (kSamples / "v12.ini").string()});
    // v12.ini shows the numbered links' edge cases and has no [Setup] section: warnings only.
    EXPECT_EQ(samples.exitCode, 0) << samples.err;
    EXPECT_EQ(samples.err.find(": error: "), std::string::npos) << samples.err;
    // Findings start with the path of their document, so the absence of this name means that
    // v0.ini has none, not even a warning.
    EXPECT_EQ(samples.err.find("v0.ini"), std::string::npos) << samples.err;

    const ToolRun lint = Run({"lint", misspelt, gameOnly});
    // The exit code is 1 when a document has an error and 0 when there are warnings at most. Code
    // 2 remains for arguments or files that cannot be used, as at the end of this test.
    EXPECT_EQ(lint.exitCode, 1);
    EXPECT_EQ(lint.out, "");
    EXPECT_NE(lint.err.find(misspelt + ": [Game] Verison: error: unknown key, the updater "
                                       "ignores it; did you mean Version?\n"),
              std::string::npos)
        << lint.err;
    EXPECT_NE(lint.err.find(gameOnly + ": [Setup]: warning: missing"), std::string::npos)
        << lint.err;

    // The document with a warning comes first and could be signed alone. The error in the second
    // one stops the whole package, and the code is 1 and not 2 because the input was readable.
    const ToolRun refused =
        Run({"pack-info", "--guid", kGuid, "--key", key, "--out", package, gameOnly, misspelt});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("did you mean Version?"), std::string::npos) << refused.err;
    EXPECT_TRUE(fs::is_empty(outDir));

    const ToolRun warned =
        Run({"pack-info", "--guid", kGuid, "--key", key, "--out", package, gameOnly});
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_NE(warned.err.find(gameOnly + ": [Setup]: warning: missing"), std::string::npos);
    EXPECT_TRUE(fs::exists(package));

    ExpectRefused({"lint"});
    ExpectRefused({"lint", (work_ / "missing.ini").string()});
}

// The updater fetches nothing it could not check: such a document is signed only on request.
TEST_F(PublishTool, PackInfoSignsAnUpdateWithoutADigestOnlyWhenAllowed) {
    ASSERT_EQ(Run({"keygen", "--out", (work_ / "keys").string()}).exitCode, 0);
    const std::string key = (work_ / "keys" / "publisher.key").string();
    const fs::path outDir = work_ / "out";
    fs::create_directory(outDir);
    const std::string package = (outDir / "game.zip").string();
    // The line names no section of its own: it belongs to whichever section header stands before
    // it. The place where it is joined in below decides which section has a digest.
    const std::string digest = "PatchFileSha256=" + std::string(64, 'b') + "\n";
    const std::string game =
        "[Game]\nVersion=3\nPatchName=u.exe\nPatchFileSize=5\n"
        "PatchFileLinks=One;https://a.example/u.exe\n";
    const std::string setup =
        "[Setup]\nVersion=3\nPatchName=u.torrent\nTorrentFileLink1=T,https://t.example/u\n";
    struct Case {
        const char* name;
        std::string document;
        // The sections that must be reported for lack of a digest. An empty list means that the
        // plain run has to succeed and write the package.
        std::vector<std::string> sections;  // refused for these
    };
    // For example, game + setup + digest puts the digest into [Setup], so [Game] has none and is
    // the one refused. Each section is judged by itself: a digest in one does not help the other.
    const std::vector<Case> cases = {
        {"installer", game + setup + digest, {"Game"}},
        {".torrent", game + digest + setup, {"Setup"}},
        {"both", game + setup, {"Game", "Setup"}},
        {"neither", game + digest + setup + digest, {}},
    };
    const std::string doc = (work_ / "v3.ini").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The allowed run of the round before left a package here, which would spoil the check
        // that a refused run writes none. In the first round there is nothing to remove, and
        // fs::remove does not treat that as an error.
        fs::remove(package);
        WriteBytes(doc, c.document);
        const ToolRun run =
            Run({"pack-info", "--guid", kGuid, "--key", key, "--out", package, doc});
        EXPECT_EQ(run.exitCode, c.sections.empty() ? 0 : 1) << run.err;
        EXPECT_EQ(fs::exists(package), c.sections.empty());
        for (const std::string& section : c.sections) {
            const std::string finding = ": [" + section + "]: error: no PatchFileSha256";
            EXPECT_NE(run.err.find(doc + finding), std::string::npos) << run.err;
        }
        // The same document with the option added must pass in all four cases. In the "neither"
        // case the package from the plain run is already there, so an existing output file must
        // not make pack-info fail.
        const ToolRun allowed = Run({"pack-info", "--guid", kGuid, "--key", key, "--out", package,
                                     "--allow-unverified", doc});
        EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
        EXPECT_TRUE(fs::exists(package));
    }
    const ToolRun help = Run({"pack-info", "--help"});
    EXPECT_NE(help.out.find("--allow-unverified"), std::string::npos) << help.out;
}

// The sample document's update integrated into a repack folder of two DVDs, once with the
// earlier update it needs at hand and once without.
TEST_F(PublishTool, IntegratePrintsTheOutcome) {
    const fs::path updates = work_ / "Downloads";
    fs::create_directories(updates);
    const fs::path patch = updates / "Sample_Game_Update_12.exe";
    WriteBytes(patch, "update 12");
    // This is the earlier update that the sample requires. Updates 10 and 11, which
    // IntegratePrevFiles names, are not created at all, and the first run must succeed without
    // them.
    WriteBytes(updates / "Sample_Game_Update_09.exe", "update 9");
    for (const char* repack : {"Repack", "Bare"}) {
        fs::create_directories(work_ / repack / "DVD1");
        fs::create_directories(work_ / repack / "DVD2");
    }
    const std::string info = (kSamples / "v0.ini").string();

    const ToolRun done =
        Run({"integrate", "--setup-dir", (work_ / "Repack").string(), "--patch", patch.string(),
             "--info", info, "--updates-dir", updates.string(), "--lang", "en"});
    EXPECT_EQ(done.exitCode, 0) << done.err;
    std::vector<std::string> keys;
    const auto ordered = nlohmann::ordered_json::parse(done.out);
    for (const auto& item : ordered.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Result", "ErrorKind", "ErrorText", "Target"}));
    const fs::path target = work_ / "Repack" / "DVD2" / "Updates";
    // On success the error fields are still printed, as 0 and "". The target lies in DVD2, the
    // later of the two disc folders, and the tool creates the Updates folder there.
    EXPECT_EQ(
        json::parse(done.out),
        (json{{"Result", true}, {"ErrorKind", 0}, {"ErrorText", ""}, {"Target", target.string()}}));
    EXPECT_EQ(ReadBytes(target / "Sample_Game_Update_09.exe"), "update 9");
    // The document calls its entry #3, but it is the first in a new Config.ini and so is written
    // as #1. Each "<br>" has become a CRLF, and an empty line closes the entry.
    EXPECT_EQ(ReadBytes(target / "Config.ini"),
              "[Entry #1]\r\nPath=Sample_Game_Update_12.exe\r\nParams=/VERYSILENT /SP- "
              "/NORESTART\r\nDescription=Update 12\r\n\r\n");

    // No --updates-dir is given. Update 09 lies right beside the patch and is still reported
    // missing, so the patch's own folder is not searched for it.
    const ToolRun missing = Run({"integrate", "--setup-dir", (work_ / "Bare").string(), "--patch",
                                 patch.string(), "--info", info});
    EXPECT_EQ(missing.exitCode, 1) << missing.err;
    // This outcome is still printed as JSON with exit code 1, unlike refused input, which gives 2
    // and an empty stdout. Each missing file name in ErrorText ends with CRLF.
    EXPECT_EQ(json::parse(missing.out),
              (json{{"Result", false},
                    {"ErrorKind", 1},
                    {"ErrorText", "Sample_Game_Update_09.exe\r\n"},
                    {"Target", (work_ / "Bare" / "DVD2" / "Updates").string()}}));
    // Target tells where the update would have gone. The folder must not exist, because the check
    // for earlier updates comes before any change on disk.
    EXPECT_FALSE(fs::exists(work_ / "Bare" / "DVD2" / "Updates"));

    // A document whose entry is missing or names no file is refused, and nothing changes.
    const std::string config = ReadBytes(target / "Config.ini");
    // None of the three gives a Path: the first has no IntegrateInfo, the second has parameters
    // alone, the third just a header.
    const struct {
        const char* name;
        const char* integrateInfo;
    } entries[] = {
        {"no entry", ""},
        {"no Path", "IntegrateInfo=[Entry #3]<br>Params=/VERYSILENT"},
        {"a header alone", "IntegrateInfo=[Entry #3]"},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        const fs::path document = work_ / "no-entry.ini";
        WriteBytes(document, "[Game]\r\nVersion=12\r\nPatchName=Sample_Game_Update_12.exe\r\n" +
                                 std::string(entry.integrateInfo) + "\r\n");
        // This goes to the repack folder that was filled above, so the comparison after it would
        // notice an entry added to or lost from the existing Config.ini.
        ExpectRefused({"integrate", "--setup-dir", (work_ / "Repack").string(), "--patch",
                       patch.string(), "--info", document.string()});
        EXPECT_EQ(ReadBytes(target / "Config.ini"), config);
    }

    // The remaining argument errors: --setup-dir left out, --setup-dir empty, a document that does
    // not exist, an unknown language and a surplus argument. An empty folder name is refused just
    // like an absent one.
    ExpectRefused({"integrate", "--patch", patch.string(), "--info", info});
    ExpectRefused({"integrate", "--setup-dir", "", "--patch", patch.string(), "--info", info});
    ExpectRefused({"integrate", "--setup-dir", (work_ / "Repack").string(), "--patch",
                   patch.string(), "--info", (work_ / "none.ini").string()});
    ExpectRefused({"integrate", "--setup-dir", (work_ / "Repack").string(), "--patch",
                   patch.string(), "--info", info, "--lang", "de"});
    ExpectRefused({"integrate", "--setup-dir", (work_ / "Repack").string(), "--patch",
                   patch.string(), "--info", info, "extra"});
}

}  // namespace
}  // namespace corvane
