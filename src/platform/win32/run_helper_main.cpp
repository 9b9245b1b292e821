// corvane-run-helper.exe: does for the Linux build under Wine what only a Windows
// program can. Without arguments it runs one Windows program and prints its whole exit
// code, which the 8-bit exit status of a POSIX process cannot carry. The program path, the
// parameter text and the working folder come from the environment as hex-encoded UTF-8
// (CORVANE_RUN_EXE, CORVANE_RUN_PARAMS, CORVANE_RUN_DIR), so no code page can alter them.
// The last line of its output is "corvane-run-helper: exit N" or "corvane-run-helper:
// error N"; the program shares the output, so the marker keeps its lines apart. With
// arguments it answers a request on the installer's window (run_helper_protocol.h).
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/run_helper_protocol.h"
#include "platform/win32/create_process_win32.h"
#include "platform/win32/window_request_win32.h"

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

void Report(std::string_view answer) {
    const std::string line =
        "\n" + std::string(corvane::kRunHelperMarker) + std::string(answer) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

void Report(const char* word, long long number) {
    Report(std::string(word) + " " + std::to_string(number));
}

// The requests are ASCII words and numbers; anything else becomes a word no request has.
std::vector<std::string> AsciiWords(int argc, wchar_t** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string word;
        for (const wchar_t* c = argv[i]; *c != L'\0'; ++c) {
            word += *c > 0 && *c < 0x80 ? static_cast<char>(*c) : '?';
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1) {
        Report(corvane::AnswerWindowRequest(AsciiWords(argc, argv)));
        return 0;
    }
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
