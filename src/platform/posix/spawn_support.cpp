/*
 * Starts child processes with posix_spawn and gives callers the means to follow them. Spawn
 * collects signal settings, redirections, working folder, arguments and environment, and hands
 * back a pid with, on request, the read end of a pipe. The caller then owns both: it must reap the
 * pid, for instance with WaitForExit, and close the descriptor. DrainPipe relies on Spawn having
 * made that descriptor non-blocking.
 */
#include "platform/posix/spawn_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/posix/errno_to_windows.h"

extern char** environ;

namespace corvane {

namespace {

// posix_spawn's C objects, released on every way out.
struct SpawnObjects {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    // Set only after the matching init succeeds, because destroying an object that was not
    // initialised is undefined.
    bool haveActions = false;
    bool haveAttributes = false;
    ~SpawnObjects() {
        if (haveActions) {
            posix_spawn_file_actions_destroy(&actions);
        }
        if (haveAttributes) {
            posix_spawnattr_destroy(&attributes);
        }
    }
};

bool NameMatches(const char* entry, const std::string& assignment) {
    const auto eq = assignment.find('=');
    // The comparison includes the '=', so "WINE=x" replaces an entry "WINE=y" but leaves
    // "WINEPREFIX=z" alone.
    return std::strncmp(entry, assignment.c_str(), eq + 1) == 0;
}

}  // namespace

int Spawn(const SpawnSpec& spec, SpawnedProcess& spawned) {
    if (spec.argv.empty()) {
        return EINVAL;
    }
    SpawnObjects objects;
    if (const int error = posix_spawn_file_actions_init(&objects.actions); error != 0) {
        return error;
    }
    objects.haveActions = true;
    if (const int error = posix_spawnattr_init(&objects.attributes); error != 0) {
        return error;
    }
    objects.haveAttributes = true;

    // The child starts with default signal handling and nothing blocked, whatever the
    // program's own threads have set up.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Exec resets caught signals by itself but keeps ignored ones, so an ignored SIGPIPE would
    // otherwise carry over into the child.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&objects.attributes, &none);
    posix_spawnattr_setsigdefault(&objects.attributes, &defaults);
    // The mask and the default set take effect only when their flags are given here.
    posix_spawnattr_setflags(&objects.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    int pipeFds[2] = {-1, -1};
    if (spec.captureOutput) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            return errno;
        }
        // The duplicate made by dup2 lacks close-on-exec, so the child keeps its standard output
        // while both original pipe ends close at exec.
        posix_spawn_file_actions_adddup2(&objects.actions, pipeFds[1], STDOUT_FILENO);
    } else if (spec.quiet) {
        // Capturing takes precedence: with both options set, quiet silences only standard input
        // and standard error.
        posix_spawn_file_actions_addopen(&objects.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (spec.quiet) {
        posix_spawn_file_actions_addopen(&objects.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&objects.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (!spec.workDir.empty()) {
        // The folder changes before exec, so a relative argv[0] is looked up from workDir.
        posix_spawn_file_actions_addchdir_np(&objects.actions, spec.workDir.c_str());
    }

    std::vector<char*> argv;
    for (const auto& arg : spec.argv) {
        // These pointers borrow the strings in spec, which must stay unchanged until posix_spawn
        // returns; the same holds for envp.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const auto& extra : spec.extraEnvironment) {
            // Inherited entries that an extra one overrides are left out, so the child does not
            // see two values for one name.
            replaced = replaced || NameMatches(*entry, extra);
        }
        if (!replaced) {
            envp.push_back(*entry);
        }
    }
    for (const auto& extra : spec.extraEnvironment) {
        envp.push_back(const_cast<char*>(extra.c_str()));
    }
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int error = posix_spawn(&pid, spec.argv.front().c_str(), &objects.actions,
                                  &objects.attributes, argv.data(), envp.data());
    if (pipeFds[1] >= 0) {
        // The child has its own copy. Keeping ours open would stop a reader from ever seeing the
        // end of the pipe.
        close(pipeFds[1]);
    }
    if (error != 0) {
        if (pipeFds[0] >= 0) {
            close(pipeFds[0]);
        }
        return error;
    }
    if (pipeFds[0] >= 0) {
        // Only the read end becomes non-blocking; the child's writes still block as usual when the
        // pipe is full.
        fcntl(pipeFds[0], F_SETFL, fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    }
    spawned.pid = pid;
    spawned.outputFd = pipeFds[0];
    return 0;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void DrainPipe(int fd, std::string& output, std::size_t kept) {
    char buffer[256];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
            if (output.size() > kept) {
                // Drops the oldest bytes after each read: with 4096 kept, 4090 held and 256 new,
                // the first 250 go.
                output.erase(0, output.size() - kept);
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Reached at the end of the pipe, when it is empty for now, and on other errors; the
        // caller cannot tell these apart.
        return;
    }
}

std::uint32_t MissingFileError(const std::filesystem::path& file, int error) {
    if (error != ENOENT) {
        return ErrnoToWindowsError(error);
    }
    struct stat info {};
    const auto parent = file.parent_path();
    // A bare name such as "game.exe" has no parent part and counts as lying in the current folder,
    // which exists.
    if (parent.empty() || (stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        return kErrorFileNotFound;
    }
    return kErrorPathNotFound;
}

}  // namespace corvane
