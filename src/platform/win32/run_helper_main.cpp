// corvane-run-helper.exe: runs one Windows program under Wine on behalf of the Linux
// build and prints its whole exit code, which the 8-bit exit status of a POSIX process
// cannot carry. The program path, the parameter text and the working folder come from
// the environment as hex-encoded UTF-8 (CORVANE_RUN_EXE, CORVANE_RUN_PARAMS,
// CORVANE_RUN_DIR), so no code page can alter them. The last line of its output is
// "corvane-run-helper: exit N" or "corvane-run-helper: error N"; the program shares the
// output, so the marker keeps its lines apart.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/create_process_win32.h"

namespace {

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return -1;
}

bool ReadHexVariable(const wchar_t* name, std::wstring& value) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        value.clear();
        return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    }
    std::wstring hex(size, L'\0');
    hex.resize(GetEnvironmentVariableW(name, hex.data(), size));
    if (hex.size() % 2 != 0) {
        return false;
    }
    std::string utf8;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        utf8 += static_cast<char>(high * 16 + low);
    }
    // The started program must not see our private variables.
    SetEnvironmentVariableW(name, nullptr);
    value.clear();
    if (utf8.empty()) {
        return true;
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    value.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), value.data(),
                        length);
    return length > 0;
}

void Report(const char* word, long long number) {
    char line[64];
    const int length =
        std::snprintf(line, sizeof line, "\ncorvane-run-helper: %s %lld\n", word, number);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace

int wmain() {
    std::wstring exe;
    std::wstring parameters;
    std::wstring workDir;
    if (!ReadHexVariable(L"CORVANE_RUN_EXE", exe) ||
        !ReadHexVariable(L"CORVANE_RUN_PARAMS", parameters) ||
        !ReadHexVariable(L"CORVANE_RUN_DIR", workDir) || exe.empty()) {
        Report("error", ERROR_INVALID_PARAMETER);
        return 1;
    }
    HANDLE process = nullptr;
    DWORD error = 0;
    if (!corvane::CreateWindowsProcess(exe, parameters, workDir, process, error)) {
        Report("error", static_cast<long long>(error));
        return 1;
    }
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process, &code) != 0;
    CloseHandle(process);
    Report("exit", known ? static_cast<long long>(static_cast<LONG>(code)) : -1LL);
    return 0;
}
