// The Windows stand-in for an update's installer (see patch_installer.h), built with
// MinGW-w64 and run under Wine: its whole 32-bit exit code reaches the updater.
#include <windows.h>

#include <string>
#include <vector>

#include "patch_installer.h"
#include "platform/win32/wide_text.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
    HANDLE file = CreateFileW(corvane::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok != FALSE && written == text.size();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(corvane::Narrow(argv[i]));
    }
    return corvane::test_programs::RunPatchInstaller(arguments, '\\', &WriteText);
}
