/*
 * Runs a Windows helper under Wine and takes its answer from its standard output. AskRunHelper
 * starts the child only when helper, loader and prefix are found, then alternates between emptying
 * the pipe and polling the child until it ends or the limit passes. RunHelperAnswer then searches
 * the text that was kept.
 */
#include "platform/posix/run_helper.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/spawn_support.h"
#include "platform/posix/wine_prefix.h"
#include "platform/run_helper_protocol.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// The answer is one short line at the end.
constexpr std::size_t kOutputKept = 4096;

bool PrefixExists() {
    try {
        // Made by wine's first start (the registry files come only later, when its
        // server saves them).
        std::error_code ec;
        return fs::is_directory(WinePrefixDir() / "dosdevices", ec);
    } catch (const std::exception&) {
        return false;  // no home, so no prefix
    }
}

}  // namespace

std::optional<fs::path> FindRunHelper() {
    // A non-empty variable wins outright: its path is returned unchecked, with no fallback to the
    // program's folder, so callers test the file themselves.
    if (const char* path = std::getenv("CORVANE_RUN_HELPER"); path != nullptr && *path != '\0') {
        return fs::path(path);
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path candidate = self.parent_path() / "corvane-run-helper.exe";
        if (fs::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> RunHelperAnswer(std::string_view output) {
    const auto at = output.rfind(kRunHelperMarker);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view line = output.substr(at + kRunHelperMarker.size());
    // Without a newline, find gives npos and the rest of the text is the line. A marker followed
    // by "ok\r\n" yields "ok".
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

RunHelperReply AskRunHelper(const std::vector<std::string>& arguments,
                            std::chrono::milliseconds limit) {
    const auto helper = FindRunHelper();
    const auto wine = FindWineLoader();
    std::error_code ec;
    if (!helper || !wine || !fs::is_regular_file(*helper, ec) || !PrefixExists()) {
        return {};
    }
    SpawnSpec spec;
    spec.argv = {wine->string(), helper->string()};
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    spec.captureOutput = true;
    spec.quiet = true;  // Wine's own messages go nowhere
    SpawnedProcess spawned;
    if (Spawn(spec, spawned) != 0) {
        return {};
    }
    const FileDescriptor output(spawned.outputFd);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Emptying the pipe on each round keeps a talkative child from blocking on a full pipe and
        // running into the limit.
        DrainPipe(output.get(), text, kOutputKept);
        pid_t done = 0;
        do {
            done = waitpid(spawned.pid, nullptr, WNOHANG);
        } while (done < 0 && errno == EINTR);
        // Zero means still running. An error such as ECHILD also ends the loop, since more polling
        // could not succeed.
        if (done != 0) {
            // The child may have written between the drain above and its exit, and the answer
            // comes last, so read once more.
            DrainPipe(output.get(), text, kOutputKept);
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            kill(spawned.pid, SIGKILL);
            // The killed child still has to be reaped, or it would stay a zombie.
            WaitForExit(spawned.pid);
            return {RunHelperReply::Outcome::TimedOut, {}};
        }
        // With 3 ms left this sleeps 3 ms, not 5, so the wait does not overshoot the limit by a
        // full step.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            deadline - now, std::chrono::milliseconds(5)));
    }
    const auto answer = RunHelperAnswer(text);
    if (!answer) {
        return {RunHelperReply::Outcome::Silent, {}};
    }
    return {RunHelperReply::Outcome::Answered, std::string(*answer)};
}

}  // namespace corvane
