/*
 * Starts a program and lets the caller wait for its end. StartChildProcess gives the handle from
 * CreateWindowsProcess to a Win32ChildProcess, which owns it; WaitFor picks up the exit code once
 * the process has ended, and Result returns it. Until a WaitFor has returned true, Result holds
 * only its default values.
 */
#include <windows.h>

#include "platform/child_process.h"
#include "platform/win32/create_process_win32.h"
#include "platform/win32/wide_text.h"

namespace corvane {
namespace {

class Win32ChildProcess final : public ChildProcess {
  public:
    explicit Win32ChildProcess(HANDLE process) : process_(process) {}
    // Closing the handle does not end the process, which may outlive this object.
    ~Win32ChildProcess() override { CloseHandle(process_); }
    Win32ChildProcess(const Win32ChildProcess&) = delete;
    Win32ChildProcess& operator=(const Win32ChildProcess&) = delete;

    bool WaitFor(std::chrono::milliseconds timeout) override {
        if (ended_) {
            return true;
        }
        // A timeout of 0 only polls. A wait that fails returns false just as one that times out.
        if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
            return false;
        }
        ended_ = true;
        DWORD code = 0;
        result_.started = true;
        // Windows exit codes are unsigned and are kept here as signed: 0xC0000005 becomes
        // -1073741819. A code that cannot be read becomes -1.
        result_.exitCode = GetExitCodeProcess(process_, &code)
                               ? static_cast<std::int32_t>(static_cast<LONG>(code))
                               : -1;
        return true;
    }

    ChildProcessResult Result() const override { return result_; }

  private:
    HANDLE process_;
    bool ended_ = false;
    ChildProcessResult result_;
};

}  // namespace

std::unique_ptr<ChildProcess> StartChildProcess(const ChildProcessRequest& request,
                                                std::uint32_t& errorCode) {
    HANDLE process = nullptr;
    DWORD error = 0;
    if (!CreateWindowsProcess(request.exePath.wstring(), Widen(request.parameters),
                              request.workDir.wstring(), process, error)) {
        errorCode = error;
        return nullptr;
    }
    errorCode = 0;
    return std::make_unique<Win32ChildProcess>(process);
}

}  // namespace corvane
