/*
 * Runs other programs for the tests through posix_spawnp, with no shell in between. Spawn builds
 * the argument array and the redirections and gives back a pid or -1; WaitForExit turns that pid
 * into an exit status and passes the -1 on, so a failed start needs no check in between.
 * RunProgram and RunCapturing chain the two, while ChildProcess keeps the pid and remembers in
 * reaped_ whether the process was already collected.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "support/file_bytes.h"

extern char** environ;

namespace corvane::testing {

namespace {

// Standard output goes to outFile, standard error to errFile or, without one, to outFile too.
int Spawn(const std::vector<std::string>& argv, const std::filesystem::path& outFile,
          const std::filesystem::path& errFile = {}) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // posix_spawnp finds the end of the arguments by this null pointer. The other pointers lead
    // into argv's strings, so argv must stay unchanged until the spawn is done.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = outFile.empty() ? std::string("/dev/null") : outFile.string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const std::string err = errFile.string();
    // The actions run in the order they were added: descriptor 1 is already the output file when 2
    // becomes a copy of it, so both streams share one append position.
    if (err.empty()) {
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

int WaitForExit(int pid) {
    if (pid <= 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // A program ended by a signal has no exit status and gives -1, as does one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& logFile) {
    return WaitForExit(Spawn(argv, logFile));
}

CapturedRun RunCapturing(const std::vector<std::string>& argv,
                         const std::filesystem::path& scratchDir) {
    const std::filesystem::path out = scratchDir / "captured-stdout";
    const std::filesystem::path err = scratchDir / "captured-stderr";
    // Spawn opens the output file for appending, so output of an earlier run would otherwise come
    // back in run.out. The error file is truncated on opening and needs no removal.
    std::filesystem::remove(out);
    CapturedRun run;
    run.exitCode = WaitForExit(Spawn(argv, out, err));
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::filesystem::path& logFile)
    : pid_(Spawn(argv, logFile)) {}

ChildProcess::~ChildProcess() {
    // A reaped pid may already belong to another process, so it must not be signalled.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

bool ChildProcess::Running() {
    if (pid_ <= 0 || reaped_) {
        return false;
    }
    int status = 0;
    // WNOHANG returns 0 while the process still runs. Once it returns the pid, the process is
    // collected, and reaped_ keeps later calls and the destructor off that pid.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return false;
    }
    return true;
}

bool ProgramAvailable(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace corvane::testing
