// The update-info retrieval against loopback mirrors: the error table, the time-out counter,
// the reserve list, the version choice and the authenticity checks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "flows/get_info_thread.h"
#include "flows/get_update_info.h"
#include "flows/run_context.h"
#include "support/counting_wait.h"
#include "support/loopback_mirror.h"
#include "support/private_network.h"
#include "support/test_certificates.h"
#include "support/tinyproxy_process.h"
#include "text/base64.h"
#include "updateinfo/info_retrieval.h"
#include "updateinfo/publisher_signature.h"
#include "updateinfo/scrambler.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::FaultyPeer;
using testing::MirrorReply;
using testing::VersionDocument;

constexpr const char* kGuid = testing::kTestGameGuid;
// Differs from the fixture's game in its last digit, so the package the retrieval asks for becomes
// 11111111-2222-3333-4444-555555555556.zip: the GUID without its braces.
constexpr const char* kOtherGame = "{11111111-2222-3333-4444-555555555556}";
// Appended as it stands to a mirror address to form the expected URLs, so mirror addresses in
// these tests have to end in a slash.
const std::string kPackage = "11111111-2222-3333-4444-555555555555.zip";
const std::string kCode = "program Parser;\nbegin\n  DirectUrl := 'http://x/';\nend.\n";
// Compared with the whole result text, so this and the next constant must match what the localizer
// yields for the English language set in the fixture.
const std::string kInvalidFile = "The file containing the version information is damaged.";
const std::string kInvalidParserCode = "The file containing the parser code is damaged.";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Holds one run context wired to a loopback mirror that already serves a signed, valid pair of
// packages under /good/. A test publishes further folders or starts faulty peers, calls Run with a
// mirror list, and then compares the result with the attempts noted in the record. A path nobody
// served is answered with 404, which is how folders such as /a/ or /missing/ act as failing
// sources.
class RetrievalTest : public ::testing::Test {
  protected:
    RetrievalTest() {
        context.Config.GameGUID = kGuid;
        context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "");
        context.TrustedPublisherKeys = {publisher.PublicKey()};
        // Pins the first source to the head of the list. Without a fixed index the start is drawn
        // at random, and the expected order of attempts would change from run to run.
        context.Retrieval.fixedStartIndex = 0;
        context.Retrieval.connectTimeout = 5s;
        context.Retrieval.readTimeout = 5s;
        // The setting is held in Base64, so the address is encoded here. /reserve.txt is not
        // served by default: a test that uses up its mirrors without publishing a list sees the
        // reserve fetch fail.
        context.Retrieval.reserveListUrlBase64 = Base64Encode(mirror.Url("/reserve.txt"));
        // The retrieval writes into the fixture's record through this pointer. Run empties the
        // record by assignment, which leaves the pointer valid.
        context.Retrieval.record = &record;
        goodDocument = VersionDocument(12, "good");
        goodInfo = publisher.InfoPackage({{"v0.ini", goodDocument}});
        // The parser code has to be scrambled with the same scrambler the context unscrambles it
        // with, otherwise the good package would be refused.
        goodParser = publisher.ParserPackage(kCode, context.Retrieval.scrambler);
        Publish("/good/", goodInfo, goodParser);
    }

    // Serves the two packages one source consists of. The folder needs a slash at both ends,
    // because the file names are joined to it directly.
    void Publish(const std::string& folder, const std::string& info, const std::string& parser) {
        mirror.Serve(folder + kPackage, {200, info});
        mirror.Serve(folder + "Parser.zip", {200, parser});
    }

    std::string Folder(const std::string& folder) const { return mirror.Url(folder); }

    // Runs one whole retrieval and returns after the worker has ended. The mirrors are set anew
    // each time because a reserve list may have replaced them, and the record is emptied because
    // the retrieval appends to it. Other context state, such as the parser code buffer and the
    // time-out settings, carries over from one call to the next.
    GetInfoResult Run(const std::vector<std::string>& mirrors) {
        context.Mirrors = mirrors;
        record = {};
        return RunGetInfoThread(context, wait.Wait());
    }

    // The document as the retrieval hands it on: the stored byte-order mark included.
    static std::string Delivered(const std::string& document) { return "\xEF\xBB\xBF" + document; }

    // Each peer lives on the heap, so the returned reference stays valid when a later call makes
    // the vector grow. The time-out test holds two such references at once.
    FaultyPeer& Peer(FaultyPeer::Kind kind) {
        peers.push_back(std::make_unique<FaultyPeer>(kind));
        return *peers.back();
    }

    testing::TestPublisher publisher;
    testing::LoopbackMirror mirror;
    std::vector<std::unique_ptr<FaultyPeer>> peers;
    // Declared before the context, which points to it, so that it is destroyed after the context.
    RetrievalRecord record;
    RunContext context;
    testing::CountingWait wait;
    std::string goodDocument;
    std::string goodInfo;
    std::string goodParser;
};

TEST_F(RetrievalTest, AGoodMirrorGivesTheDocumentAndTheParserCode) {
    const GetInfoResult result = Run({Folder("/good/")});
    EXPECT_TRUE(result.Result);
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    EXPECT_EQ(context.ParserCodeBuffer, kCode);
    ASSERT_EQ(record.attempts.size(), 1u);
    EXPECT_EQ(record.attempts[0].url, Folder("/good/") + kPackage);
    EXPECT_EQ(record.attempts[0].outcome, "ok");
    EXPECT_FALSE(record.reserveList);
    EXPECT_EQ(wait.waits, 1);
    EXPECT_EQ(wait.wakes, 1);  // the ended worker wakes the wait instead of being polled
    // The client is registered while the worker uses it. A pointer left behind after the run would
    // let a later Disconnect reach a client that is gone.
    EXPECT_EQ(context.ActiveHttpClient.Get(), nullptr);
}

// Each fault on the first source, a good second source: the table decides whether the
// retrieval moves on or stops with the fault's text.
TEST_F(RetrievalTest, TheErrorTableDecidesByTheKindOfFailure) {
    std::string damagedCrc = goodInfo;
    // The local header takes 30 bytes and the name v0.ini another 6, so the data starts at offset
    // 36 and byte 40 is its fifth byte. Headers and names stay intact, and the checksum no longer
    // fits the data.
    damagedCrc[40] = static_cast<char>(damagedCrc[40] ^ 0x5A);
    std::string renamedLocal = goodInfo;
    // The central directory still says v0.ini, so the two names of the same entry disagree.
    renamedLocal[30 + 5] = 'j';  // the first local header's name: "v0.inj"
    // A ZIP file keeps its central directory at the end, so the first half has entry data but
    // nothing to find it by.
    std::string truncated = goodInfo.substr(0, goodInfo.size() / 2);
    mirror.Serve("/status500/" + kPackage, {500, "oops", "text/plain"});
    mirror.Serve("/status403/" + kPackage, {403, "no", "text/plain"});
    mirror.Serve("/html/" + kPackage, {200, "<html><body>Moved</body></html>", "text/html"});
    mirror.Serve("/html/Parser.zip", {200, "<html><body>Moved</body></html>", "text/html"});
    Publish("/crc/", damagedCrc, goodParser);
    Publish("/renamed/", renamedLocal, goodParser);
    Publish("/truncated/", truncated, goodParser);
    Publish("/badparser/", goodInfo, "PK\x03\x04 not really");
    // Parser.zip is left out on purpose: the info package arrives, then the request for the parser
    // package gets a 404, and the source as a whole counts as failed.
    mirror.Serve("/noparser/" + kPackage, {200, goodInfo});
    mirror.Serve("/redirect/" + kPackage, {302, "", "text/plain", Folder("/good/") + kPackage});
    mirror.Serve("/redirect/Parser.zip", {302, "", "text/plain", Folder("/good/Parser.zip")});

    // The source is a function so that a faulty peer is started, or an unused port picked, when
    // its case runs. An empty outcomePart matches any text, for faults whose wording is not pinned
    // down.
    struct Case {
        const char* name;
        std::function<std::string()> source;
        bool movesOn;
        std::string outcomePart;
    };
    // The retrieval moves on after a 404, after a package that is no intact ZIP, after a
    // connection closed without a reply and after an unsupported scheme. Status 500 and 403, a
    // reset and a refused connection end it, although the second source would have worked.
    const Case cases[] = {
        {"404", [&] { return Folder("/missing/"); }, true, "404"},
        {"404 for the parser package", [&] { return Folder("/noparser/"); }, true, "404"},
        {"500", [&] { return Folder("/status500/"); }, false, "500"},
        {"403", [&] { return Folder("/status403/"); }, false, "403"},
        {"HTML page with 200", [&] { return Folder("/html/"); }, true, "ZIP"},
        {"CRC damage", [&] { return Folder("/crc/"); }, true, "ZIP"},
        {"local name differs", [&] { return Folder("/renamed/"); }, true, "ZIP"},
        {"truncated", [&] { return Folder("/truncated/"); }, true, "ZIP"},
        {"parser package no ZIP", [&] { return Folder("/badparser/"); }, true, "ZIP"},
        {"closed without reply",
         [&] { return Peer(FaultyPeer::Kind::CloseWithoutReply).BaseUrl(); }, true, ""},
        {"reset", [&] { return Peer(FaultyPeer::Kind::Reset).BaseUrl(); }, false, ""},
        {"refused",
         [&] { return "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/"; },
         false, ""},
        {"no transport for the scheme", [&] { return std::string("gopher://127.0.0.1:1/"); }, true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called once per case and kept, since another call could start a second peer with a
        // different address.
        const std::string first = c.source();
        const GetInfoResult result = Run({first, Folder("/good/")});
        ASSERT_FALSE(record.attempts.empty());
        // An attempt is noted under the address of the info package, also when the parser package
        // is the one that failed.
        EXPECT_EQ(record.attempts[0].url, first + kPackage);
        EXPECT_NE(record.attempts[0].outcome, "ok");
        EXPECT_TRUE(Contains(record.attempts[0].outcome, c.outcomePart))
            << record.attempts[0].outcome;
        if (c.movesOn) {
            EXPECT_EQ(result.ResultText, Delivered(goodDocument));
            ASSERT_EQ(record.attempts.size(), 2u);
            EXPECT_EQ(record.attempts[1].outcome, "ok");
        } else {
            // When the retrieval stops, the user gets the fault's own text, and the single attempt
            // shows that the good source was not asked.
            EXPECT_EQ(result.ResultText, record.attempts[0].outcome);
            EXPECT_FALSE(result.Result);
            EXPECT_EQ(record.attempts.size(), 1u);
        }
    }
}

TEST_F(RetrievalTest, ARedirectIsFollowed) {
    mirror.Serve("/moved/" + kPackage, {302, "", "text/plain", Folder("/good/") + kPackage});
    mirror.Serve("/moved/Parser.zip", {301, "", "text/plain", Folder("/good/Parser.zip")});
    const GetInfoResult result = Run({Folder("/moved/")});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    // Following a redirect stays within one attempt: the record counts sources, not requests.
    EXPECT_EQ(record.attempts.size(), 1u);
}

TEST_F(RetrievalTest, EmptyPackagesPassTheTestButHoldNoDocument) {
    Publish("/empty/", "", "");
    const GetInfoResult result = Run({Folder("/empty/"), Folder("/good/")});
    // A zero-byte package passes the ZIP test, so the source is taken as ok and the search ends
    // there. The missing document is noticed afterwards, too late to turn to the good mirror.
    EXPECT_EQ(result.ResultText, kInvalidFile);
    EXPECT_EQ(record.attempts.size(), 1u);
    EXPECT_EQ(record.attempts[0].outcome, "ok");
}

// Time-outs count over the whole retrieval: the first two repeat their address, every later
// one moves on.
TEST_F(RetrievalTest, TheTimeOutCounterRetriesTheFirstSourceTwiceThenMovesOn) {
    // Kept short because four time-outs have to run out one after the other before the good mirror
    // is reached.
    context.Retrieval.readTimeout = 1000ms;
    FaultyPeer& first = Peer(FaultyPeer::Kind::Silent);
    FaultyPeer& second = Peer(FaultyPeer::Kind::Silent);
    const GetInfoResult result = Run({first.BaseUrl(), second.BaseUrl(), Folder("/good/")});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    std::vector<std::string> urls;
    for (const auto& attempt : record.attempts) {
        urls.push_back(attempt.url);
    }
    const std::string a = first.BaseUrl() + kPackage;
    const std::string b = second.BaseUrl() + kPackage;
    const std::string good = Folder("/good/") + kPackage;
    // Time-outs 1 and 2 repeat address a, and the third moves on to b. The counter is not reset
    // there, so the time-out of b is the fourth and moves on at once.
    EXPECT_EQ(urls, (std::vector<std::string>{a, a, a, b, good}));
    EXPECT_EQ(first.Requests(), 3);
    EXPECT_EQ(second.Requests(), 1);
}

TEST_F(RetrievalTest, AConnectTimeOutCountsLikeAReadTimeOut) {
    context.Retrieval.connectTimeout = 1000ms;
    // Its queue of pending connections is full, so a connection attempt hangs instead of being
    // refused. A refusal would stop the retrieval at the first attempt.
    testing::FullBacklogListener stuck;
    const GetInfoResult result = Run({stuck.BaseUrl() + "/", Folder("/good/")});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    // Three attempts at the stuck address, two of them repeats, and one at the good mirror.
    EXPECT_EQ(record.attempts.size(), 4u);
}

// A mirror that sends a byte at a time is never silent, but far below the low-speed limit.
TEST_F(RetrievalTest, ATrickleCountsLikeAReadTimeOut) {
    // The bytes keep arriving, so the 5 second read time-out of the fixture would not fire. The
    // average speed over this window is what ends the transfer.
    context.Retrieval.lowSpeedWindow = 500ms;
    FaultyPeer& trickle = Peer(FaultyPeer::Kind::Trickle);
    const GetInfoResult result = Run({trickle.BaseUrl(), Folder("/good/")});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    ASSERT_EQ(record.attempts.size(), 4u);
    // The speed limit is reported in the words of a read time-out, and like one it gets the two
    // repeats before the retrieval moves on.
    EXPECT_TRUE(Contains(record.attempts[0].outcome, "Read timed out"))
        << record.attempts[0].outcome;
    EXPECT_EQ(trickle.Requests(), 3);
}

TEST_F(RetrievalTest, TheStartIndexIsTriedFirstAndLeftOutOfTheWalk) {
    // Index 2 is /c/, so the order is c, a, b, good: after the start the walk begins at index 0
    // and skips index 2 when it gets there.
    context.Retrieval.fixedStartIndex = 2;
    const GetInfoResult result =
        Run({Folder("/a/"), Folder("/b/"), Folder("/c/"), Folder("/good/")});
    std::vector<std::string> urls;
    for (const auto& attempt : record.attempts) {
        urls.push_back(attempt.url);
    }
    EXPECT_EQ(urls,
              (std::vector<std::string>{Folder("/c/") + kPackage, Folder("/a/") + kPackage,
                                        Folder("/b/") + kPackage, Folder("/good/") + kPackage}));
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
}

TEST_F(RetrievalTest, TheTestServerComesFirstThenTheListFromItsStart) {
    // The test server is asked at its root, without a folder. The 404 makes the retrieval go on to
    // the mirror list.
    mirror.Serve("/" + kPackage, {404, "", "text/plain"});
    context.Config.TestServer = true;
    context.Config.TestServerHost = "127.0.0.1:" + std::to_string(mirror.Port());
    // The start index still takes its entry out of the walk when the test server goes first: index
    // 1 is /never/, so /a/ is followed directly by /good/.
    context.Retrieval.fixedStartIndex = 1;
    const GetInfoResult result = Run({Folder("/a/"), Folder("/never/"), Folder("/good/")});
    ASSERT_EQ(record.attempts.size(), 3u);
    EXPECT_EQ(record.attempts[0].url, mirror.Url("/" + kPackage));
    EXPECT_EQ(record.attempts[1].url, Folder("/a/") + kPackage);
    EXPECT_EQ(record.attempts[2].url, Folder("/good/") + kPackage);
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
}

TEST_F(RetrievalTest, TheReserveListReplacesTheMirrorsOnceTheyAreUsedUp) {
    // Mixes CRLF and LF line ends, and both must be cut off, or the stray character would end up
    // inside the package address.
    mirror.Serve("/reserve.txt",
                 {200, Folder("/r1/") + "\r\n" + Folder("/r2/") + "\n" + Folder("/good/") + "\r\n",
                  "text/plain"});
    const GetInfoResult result = Run({Folder("/a/"), Folder("/b/")});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    ASSERT_TRUE(record.reserveList);
    EXPECT_EQ(record.reserveList->url, mirror.Url("/reserve.txt"));
    EXPECT_EQ(record.reserveList->outcome, "ok");
    // Two mirrors of the old list, then three of the new one. The new list is walked from its own
    // start index, which is 0 here, so /r1/ comes third.
    ASSERT_EQ(record.attempts.size(), 5u);
    EXPECT_EQ(record.attempts[2].url, Folder("/r1/") + kPackage);
    EXPECT_EQ(record.attempts[4].url, Folder("/good/") + kPackage);
    // The run keeps the reserve addresses, so a later check of the same run begins with them.
    EXPECT_EQ(context.Mirrors, (MirrorList{Folder("/r1/"), Folder("/r2/"), Folder("/good/")}));
}

TEST_F(RetrievalTest, OnlyTheAddressesOfTheReserveListBecomeMirrors) {
    // Replaces the four letters of http by capitals. The address is accepted and then kept as
    // written, so the mirror list and the attempt both show the capitals.
    const std::string good = "HTTP" + Folder("/good/").substr(4);  // the scheme in any case
    mirror.Serve("/reserve.txt",
                 {200, "\r\n\r\n  \nnot an address\n" + good + "\n\n", "text/plain"});
    const GetInfoResult result = Run({Folder("/a/")});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    EXPECT_EQ(context.Mirrors, (MirrorList{good}));
    // The blank lines and the line without an address cost no attempt: one for /a/, one for the
    // reserve address.
    ASSERT_EQ(record.attempts.size(), 2u);
    EXPECT_EQ(record.attempts[1].url, good + kPackage);
}

// An unusable reserve list must not hide why the mirrors failed: its own outcome goes into the
// record, while the result keeps the text of the last mirror.
TEST_F(RetrievalTest, AFailedReserveListLeavesTheLastMirrorFailure) {
    struct Case {
        const char* name;
        MirrorReply reply;
    };
    const Case cases[] = {
        {"404", {404, "gone", "text/plain"}},
        {"empty", {200, "", "text/plain"}},
        {"HTML", {200, "<HTML><body>" + Folder("/good/") + "</body></html>", "text/html"}},
        {"larger than its cap",
         {200, Folder("/good/") + std::string(kReserveListMaxBytes, '\n'), "text/plain"}},
        {"no http or https address",
         {200, "\n\r\n   \nftp://127.0.0.1/\nfile:///etc/\n" + Folder("/good/").substr(7),
          "text/plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirror.Serve("/reserve.txt", c.reply);
        mirror.Serve("/b/" + kPackage, {500, "b failed", "text/plain"});
        mirror.Serve("/a/" + kPackage, {404, "", "text/plain"});
        const GetInfoResult result = Run({Folder("/a/")});
        ASSERT_EQ(record.attempts.size(), 1u);
        EXPECT_EQ(result.ResultText, record.attempts[0].outcome);
        ASSERT_TRUE(record.reserveList);
        EXPECT_NE(record.reserveList->outcome, "ok");
    }
}

TEST_F(RetrievalTest, TheReserveListIsFetchedOnlyOnce) {
    // Neither address is served, so the new list is used up as well. The retrieval then ends with
    // the last failure instead of fetching the list again.
    mirror.Serve("/reserve.txt", {200, Folder("/r1/") + "\n" + Folder("/r2/"), "text/plain"});
    const GetInfoResult result = Run({Folder("/a/")});
    EXPECT_EQ(record.attempts.size(), 3u);
    EXPECT_EQ(result.ResultText, record.attempts.back().outcome);
    int reserveFetches = 0;
    for (const auto& path : mirror.RequestedPaths()) {
        reserveFetches += path == "/reserve.txt" ? 1 : 0;
    }
    EXPECT_EQ(reserveFetches, 1);
}

TEST_F(RetrievalTest, AnEmptyMirrorListGoesStraightToTheReserveList) {
    // The list has no line end after its one address, so the last line has to count without one.
    mirror.Serve("/reserve.txt", MirrorReply(200, Folder("/good/"), "text/plain"));
    const GetInfoResult result = Run({});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    ASSERT_EQ(record.attempts.size(), 1u);
    EXPECT_TRUE(record.reserveList);
}

// The port rule of the settings: below 1 means 80, and the setting keeps the 80.
TEST_F(RetrievalTest, AProxyPortBelowOneIsTakenAsEighty) {
    // Port 0 is below the valid range. The corrected value is written back to the run's own proxy
    // setting, which the next check reads.
    context.Proxy = {true, "127.0.0.1", 0, "", ""};
    const GetInfoResult result = Run({Folder("/good/")});
    EXPECT_EQ(context.Proxy.ProxyPort, 80);
    EXPECT_FALSE(result.Result);
    ASSERT_EQ(record.attempts.size(), 1u);
    // The port is seen through the failed connection, so the test relies on no proxy answering on
    // port 80 of the loopback address.
    EXPECT_TRUE(Contains(record.attempts[0].outcome, "port 80")) << record.attempts[0].outcome;
}

TEST_F(RetrievalTest, TheDocumentIsChosenByTheInstalledVersion) {
    Publish("/multi/",
            publisher.InfoPackage({{"v0.ini", VersionDocument(10, "zero")},
                                   {"v3.ini", VersionDocument(11, "three")},
                                   {"v7.ini", VersionDocument(12, "seven")}}),
            goodParser);
    // Has no v0.ini, for the case where the installed version lies below each document in the
    // package.
    Publish("/high/",
            publisher.InfoPackage({{"v3.ini", VersionDocument(11, "three")},
                                   {"v7.ini", VersionDocument(12, "seven")}}),
            goodParser);
    struct Case {
        std::string folder;
        int gameVer;
        std::string expected;
    };
    // The highest number not above the installed version wins: 5 takes v3, 2 takes v0, and 7 takes
    // v7 because an equal number counts. If no number is low enough, the lowest document is used:
    // -3 takes v0, and 1 takes v3 in the package without v0.
    const Case cases[] = {
        {"/multi/", 5, "three"}, {"/multi/", 2, "zero"}, {"/multi/", 7, "seven"},
        {"/multi/", -3, "zero"}, {"/high/", 1, "three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameVer);
        context.Config.GameVer = c.gameVer;
        const GetInfoResult result = Run({Folder(c.folder)});
        EXPECT_TRUE(Contains(result.ResultText, "GameDesc=" + c.expected)) << result.ResultText;
    }
}

TEST_F(RetrievalTest, AnUpperCaseDocumentNameSortsAsZeroAndIsNeverChosenByVersion) {
    const std::string upper = VersionDocument(20, "upper");
    const auto entries = SignedInfoPackageEntries(
        {{"V9.INI", upper}, {"v5.ini", VersionDocument(19, "five")}}, kGuid, publisher.SecretKey());
    Publish("/upper/", publisher.Zip(entries), goodParser);
    // Read as 9, V9.INI would match this version exactly. It counts as 0, so v5.ini is the highest
    // number not above 9.
    context.Config.GameVer = 9;
    EXPECT_TRUE(Contains(Run({Folder("/upper/")}).ResultText, "GameDesc=five"));
    // Now v5.ini is too high, and the entry counted as 0 is the one that fits.
    context.Config.GameVer = 1;
    EXPECT_TRUE(Contains(Run({Folder("/upper/")}).ResultText, "GameDesc=upper"));
}

TEST_F(RetrievalTest, ADocumentWithAnHtmlTagIsDamaged) {
    // The signature is valid and covers the tag, so it is the search for an HTML tag, in any case,
    // that refuses the document.
    Publish("/html-doc/",
            publisher.InfoPackage({{"v0.ini", VersionDocument(3) + "; <Html> left over\r\n"}}),
            goodParser);
    EXPECT_EQ(Run({Folder("/html-doc/"), Folder("/good/")}).ResultText, kInvalidFile);
}

TEST_F(RetrievalTest, TheDocumentEndsAtItsFirstZeroCharacter) {
    std::string text = VersionDocument(4, "cut");
    // The length is given explicitly, because a string built from the bare literal would end
    // before the zero and add nothing. The signature covers the text after the zero too, yet the
    // part handed on stops in front of it.
    text += std::string("\0", 1) + "[Game]\r\nVersion=99\r\n";
    Publish("/zero/", publisher.InfoPackage({{"v0.ini", text}}), goodParser);
    const std::string result = Run({Folder("/zero/")}).ResultText;
    EXPECT_EQ(result, Delivered(VersionDocument(4, "cut")));
}

TEST_F(RetrievalTest, SignaturesAreCheckedForDocumentAndParserCode) {
    const testing::TestPublisher stranger;
    // Sign, then change one stored byte of the document (the ZIP stays consistent).
    auto entries = SignedInfoPackageEntries({{"v0.ini", VersionDocument(12, "good")}}, kGuid,
                                            publisher.SecretKey());
    // Entry 0 is the document and entry 1 its signature. The ZIP is built after the change, so its
    // checksum fits the changed bytes and the signature check alone can notice.
    entries[0].bytes[10] = static_cast<char>(entries[0].bytes[10] ^ 0x01);
    Publish("/changed/", publisher.Zip(entries), goodParser);
    // A document signed for installations at 12 or newer, moved with its signature to v0.ini
    // where installations below 12 would take it.
    auto moved = SignedInfoPackageEntries({{"v12.ini", VersionDocument(13, "for twelve")}}, kGuid,
                                          publisher.SecretKey());
    // Both entries are renamed together so that the signature is found. It still fails, since it
    // is bound to the number the document was signed for.
    moved[0].name = "v0.ini";
    moved[1].name = "v0.ini.sig";
    Publish("/moved/", publisher.Zip(moved), goodParser);
    // The same publisher's packages of another game.
    Publish("/other-game-doc/",
            publisher.Zip(SignedInfoPackageEntries({{"v0.ini", goodDocument}}, kOtherGame,
                                                   publisher.SecretKey())),
            goodParser);
    // Two signed documents of the same number: which one counted would hang on their order.
    Publish("/same-number/",
            publisher.InfoPackage({{"v5.ini", VersionDocument(12, "five")},
                                   {"v05.ini", VersionDocument(99, "also five")}}),
            goodParser);
    // The signatures in this and the next package are valid in themselves, but made with a key
    // that is not among the trusted ones.
    Publish("/stranger-doc/", stranger.InfoPackage({{"v0.ini", goodDocument}}), goodParser);
    Publish("/stranger-parser/", goodInfo,
            stranger.ParserPackage(kCode, context.Retrieval.scrambler));
    Publish("/unsigned-doc/", publisher.Zip({{"v0.ini", entries[0].bytes}}), goodParser);
    Publish("/no-parser-bin/", goodInfo, publisher.Zip({{"Other.bin", "x"}}));
    // The code is scrambled correctly and readable, but the package has no signature entry beside
    // it.
    Publish("/unsigned-parser/", goodInfo,
            publisher.Zip({{"Parser.bin", ScrambleBytes(kCode, context.Retrieval.scrambler)}}));

    struct Case {
        const char* folder;
        std::string expected;
    };
    const Case cases[] = {
        {"/changed/", kInvalidFile},
        {"/stranger-doc/", kInvalidFile},
        {"/unsigned-doc/", kInvalidFile},
        {"/stranger-parser/", kInvalidParserCode},
        {"/no-parser-bin/", kInvalidParserCode},
        {"/unsigned-parser/", kInvalidParserCode},
        {"/moved/", kInvalidFile},
        {"/other-game-doc/", kInvalidFile},
        {"/same-number/", kInvalidFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // A marker that must survive: a refused package, whether of the document or of the parser
        // code, leaves the code of an earlier check in place.
        context.ParserCodeBuffer = "earlier code";
        const GetInfoResult result = Run({Folder(c.folder), Folder("/good/")});
        EXPECT_EQ(result.ResultText, c.expected);
        EXPECT_FALSE(result.Result);
        EXPECT_EQ(context.ParserCodeBuffer, "earlier code");
        // Content that fails its check ends the retrieval. The fault shows up after the source was
        // accepted, so the good mirror behind it is not asked.
        EXPECT_EQ(record.attempts.size(), 1u);
    }

    // With no trusted key nothing can be verified, so even the valid packages are refused instead
    // of being accepted unchecked.
    context.TrustedPublisherKeys.clear();
    EXPECT_EQ(Run({Folder("/good/")}).ResultText, kInvalidFile);
}

// A mirror that fails on purpose, with a lone CR in what it says, before a text that reads
// as a document offering its own file: the whole check ends in an error that offers nothing,
// whether or not the build trusts a publisher.
TEST_F(RetrievalTest, AForgedFailureTextOffersNothing) {
    const std::string forged =
        "[Game]\rVersion=999\rPatchName=evil.exe\rPatchFileLinks=Evil;http://evil.invalid/e.exe"
        "\r[En]\rGameDesc=<link=http://evil.invalid/>Get it</link>\rGameCapt=Evil\r";
    testing::RawSocketServer reasonPhrase([&](testing::RawConnection& connection) {
        // A connection that closes without sending a request has nothing to be answered.
        if (connection.ReadRequestHead().empty()) {
            return;
        }
        connection.Send("HTTP/1.1 503 Busy\r" + forged +
                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        connection.Close();
    });
    // A damaged entry whose name is the forged text: its name comes back in the ZIP error.
    std::string damaged = publisher.Zip({{"x\r" + forged, std::string(2000, 'd')}});
    // Offset of the entry's data: 30 bytes of local header, 2 for the x and the CR in front of the
    // forged text, then that text. The change at data + 3 breaks the checksum and leaves the name
    // readable for the error message.
    const std::size_t data = 30 + 2 + forged.size();
    damaged[data + 3] = static_cast<char>(damaged[data + 3] ^ 0x20);
    Publish("/damaged/", damaged, goodParser);

    struct Case {
        const char* name;
        std::string source;
    };
    const Case cases[] = {
        {"reason phrase", reasonPhrase.BaseUrl() + "/"},
        {"entry name", Folder("/damaged/")},
    };
    for (const Case& c : cases) {
        // Without a trusted key no document can be accepted, so that round shows that the error
        // path does not depend on the signature check to stay empty.
        for (const bool trusted : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (trusted ? ", trusted key" : ", no key"));
            context.TrustedPublisherKeys.clear();
            if (trusted) {
                context.TrustedPublisherKeys = {publisher.PublicKey()};
            }
            // The whole check takes its sources from here instead of from context.Mirrors, so Run
            // is not used and the record has to be emptied by hand.
            context.Retrieval.builtInMirrors = {c.source};
            record = {};
            const CheckOutcome outcome = GetUpdateInfo(context, wait.Wait());
            ASSERT_FALSE(record.attempts.empty());
            // Makes sure the forged text really reached the error message. Otherwise the checks
            // below would pass without testing anything.
            EXPECT_TRUE(Contains(record.attempts[0].outcome, "Version=999"))
                << record.attempts[0].outcome;
            EXPECT_EQ(outcome.state, UpdateStateKind::Error);
            // Equal to a default object: none of the fields in the error text was read as update
            // information.
            EXPECT_EQ(context.Info, UpdateInfo{});
            EXPECT_TRUE(context.PatchFilePath.empty());
            EXPECT_TRUE(outcome.mirrorNames.empty());
            EXPECT_TRUE(Contains(outcome.errorPageText, "Version=999"));
            // The error page may show the forged text, but its markup has to arrive escaped, so
            // that it is displayed as characters and forms no link.
            EXPECT_FALSE(Contains(outcome.errorPageText, "<link")) << outcome.errorPageText;
            EXPECT_TRUE(Contains(outcome.errorPageText, "&lt;link=http://evil.invalid/&gt;"));
        }
    }
}

// Two games' packages in one mirror folder beside its one parser package: each game's check
// takes its own document and the same parser code.
TEST_F(RetrievalTest, TwoGamesOfAFolderShareOneParserPackage) {
    const std::string otherPackage = "11111111-2222-3333-4444-555555555556.zip";
    const std::string otherDocument = VersionDocument(30, "the other game");
    mirror.Serve("/good/" + otherPackage,
                 {200, publisher.Zip(SignedInfoPackageEntries({{"v0.ini", otherDocument}},
                                                              kOtherGame, publisher.SecretKey()))});
    EXPECT_EQ(Run({Folder("/good/")}).ResultText, Delivered(goodDocument));
    EXPECT_EQ(context.ParserCodeBuffer, kCode);

    context.Config.GameGUID = kOtherGame;
    // Emptied so that the comparison below proves the second run delivered the code itself. The
    // signature of the parser code names no game, which is why one package serves both.
    context.ParserCodeBuffer.clear();
    const GetInfoResult other = Run({Folder("/good/")});
    EXPECT_EQ(other.ResultText, Delivered(otherDocument));
    EXPECT_EQ(context.ParserCodeBuffer, kCode);
    ASSERT_EQ(record.attempts.size(), 1u);
    EXPECT_EQ(record.attempts[0].url, Folder("/good/") + otherPackage);
}

TEST_F(RetrievalTest, TheParserEntryIsFoundWithoutRegardToCase) {
    const std::string code = "short";
    // The signature is made over the plain code while the entry holds the scrambled bytes, so the
    // check has to unscramble first.
    Publish("/upper-parser/", goodInfo,
            publisher.Zip({{"PARSER.BIN", ScrambleBytes(code, context.Retrieval.scrambler)},
                           {"parser.SIG", SignPublisherContent(SignedMessageHead::ParserCode(),
                                                               code, publisher.SecretKey())}}));
    const GetInfoResult result = Run({Folder("/upper-parser/")});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument));
    EXPECT_EQ(context.ParserCodeBuffer, code);
}

TEST_F(RetrievalTest, APackageAboveTheCapStopsTheRetrieval) {
    // Smaller than the good info package. The same mirror is listed twice to show that exceeding
    // the cap stops the retrieval instead of moving on.
    context.Retrieval.packageCap = 64;
    const GetInfoResult result = Run({Folder("/good/"), Folder("/good/")});
    EXPECT_FALSE(result.Result);
    EXPECT_EQ(record.attempts.size(), 1u);
}

TEST_F(RetrievalTest, ExitRequestedAndDisconnectEndTheWorkerAtOnce) {
    FaultyPeer& silent = Peer(FaultyPeer::Kind::Silent);
    context.Mirrors = {silent.BaseUrl(), Folder("/good/")};
    // Far longer than the test should take, so that the worker ends early through Disconnect and
    // not through a time-out.
    context.Retrieval.readTimeout = 60s;
    TGetInfoThread worker(context);
    worker.Start();
    // Waits until the worker's request has arrived, so that the disconnect hits a transfer in
    // progress and not a worker that has yet to connect.
    ASSERT_TRUE(silent.WaitForRequests(1));
    // Set before the disconnect: the worker wakes with a failed transfer and must already see the
    // flag, or it could go on to the next source.
    context.ExitRequested = true;
    EXPECT_TRUE(context.ActiveHttpClient.Disconnect());
    // The record is read after the join, when the worker can no longer write to it.
    worker.Join();
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(record.attempts.size(), 1u);
    for (const auto& path : mirror.RequestedPaths()) {
        EXPECT_FALSE(Contains(path, "/good/")) << path;
    }
    EXPECT_EQ(context.ActiveHttpClient.Get(), nullptr);
}

TEST_F(RetrievalTest, NoSourceIsTriedOnceExitWasRequested) {
    context.ExitRequested = true;
    const GetInfoResult result = Run({Folder("/good/")});
    EXPECT_TRUE(record.attempts.empty());
    // The good mirror and the reserve list sit on the same server, so the empty list of paths
    // covers both.
    EXPECT_TRUE(mirror.RequestedPaths().empty());
    EXPECT_EQ(result.ResultText, "");
}

TEST_F(RetrievalTest, AnUnknownHostMovesOnInAPrivateNetwork) {
    std::string whyNot;
    const bool ran = testing::RunInPrivateNetwork(
        [this] {
            // The loopback interface of the namespace is a new one: the mirror must live there.
            testing::LoopbackMirror inside;
            inside.Serve("/good/" + kPackage, {200, goodInfo});
            inside.Serve("/good/Parser.zip", {200, goodParser});
            const GetInfoResult result =
                Run({"http://corvane-mirror.invalid/versioninfo/", inside.Url("/good/")});
            EXPECT_EQ(result.ResultText, Delivered(goodDocument));
            ASSERT_EQ(record.attempts.size(), 2u);
            EXPECT_TRUE(Contains(record.attempts[0].outcome, "corvane-mirror.invalid"));
        },
        whyNot);
    // Not each system lets a test create such a network. The reason is reported as a skip, so that
    // it does not count as a failure of the retrieval.
    if (!ran) {
        GTEST_SKIP() << whyNot;
    }
}

// A certificate nobody vouches for is no fault of the transport: the retrieval stops there.
TEST_F(RetrievalTest, AnHttpsMirrorNeedsACertificateOfATrustedAuthority) {
    testing::TempDir folder;
    const testing::TestCertificates certificates(folder.Path());
    testing::LoopbackMirror secure(certificates.ServerCert().string(),
                                   certificates.ServerKey().string());
    secure.Serve("/good/" + kPackage, MirrorReply(200, goodInfo));
    secure.Serve("/good/Parser.zip", MirrorReply(200, goodParser));

    // Stays set for the second run below, so the self-signed certificate is refused although an
    // authority is configured.
    context.Retrieval.caFile = certificates.CaFile();
    EXPECT_EQ(Run({secure.Url("/good/")}).ResultText, Delivered(goodDocument));

    testing::LoopbackMirror untrusted(certificates.SelfSignedCert().string(),
                                      certificates.SelfSignedKey().string());
    const GetInfoResult result = Run({untrusted.Url("/good/"), Folder("/good/")});
    EXPECT_FALSE(result.Result);
    // The good mirror behind it is reachable over plain http, yet the retrieval does not fall back
    // to it.
    EXPECT_EQ(record.attempts.size(), 1u);
}

TEST_F(RetrievalTest, ThePackagesComeThroughTheProxyWithItsPassword) {
    if (!testing::TinyproxyProcess::Available()) {
        GTEST_SKIP() << "tinyproxy is not installed";
    }
    testing::TempDir folder;
    testing::TinyproxyProcess proxy(folder.Path(), "user", "secret");
    ASSERT_TRUE(proxy.Running()) << proxy.Log();
    context.Proxy = {true, "127.0.0.1", proxy.Port(), "user", "secret"};
    const GetInfoResult result = Run({Folder("/good/")});
    EXPECT_EQ(result.ResultText, Delivered(goodDocument)) << proxy.Log();

    // The same proxy and mirrors as before, so the password is the one difference. The refusal
    // stops the retrieval, and the second source is not tried.
    context.Proxy.ProxyPass = "wrong";
    const GetInfoResult refused = Run({Folder("/good/"), Folder("/good/")});
    EXPECT_FALSE(refused.Result);
    EXPECT_EQ(record.attempts.size(), 1u);
}

// The retrieval needs no run: its input, a token and a client are all it reads, and the
// result carries everything the run takes back.
TEST_F(RetrievalTest, TheRetrievalRunsFromItsInputAloneAndHandsBackWhatTheRunKeeps) {
    Publish("/other/", goodInfo, goodParser);
    RetrievalInput input;
    input.gameGuid = kGuid;
    // Each of the three addresses works, so the retrieval succeeds at its first attempt whichever
    // one the draw picks.
    input.mirrors = {Folder("/good/"), Folder("/other/"), Folder("/good/")};
    input.trustedKeys = {publisher.PublicKey()};
    input.scrambler = context.Retrieval.scrambler;
    input.random.seed(7);
    input.invalidFileText = kInvalidFile;
    input.invalidParserCodeText = kInvalidParserCode;
    // Repeats the draw on a copy of the generator. With three mirrors the index is drawn from 0 to
    // 2, and the same state and range give the same start as in the retrieval.
    std::mt19937 drawn = input.random;
    const std::size_t start = std::uniform_int_distribution<std::size_t>(0, 2)(drawn);
    const MirrorList mirrors = input.mirrors;
    HttpClient client;
    CancelToken token;

    const RetrievalResult result = RetrieveUpdateInfo(input, token, client);
    EXPECT_TRUE(result.result);
    EXPECT_TRUE(result.documentVerified);
    EXPECT_EQ(result.resultText, Delivered(goodDocument));
    EXPECT_EQ(result.parserCode, kCode);
    EXPECT_EQ(result.url, mirrors[start] + kPackage);
    EXPECT_EQ(result.mirrors, mirrors);
    // The generator comes back in the state after exactly one draw, so the run can continue its
    // random sequence from there.
    EXPECT_EQ(result.random, drawn);
    ASSERT_EQ(result.record.attempts.size(), 1u);
    EXPECT_EQ(result.record.attempts[0].url, mirrors[start] + kPackage);

    // Stands for a retrieval that failed before it began: the text of the exception becomes the
    // result text, while the mirrors and the generator come back unchanged.
    const RetrievalResult unstarted =
        UnstartedRetrieval(input, std::make_exception_ptr(std::runtime_error("no client")));
    EXPECT_FALSE(unstarted.result);
    EXPECT_FALSE(unstarted.documentVerified);
    EXPECT_EQ(unstarted.resultText, "no client");
    EXPECT_EQ(unstarted.mirrors, mirrors);
    EXPECT_EQ(unstarted.random, input.random);
    // No value at all, which the run can tell apart from parser code that is empty.
    EXPECT_FALSE(unstarted.parserCode);
    EXPECT_TRUE(unstarted.record.attempts.empty());
}

// A second check of the run adds its steps to those of the first.
TEST_F(RetrievalTest, TheRunsRecordKeepsTheStepsOfEarlierChecks) {
    mirror.Serve("/reserve.txt", {200, Folder("/good/"), "text/plain"});
    Run({Folder("/a/")});
    ASSERT_EQ(record.attempts.size(), 2u);
    // The first check left the reserve addresses in the mirror list, so a list is set again. The
    // retrieval is started directly because Run would empty the record.
    context.Mirrors = {Folder("/b/"), Folder("/good/")};
    const GetInfoResult second = RunGetInfoThread(context, wait.Wait());
    EXPECT_EQ(second.ResultText, Delivered(goodDocument));
    // Two attempts from each check, /a/ and /good/ and then /b/ and /good/, in the order they were
    // made.
    ASSERT_EQ(record.attempts.size(), 4u);
    EXPECT_EQ(record.attempts[0].url, Folder("/a/") + kPackage);
    EXPECT_EQ(record.attempts[2].url, Folder("/b/") + kPackage);
    // The second check reached its good mirror without a reserve list, so this entry comes from
    // the first check and must not have been cleared.
    ASSERT_TRUE(record.reserveList);
    EXPECT_EQ(record.reserveList->outcome, "ok");
}

}  // namespace
}  // namespace corvane
