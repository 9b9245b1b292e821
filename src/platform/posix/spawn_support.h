#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

// What to start: always an argument vector for posix_spawn, never a shell command.
struct SpawnSpec {
    std::vector<std::string> argv;              // argv[0] is the program file
    std::filesystem::path workDir;              // empty: ours
    std::vector<std::string> extraEnvironment;  // NAME=VALUE entries added to ours
    bool captureOutput = false;                 // standard output into a pipe read by the caller
    bool quiet = false;                         // standard input and output to /dev/null
};

struct SpawnedProcess {
    pid_t pid = -1;
    int outputFd = -1;  // non-blocking, close-on-exec; -1 without captureOutput
};

// errno of the failure, 0 on success.
int Spawn(const SpawnSpec& spec, SpawnedProcess& spawned);

// Blocks until the process has ended; its exit status (0..255), or -1 when it was killed
// by a signal or cannot be waited for.
int WaitForExit(pid_t pid);

// Appends what is in the non-blocking pipe `fd` now to `output`, of which the last `kept`
// bytes stay. It never waits for the end of the pipe: Wine's own server processes may keep
// the write end open long after the program has ended.
void DrainPipe(int fd, std::string& output, std::size_t kept);

// The Windows code for a file that cannot be reached: 2 when its folder exists, else 3.
std::uint32_t MissingFileError(const std::filesystem::path& file, int error);

}  // namespace corvane
