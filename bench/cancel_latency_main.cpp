// How long a cancel takes to end a download attempt's work: a transfer stalled by its
// server, and a parser script busy in a loop. Each case runs several times; the slowest and
// the median time from Cancel() to the worker's end are printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "download/patch_transfer.h"
#include "model/cancel_token.h"
#include "net/http_client.h"
#include "platform/thread_stack.h"
#include "script/script_engine.h"
#include "support/loopback_file_host.h"
#include "text/localizer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The list is taken by value, so sorting leaves the caller's order alone. It must not be empty,
// since back() and the middle element are read unchecked. For an even count the median is the
// upper of the two middle values: 10 runs give index 5, the sixth smallest. The goal is only
// printed and does not affect the exit code.
void Report(const char* what, std::vector<double> times, double goal) {
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.1f ms, slowest %.1f ms over %zu runs (goal: under %.0f ms)\n", what,
                times[times.size() / 2], times.back(), times.size(), goal);
}

double CancelStalledTransfer(const fs::path& folder) {
    corvane::testing::LoopbackFileHost host(corvane::testing::HostedFile::Pattern(8 << 20));
    host.SetFault(corvane::testing::FileFault::StallAfter, 1 << 20);
    const corvane::TLocalizer texts(corvane::TUpdaterLanguage::ulEng, corvane::RunMode::UPDATER, "",
                                    "");
    corvane::HttpClient client;
    client.SetCookiesEnabled(true);
    // Far above the 100 ms goal, so a transfer that ended by its read time-out instead of the
    // cancel would stand out in the figures.
    client.SetReadTimeout(std::chrono::seconds(60));
    const auto token = std::make_shared<corvane::CancelToken>();
    // Written by the worker and read here only after join(), which orders the two accesses, so it
    // needs no lock.
    Clock::time_point ended;
    std::thread worker([&] {
        // An exception leaving the thread's function would end the whole program; caught here, the
        // end time is taken whether the transfer returns or throws.
        try {
            corvane::TransferPatchFile(client, host.OpenFileUrl(), folder / "update.exe", texts,
                                       token);
        } catch (const std::exception&) {
        }
        ended = Clock::now();
    });
    host.WaitUntilStalled(std::chrono::seconds(10));
    // Read before Cancel(), so the cost of the call itself counts in the result.
    const Clock::time_point cancelled = Clock::now();
    token->Cancel();
    worker.join();
    return Milliseconds(ended - cancelled);
}

double CancelBusyScript() {
    corvane::script::ScriptEngine engine;
    const auto token = std::make_shared<corvane::CancelToken>();
    engine.SetCancelToken(token);
    // The remainder keeps i between 0 and 999, so the loop never overflows and has no end of its
    // own.
    engine.AddModule("main",
                     "program Busy;\nvar i: Integer;\nbegin\n  i := 0;\n"
                     "  while True do\n    i := (i + 1) mod 1000;\nend.\n");
    if (!engine.Compile()) {
        std::fputs("the busy script does not compile\n", stderr);
        std::exit(2);
    }
    Clock::time_point ended;
    std::thread worker([&] {
        corvane::RunOnThreadWithStack(corvane::script::kScriptStackSize, [&] { engine.Run(); });
        ended = Clock::now();
    });
    // Nothing signals that the script has started, so this pause gives the worker time to get into
    // the loop before the cancel.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Clock::time_point cancelled = Clock::now();
    token->Cancel();
    worker.join();
    return Milliseconds(ended - cancelled);
}

}  // namespace

int main(int argc, char** argv) {
    // At least one run, as Report needs a value: "0" or a word that is no number becomes 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const fs::path folder = fs::temp_directory_path() / "corvane-cancel-bench";
    fs::create_directories(folder);
    std::vector<double> transfer;
    std::vector<double> script;
    for (int i = 0; i < runs; ++i) {
        transfer.push_back(CancelStalledTransfer(folder));
        script.push_back(CancelBusyScript());
    }
    fs::remove_all(folder);
    Report("cancel of a stalled transfer", transfer, 100);
    Report("cancel of a running script", script, 200);
    return 0;
}
