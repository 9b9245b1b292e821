#include "install/run_and_wait.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/child_process.h"

namespace corvane {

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
    waitUntil.wait([&ended] { return ended.load(); });
    waiter.join();
    const ChildProcessResult result = child->Result();
    if (!result.started) {
        exitCode = static_cast<std::int32_t>(result.errorCode);
        return false;
    }
    exitCode = result.exitCode;
    return true;
}

}  // namespace corvane
