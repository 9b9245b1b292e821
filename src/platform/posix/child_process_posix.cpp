#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <exception>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/posix/errno_to_windows.h"
#include "platform/posix/run_helper.h"
#include "platform/posix/spawn_support.h"
#include "platform/posix/wine_prefix.h"
#include "platform/windows_command_line.h"
#include "text/hex_text.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// The helper's answer is one short line at the end; the program may print far more.
constexpr std::size_t kOutputKept = 4096;

// A POSIX exit status has 8 bits, but Windows installers report through 32-bit codes
// (10003 and the like). So a Windows program runs under our small Windows helper, which
// starts it with CreateProcessW exactly as the Windows build does and prints the whole
// exit code.

class PosixChildProcess final : public ChildProcess {
  public:
    PosixChildProcess(pid_t pid, int outputFd, bool viaHelper)
        : pid_(pid), outputFd_(outputFd), viaHelper_(viaHelper) {}
    ~PosixChildProcess() override {
        if (outputFd_ >= 0) {
            close(outputFd_);
        }
        // A program still running when we give up on it goes on by itself; reap it
        // without blocking so no zombie is left behind when it has already ended.
        if (!ended_) {
            waitpid(pid_, nullptr, WNOHANG);
        }
    }

    bool WaitFor(std::chrono::milliseconds timeout) override {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            DrainOutput();
            if (ended_ || Reap()) {
                return true;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                return false;
            }
            const auto step = std::min<std::chrono::steady_clock::duration>(
                deadline - now, std::chrono::milliseconds(1));
            std::this_thread::sleep_for(step);
        }
    }

    ChildProcessResult Result() const override { return result_; }

  private:
    bool Reap() {
        int status = 0;
        pid_t done = 0;
        do {
            done = waitpid(pid_, &status, WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) {
            return false;
        }
        ended_ = true;
        DrainOutput();
        result_.started = true;
        result_.exitCode = -1;
        if (done > 0 && WIFEXITED(status)) {
            result_.exitCode = WEXITSTATUS(status);
        }
        if (viaHelper_) {
            ReadHelperReport();
        }
        return true;
    }

    void DrainOutput() {
        if (outputFd_ >= 0) {
            DrainPipe(outputFd_, output_, kOutputKept);
        }
    }

    // The helper's last line: "corvane-run-helper: exit N" when the program ran,
    // "corvane-run-helper: error N" when CreateProcessW refused it.
    void ReadHelperReport() {
        const auto answer = RunHelperAnswer(output_);
        if (!answer) {
            result_.exitCode = -1;  // the helper did not say: the code cannot be read
            return;
        }
        std::string_view line = *answer;
        const bool isError = line.starts_with("error ");
        if (!isError && !line.starts_with("exit ")) {
            result_.exitCode = -1;
            return;
        }
        line.remove_prefix(isError ? 6 : 5);
        std::int64_t value = 0;
        const auto parsed = std::from_chars(line.data(), line.data() + line.size(), value);
        if (parsed.ec != std::errc() || parsed.ptr != line.data() + line.size()) {
            result_.exitCode = -1;
            return;
        }
        if (isError) {
            result_.started = false;
            result_.errorCode = static_cast<std::uint32_t>(value);
            result_.exitCode = -1;
        } else {
            result_.exitCode = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        }
    }

    pid_t pid_;
    int outputFd_;
    bool viaHelper_;
    bool ended_ = false;
    std::string output_;
    ChildProcessResult result_;
};

}  // namespace

std::unique_ptr<ChildProcess> StartChildProcess(const ChildProcessRequest& request,
                                                std::uint32_t& errorCode) {
    errorCode = 0;
    const fs::path& exe = request.exePath;
    struct stat info {};
    if (stat(exe.c_str(), &info) != 0) {
        errorCode = MissingFileError(exe, errno);
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        errorCode = kErrorAccessDenied;
        return nullptr;
    }
    struct stat dirInfo {};
    if (stat(request.workDir.c_str(), &dirInfo) != 0 || !S_ISDIR(dirInfo.st_mode)) {
        errorCode = kErrorDirectory;
        return nullptr;
    }

    SpawnSpec spec;
    spec.workDir = request.workDir;
    bool viaHelper = false;
    if (IsWindowsProgramFile(exe)) {
        const auto wine = FindWineLoader();
        if (!wine) {
            errorCode = kErrorBadExeFormat;
            return nullptr;
        }
        spec.argv.push_back(wine->string());
        if (const auto helper = FindRunHelper()) {
            std::optional<std::string> windowsExe;
            std::optional<std::string> windowsDir;
            try {
                const fs::path prefix = WinePrefixDir();
                windowsExe = MapHostPathToWindows(prefix, fs::absolute(exe));
                windowsDir = MapHostPathToWindows(prefix, fs::absolute(request.workDir));
            } catch (const std::exception&) {
                // no home, so no prefix: reported as an unreachable path below
            }
            if (!windowsExe || !windowsDir) {
                errorCode = kErrorPathNotFound;  // no drive of the prefix reaches the file
                return nullptr;
            }
            spec.argv.push_back(helper->string());
            // UTF-8 as hex digits, so no locale of Wine's can change the bytes on the way.
            spec.extraEnvironment = {"CORVANE_RUN_EXE=" + HexText(*windowsExe),
                                     "CORVANE_RUN_PARAMS=" + HexText(request.parameters),
                                     "CORVANE_RUN_DIR=" + HexText(*windowsDir)};
            spec.captureOutput = true;
            viaHelper = true;
        } else {
            // Without the helper only the low 8 bits of the exit code survive.
            spec.argv.push_back(exe.string());
            for (auto& arg : SplitWindowsCommandLine(request.parameters)) {
                spec.argv.push_back(std::move(arg));
            }
        }
    } else {
        if (access(exe.c_str(), X_OK) != 0) {
            errorCode = kErrorAccessDenied;
            return nullptr;
        }
        spec.argv.push_back(exe.string());
        for (auto& arg : SplitWindowsCommandLine(request.parameters)) {
            spec.argv.push_back(std::move(arg));
        }
    }

    SpawnedProcess spawned;
    if (const int error = Spawn(spec, spawned); error != 0) {
        errorCode = ErrnoToWindowsError(error);
        return nullptr;
    }
    return std::make_unique<PosixChildProcess>(spawned.pid, spawned.outputFd, viaHelper);
}

}  // namespace corvane
