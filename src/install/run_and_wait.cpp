#include "install/run_and_wait.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/child_process.h"

namespace corvane {
namespace {

class ThreadJoiner {
  public:
    explicit ThreadJoiner(std::thread& thread) : thread_(thread) {}
    ~ThreadJoiner() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    ThreadJoiner(const ThreadJoiner&) = delete;
    ThreadJoiner& operator=(const ThreadJoiner&) = delete;

  private:
    std::thread& thread_;
};

}  // namespace

bool RunAndWait(const KeepAliveWait& waitUntil, const std::filesystem::path& exePath,
                const std::string& parameters, const std::filesystem::path& workDir,
                std::int32_t& exitCode) {
    ChildProcessRequest request;
    request.exePath = exePath;
    request.parameters = parameters;
    request.workDir = workDir.empty() ? exePath.parent_path() : workDir;
    if (request.workDir.empty()) {
        request.workDir = ".";
    }
    std::uint32_t error = 0;
    const auto child = StartChildProcess(request, error);
    if (!child) {
        exitCode = static_cast<std::int32_t>(error);
        return false;
    }
    // The installer is waited for whatever the windows do: it cannot be left running
    // unobserved, and the dialog stays busy until it ends.
    std::atomic<bool> ended{false};
    std::thread waiter([&] {
        while (!child->WaitFor(std::chrono::milliseconds(500))) {
        }
        ended = true;
        if (waitUntil.wake) {
            waitUntil.wake();
        }
    });
    {
        // Joined on every way out, also when the wait throws: the waiter uses this frame,
        // and a thread still joinable at its end would end the program.
        const ThreadJoiner joiner(waiter);
        waitUntil.wait([&ended] { return ended.load(); });
    }
    const ChildProcessResult result = child->Result();
    if (!result.started) {
        exitCode = static_cast<std::int32_t>(result.errorCode);
        return false;
    }
    exitCode = result.exitCode;
    return true;
}

}  // namespace corvane
