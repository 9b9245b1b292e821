#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace corvane {

// Keeps the program's windows alive (their close and cancel handlers run) until done() is
// true; the flows pass their loop's WaitUntil and Wake. The wait asks done() again only
// when woken, so whatever makes done() true must wake it.
struct KeepAliveWait {
    std::function<void(const std::function<bool()>& done)> wait;
    // Callable from any thread.
    std::function<void()> wake;
};

// Starts a program with the command line "<ExePath>" <Parameters> (the parameters as
// written, never through a command shell) in WorkDir (empty: the program's own folder)
// and waits for it on a thread of its own, keeping the windows alive meanwhile. True
// when it was started: exitCode is then its signed 32-bit exit code, or -1 when that cannot be
// read. False when it could not be started: exitCode is then the system's error code (Windows
// numbering; SystemErrorText gives its words).
bool RunAndWait(const KeepAliveWait& waitUntil, const std::filesystem::path& exePath,
                const std::string& parameters, const std::filesystem::path& workDir,
                std::int32_t& exitCode);

}  // namespace corvane
