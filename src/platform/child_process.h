#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace corvane {

// How a started program ended. A program that could not be started at all has
// started == false and the operating system's error code (Windows numbering on every
// platform, so callers turn it into words the same way).
struct ChildProcessResult {
    bool started = false;
    std::uint32_t errorCode = 0;
    std::int32_t exitCode = -1;  // -1 when the exit code cannot be read
};

// A program started with a Windows command line (its quoted path, then the parameter
// text) and waited for in slices, so the caller can keep its windows alive in between.
class ChildProcess {
  public:
    virtual ~ChildProcess() = default;

    // Waits at most `timeout`; true once the program has ended.
    virtual bool WaitFor(std::chrono::milliseconds timeout) = 0;

    // Valid after WaitFor returned true.
    virtual ChildProcessResult Result() const = 0;
};

struct ChildProcessRequest {
    std::filesystem::path exePath;
    std::string parameters;         // passed on as written, never through a command shell
    std::filesystem::path workDir;  // must be given; the caller picks the default
};

// Null when the program cannot be started; errorCode then holds the reason.
std::unique_ptr<ChildProcess> StartChildProcess(const ChildProcessRequest& request,
                                                std::uint32_t& errorCode);

}  // namespace corvane
