// A small Windows program for the process tests: exits with the code given as its first
// argument; with a second argument it writes every argument after the first as it saw
// it (one UTF-8 line each) into the file named there, and its working folder into
// "<file>.cwd".
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    }
    return out;
}

void WriteFileText(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return 0;
    }
    const long code = std::wcstol(argv[1], nullptr, 10);
    if (argc >= 3) {
        std::string lines;
        for (int i = 3; i < argc; ++i) {
            lines += Utf8(argv[i]) + "\n";
        }
        WriteFileText(argv[2], lines);
        wchar_t cwd[MAX_PATH + 1] = {};
        GetCurrentDirectoryW(MAX_PATH, cwd);
        WriteFileText(std::wstring(argv[2]) + L".cwd", Utf8(cwd));
    }
    return static_cast<int>(code);
}
