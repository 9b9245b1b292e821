#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::testing {

// Runs a program (looked up in PATH) with its arguments, no shell, and waits for it.
// Returns its exit status, or -1 when it could not run. Output goes to `logFile` when given.
int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& logFile = {});

// A program running in the background, killed and reaped when the object goes.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& logFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // True while the process has not ended.
    bool Running();

  private:
    int pid_ = -1;
    bool reaped_ = false;
};

bool ProgramAvailable(const std::string& name);

struct CapturedRun {
    int exitCode = -1;  // -1: the program could not run or did not exit normally
    std::string out;
    std::string err;
};

// Runs a program with its arguments, no shell, and keeps its standard output and standard
// error apart (in files of scratchDir, read back when it has ended).
CapturedRun RunCapturing(const std::vector<std::string>& argv,
                         const std::filesystem::path& scratchDir);

}  // namespace corvane::testing
