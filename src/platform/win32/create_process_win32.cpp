/*
 * Builds one command line from the program and its parameters, starts it with CreateProcessW and
 * hands the process handle to the caller.
 */
#include "platform/win32/create_process_win32.h"

#include <vector>

namespace corvane {

bool CreateWindowsProcess(const std::wstring& exePath, const std::wstring& parameters,
                          const std::wstring& workDir, HANDLE& process, DWORD& error) {
    // With no separate application name, the quotes keep a path with spaces in one piece: C:\My
    // App\a.exe with /s becomes "C:\My App\a.exe" /s.
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!parameters.empty()) {
        commandLine += L" " + parameters;
    }
    // CreateProcessW may write into the command line, so it gets its own buffer.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    // An empty workDir is passed as null, which starts the child in this process's current folder.
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, CREATE_DEFAULT_ERROR_MODE,
                        nullptr, workDir.empty() ? nullptr : workDir.c_str(), &startup, &info)) {
        error = GetLastError();
        return false;
    }
    CloseHandle(info.hThread);
    process = info.hProcess;
    error = 0;
    return true;
}

}  // namespace corvane
