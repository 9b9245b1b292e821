// The update file's transfer against the loopback file host, after the walk a parser script
// makes: the whole file, the faults of the host, the user's cancel and a disk that refuses.
#include "download/patch_transfer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <future>
#include <vector>

#include "download/download_client.h"
#include "support/bounded_fifo.h"
#include "support/file_bytes.h"
#include "support/file_host_walk.h"
#include "support/loopback_file_host.h"
#include "support/temp_dir.h"
#include "updateinfo/file_sha256.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FileFault;
using testing::HostedFile;
using testing::LoopbackFileHost;

constexpr std::uint64_t kKiB = 1024;

class PatchTransferTest : public ::testing::Test {
  protected:
    // The default size is 3 * 1024 * 1024 + 17 = 3145745 bytes. That is no whole number of KiB, so
    // the file ends on an odd remainder, and it is larger than the cut-off points and limits the
    // tests use (64 KiB to 1024 KiB), so a fault set at one of them strikes in mid-file.
    explicit PatchTransferTest(std::uint64_t size = 3 * kKiB * kKiB + 17)
        : host_(HostedFile::Pattern(size, 11)) {
        ProxySettings noProxy;
        ConfigureDownloadClient(client_, std::string(kDefaultDownloadUserAgent), noProxy);
        patch_ = dir_ / "Game_Update_12.exe";
    }

    // What the parser script would leave: the walked client and the direct address.
    std::string Walk() { return testing::WalkToDirectUrl(client_, host_.LandingUrl()); }

    // Takes the options by value, so the callback filled in here stays out of the caller's copy. A
    // caller's own onProgress is kept, and lines_ then stays empty unless that callback fills it.
    // Exceptions of the transfer pass through to the test.
    void Transfer(const std::string& url, PatchTransferOptions options = {}) {
        if (!options.onProgress) {
            options.onProgress = [this](const TransferProgress& line) { lines_.push_back(line); };
        }
        TransferPatchFile(client_, url, patch_, texts_, cancel_, options);
    }

    LoopbackFileHost host_;
    HttpClient client_;
    // Nothing sets the token back after Cancel(), so later transfers of the same test see it
    // cancelled as well. GoogleTest builds a new fixture for each test, which keeps one test's
    // cancel away from the next.
    std::shared_ptr<CancelToken> cancel_ = std::make_shared<CancelToken>();
    TLocalizer texts_{TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game"};
    testing::TempDir dir_;
    fs::path patch_;
    // Has no lock. A test that runs the transfer on another thread must wait for its future before
    // it reads these lines.
    std::vector<TransferProgress> lines_;
};

TEST_F(PatchTransferTest, TheWholeFileArrivesWithItsDigestAndReplacesAnOlderOne) {
    // Other bytes lie at the final path first, so a transfer that left the old file in place would
    // fail the digest comparison below.
    testing::WriteBytes(patch_, "an older update");
    for (const FileFault fault : {FileFault::None, FileFault::NoLength}) {
        SCOPED_TRACE(static_cast<int>(fault));
        host_.SetFault(fault);
        lines_.clear();
        const std::string url = Walk();
        const auto start = std::chrono::steady_clock::now();
        Transfer(url);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();

        FileDigest digest;
        std::string error;
        ASSERT_TRUE(Sha256OfFile(patch_, digest, error)) << error;
        EXPECT_EQ(digest.size, host_.File().Size());
        EXPECT_EQ(digest.sha256, host_.File().Sha256());
        EXPECT_FALSE(fs::exists(PartialPatchFilePath(patch_)));

        const auto size = static_cast<std::int64_t>(host_.File().Size());
        // Without a length from the host the total is reported as 0 from the first line to the
        // last; only the received count tells how far the transfer is.
        const std::int64_t announced = fault == FileFault::NoLength ? 0 : size;
        ASSERT_GE(lines_.size(), 2u);
        // The count of seconds is cut to whole ones, so the bound leaves room for a first line, a
        // last line and one for the lost fraction. A transfer of 0.4 s counts as 0 and may report
        // at most 3 lines; one of 2.7 s counts as 2 and may report 5.
        EXPECT_LE(lines_.size(), static_cast<std::size_t>(seconds) + 3);
        // The first line comes before any byte has arrived, so a display can start at zero with
        // the total already known.
        EXPECT_EQ(lines_.front(), (TransferProgress{0, announced, 0}));
        EXPECT_EQ(lines_.back().received, size);
        EXPECT_EQ(lines_.back().total, announced);
    }
    // The request for the file carried the download's user agent and the session.
    for (const auto& request : host_.RequestsTo("/s/")) {
        EXPECT_EQ(request.userAgent, "Firefox/11.0 YB/6.7.0");
        // The transfer uses the same client_ that made the walk, so the session cookie gathered
        // there goes along with the request for the file. A fresh client would send none.
        EXPECT_NE(request.cookie.find("lsid="), std::string::npos);
    }
}

TEST_F(PatchTransferTest, AFailedTransferLeavesNothingAtThePatchPath) {
    struct Case {
        FileFault fault;
        std::uint64_t after;
        bool torrent;
        std::optional<HttpErrorKind> httpKind;  // else PatchTransferError with `text`
        int status;
        const char* text;
    };
    // The two EmptyBody rows differ only in the torrent flag, which picks the wording of the
    // error. CloseAfter cuts the connection after 1048576 of 3145745 bytes, about a third of the
    // file, so a part is already received when the error comes.
    const std::vector<Case> cases = {
        {FileFault::NotFound, 0, false, HttpErrorKind::HttpStatus, 404, ""},
        {FileFault::WrongCookie, 0, false, HttpErrorKind::HttpStatus, 403, ""},
        {FileFault::EmptyBody, 0, false, std::nullopt, 0, "The update file is damaged."},
        {FileFault::EmptyBody, 0, true, std::nullopt, 0, ".torrent file is damaged."},
        {FileFault::CloseAfter, 1024 * kKiB, false, HttpErrorKind::ConnectionClosed, 0, ""},
        {FileFault::StallAfter, 512 * kKiB, false, HttpErrorKind::ReadTimeout, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // Each case makes its own walk under its own fault, so no case goes on with the address of
        // the one before.
        host_.SetFault(c.fault, c.after);
        const std::string url = Walk();
        // A stall ends by the read time-out: short for that case, so that it ends soon.
        client_.SetReadTimeout(c.fault == FileFault::StallAfter ? 300ms : kDownloadReadTimeout);
        PatchTransferOptions options;
        options.torrent = c.torrent;
        try {
            Transfer(url, options);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "the transfer succeeded";
        } catch (const HttpError& error) {
            // Must stay an ASSERT: it leaves the test before *c.httpKind is read, and reading an
            // empty optional is undefined.
            ASSERT_TRUE(c.httpKind.has_value()) << error.what();
            EXPECT_EQ(error.Kind(), *c.httpKind) << error.what();
            EXPECT_EQ(error.StatusCode(), c.status);
        } catch (const PatchTransferError& error) {
            ASSERT_FALSE(c.httpKind.has_value()) << error.what();
            EXPECT_STREQ(error.what(), c.text);
        }
        // No file is put at this path beforehand, so one found here can only come from a failed
        // transfer of this or an earlier case.
        EXPECT_FALSE(fs::exists(patch_));
    }
}

TEST_F(PatchTransferTest, ACancelDuringAStallEndsTheTransferAtOnce) {
    // Far beyond the test's waits: only the cancel can end the transfer as cancelled.
    client_.SetReadTimeout(60s);
    host_.SetFault(FileFault::StallAfter, 256 * kKiB);
    const std::string url = Walk();
    // A transfer that returns normally yields Other, so a success can't pass for a cancel. The
    // lambda holds references to locals, which is sound because the destructor of a std::async
    // future waits for the thread, also when an ASSERT leaves the test early.
    auto result = std::async(std::launch::async, [&] {
        try {
            Transfer(url);
        } catch (const HttpError& error) {
            return error.Kind();
        }
        return HttpErrorKind::Other;
    });
    // The cancel must come once the host has gone quiet; sent earlier, it could hit a transfer
    // that is still receiving and would not show that a waiting read is woken.
    ASSERT_TRUE(host_.WaitUntilStalled(30s));
    cancel_->Cancel();
    ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(result.get(), HttpErrorKind::Cancelled);
    EXPECT_FALSE(fs::exists(patch_));

    // A cancelled worker asks for nothing more.
    const std::size_t before = host_.RequestsTo("/s/").size();
    // The token is still cancelled from above. The call must throw before it sends a request,
    // which the unchanged request count proves.
    EXPECT_THROW(Transfer(url), HttpError);
    EXPECT_EQ(host_.RequestsTo("/s/").size(), before);
}

TEST_F(PatchTransferTest, AFileThatCannotBeWrittenIsNamedWithTheSystemsReason) {
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& partial);
        const char* reason;
        bool fileSizeLimit;  // stands in for a full disk, in a child process of its own
    };
    const std::vector<Case> cases = {
        {"a folder in the way", [](const fs::path& partial) { fs::create_directory(partial); },
         "Is a directory", false},
        {"a full disk", [](const fs::path&) {}, "File too large", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path partial = PartialPatchFilePath(patch_);
        // Clears what the previous case left at the temporary name. It may be a directory, and
        // remove_all takes files and directories alike.
        fs::remove_all(partial);
        c.prepare(partial);
        const std::string url = Walk();
        // Reports its findings twice on purpose. The EXPECT lines serve the case run in this
        // process; in the child process they would not reach the parent, so there the returned
        // bool becomes the exit code.
        const auto transferFails = [&] {
            try {
                Transfer(url);
                ADD_FAILURE() << "the transfer succeeded";
                return false;
            } catch (const PatchTransferError& error) {
                const std::string text = error.what();
                EXPECT_NE(text.find(partial.string()), std::string::npos) << text;
                EXPECT_NE(text.find(c.reason), std::string::npos) << text;
                return text.find(partial.string()) != std::string::npos &&
                       text.find(c.reason) != std::string::npos;
            }
        };
        if (c.fileSizeLimit) {
            // Runs in a child process, because the size limit and the ignored signal hold for a
            // whole process, and a lowered hard limit can't be raised again without privileges.
            const auto failsWithinLimit = [&] {
                // By default SIGXFSZ kills a process that writes past its file size limit.
                // Ignored, it lets the write fail with EFBIG, whose text is the "File too large"
                // expected above.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                limit.rlim_cur = limit.rlim_max = 64 * kKiB;
                setrlimit(RLIMIT_FSIZE, &limit);
                // Exit code 0 means that the transfer failed as expected. _Exit ends the child
                // without running exit handlers or destructors, so it cleans up nothing that
                // belongs to the parent.
                std::_Exit(transferFails() ? 0 : 1);
            };
            EXPECT_EXIT(failsWithinLimit(), ::testing::ExitedWithCode(0), "");
        } else {
            EXPECT_TRUE(transferFails());
        }
        EXPECT_FALSE(fs::exists(patch_));
    }
}

TEST_F(PatchTransferTest, TheSignedSizeBoundsWhatTheHostSends) {
    const auto fileSize = static_cast<std::int64_t>(host_.File().Size());
    constexpr std::int64_t kSigned = 100 * kKiB;
    struct Case {
        const char* name;
        FileFault fault;
        std::int64_t signedSize;
        bool torrent;
        const char* error;  // empty: the whole file arrives
    };
    // The 102400 signed bytes are exceeded in three ways: by the announced length, by the count of
    // bytes when no length is given, and by a body that has no end. The exact-size rows show that
    // the bound itself is still allowed.
    const std::vector<Case> cases = {
        {"announced larger", FileFault::None, kSigned, false, "The update file is damaged."},
        {"no length, larger", FileFault::NoLength, kSigned, false, "The update file is damaged."},
        {"endless", FileFault::Endless, kSigned, false, "The update file is damaged."},
        {"endless .torrent", FileFault::Endless, kSigned, true, ".torrent file is damaged."},
        {"exact size", FileFault::None, fileSize, false, ""},
        {"exact size, no length", FileFault::NoLength, fileSize, false, ""},
    };
    // Far more than any case may take: past it the test stops the transfer itself, so a
    // transfer that ignores the bound ends the test instead of filling the disk.
    const std::uint64_t runaway = 4 * static_cast<std::uint64_t>(fileSize);
    const fs::path partial = PartialPatchFilePath(patch_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(patch_);
        host_.SetFault(c.fault);
        lines_.clear();
        const std::string url = Walk();
        PatchTransferOptions options;
        options.torrent = c.torrent;
        options.signedSize = c.signedSize;
        options.onProgress = [this](const TransferProgress& line) { lines_.push_back(line); };
        // The return type is spelled out because both returns are const char*. Deduced, the result
        // would point into an exception that is gone by the time get() is called. An empty text
        // stands for success, as in Case::error.
        auto result = std::async(std::launch::async, [&]() -> std::string {
            try {
                TransferPatchFile(client_, url, patch_, texts_, cancel_, options);
                return "";
            } catch (const std::exception& error) {
                return error.what();
            }
        });
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while (result.wait_for(10ms) != std::future_status::ready) {
            std::error_code ignored;
            const std::uintmax_t written = fs::file_size(partial, ignored);
            // The temporary file may not exist yet or may already be renamed. file_size then
            // returns the largest possible value, so the error code has to be checked before the
            // size is compared.
            if (std::chrono::steady_clock::now() > giveUp || (!ignored && written > runaway)) {
                cancel_->Cancel();
            }
        }
        // Ends the test here, since the cancelled token would make the following cases fail too.
        ASSERT_FALSE(cancel_->Cancelled()) << "the transfer ran past the signed size";
        EXPECT_EQ(result.get(), c.error);
        ASSERT_FALSE(lines_.empty());
        // The line counts towards the signed size, whatever the host announced.
        EXPECT_EQ(lines_.front().total, c.signedSize);
        EXPECT_LE(lines_.back().received, c.signedSize);
        if (std::string_view(c.error).empty()) {
            EXPECT_EQ(testing::ReadBytes(patch_), host_.File().Bytes());
        } else {
            EXPECT_FALSE(fs::exists(patch_));
        }
        // A leftover from this case would otherwise be measured by the next case's loop before its
        // own transfer has written anything.
        fs::remove(partial);
    }
}

// The updates folder is the program's own: a link at the temporary or the final name is
// replaced by the download, never written through, and a FIFO there never holds it.
TEST_F(PatchTransferTest, ALinkOrAFifoInTheWayIsReplacedNeverFollowed) {
    testing::TempDir outsideDir;
    const fs::path outside = outsideDir / "victim";
    const fs::path partial = PartialPatchFilePath(patch_);
    struct Case {
        const char* name;
        // A std::function, since the entries capture local paths, which a plain function pointer
        // can't do.
        std::function<void()> put;
    };
    const std::vector<Case> cases = {
        {"a link at the temporary name", [&] { fs::create_symlink(outside, partial); }},
        {"a link to nowhere at the temporary name",
         [&] { fs::create_symlink(outsideDir / "nowhere", partial); }},
        {"a link at the update's name", [&] { fs::create_symlink(outside, patch_); }},
        {"a FIFO at the temporary name", [&] { ASSERT_TRUE(testing::MakeFifo(partial)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fs::remove takes away a link itself and not its target. Both names must be free before
        // put(), as create_symlink fails on a name that exists.
        fs::remove(partial);
        fs::remove(patch_);
        testing::WriteBytes(outside, "not the program's");
        // A mode of owner read and write only, so that a transfer which changed permissions
        // through the link would show up below.
        fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write);
        c.put();
        const std::string url = Walk();
        // Opening a FIFO for writing blocks until somebody reads from it, so a transfer that
        // opened the one in its way could hang.
        ASSERT_TRUE(testing::FinishesWithoutWaitingOn(partial, [&] { Transfer(url); }));
        EXPECT_EQ(testing::ReadBytes(outside), "not the program's");
        EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        // Creating a file through a dangling link would create its target, so the target must
        // still be absent.
        EXPECT_FALSE(fs::exists(outsideDir / "nowhere"));
        // symlink_status looks at the name itself. Plain status would follow a remaining link to
        // the regular file behind it and pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(patch_)));
        FileDigest digest;
        std::string error;
        ASSERT_TRUE(Sha256OfFile(patch_, digest, error)) << error;
        EXPECT_EQ(digest.sha256, host_.File().Sha256());
    }
}

TEST_F(PatchTransferTest, WithoutDownloadingAnEmptyFileStandsInForTheUpdate) {
    PatchTransferOptions options;
    options.noDownload = true;
    // The landing address is enough without a walk, because this mode sends no request at all. An
    // empty file is the wanted result here, while an empty body from the host counts as damage.
    Transfer(host_.LandingUrl(), options);
    EXPECT_TRUE(fs::exists(patch_));
    EXPECT_EQ(fs::file_size(patch_), 0u);
    EXPECT_TRUE(host_.Requests().empty());
    EXPECT_TRUE(lines_.empty());
}

}  // namespace
}  // namespace corvane
