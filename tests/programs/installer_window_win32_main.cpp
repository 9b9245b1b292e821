// A stand-in for a repack installer's window, for the tests that run it under Wine:
//   installer-window.exe REPORT LEFT TOP WIDTH HEIGHT [hang]
// makes a visible top-level window at that place and appends one line per event to the
// file REPORT: "window N" (its handle, also printed) once it is shown, then "enabled 0|1"
// whenever it is disabled or enabled and "notify W L" for each notification message it
// gets. With "hang" it stops answering for a while once notified, as a busy installer
// does. It closes itself after two minutes, so a test that dies leaves nothing behind.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT kNotifyMessage = 0x8E12;
constexpr UINT_PTR kLifetimeTimer = 1;
constexpr UINT kLifetimeMs = 120000;
constexpr DWORD kHangMs = 30000;

std::wstring reportPath;
bool hangWhenNotified = false;

void Report(const std::string& line) {
    HANDLE file = CreateFileW(reportPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

LRESULT CALLBACK InstallerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kNotifyMessage:
            Report("notify " + std::to_string(wParam) + " " + std::to_string(lParam));
            if (hangWhenNotified) {
                Sleep(kHangMs);
            }
            return 0;
        case WM_ENABLE:
            Report(std::string("enabled ") + (wParam != 0 ? "1" : "0"));
            return 0;
        case WM_TIMER:
            if (wParam == kLifetimeTimer) {
                DestroyWindow(window);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 6) {
        return 2;
    }
    reportPath = argv[1];
    const int left = std::wcstol(argv[2], nullptr, 10);
    const int top = std::wcstol(argv[3], nullptr, 10);
    const int width = std::wcstol(argv[4], nullptr, 10);
    const int height = std::wcstol(argv[5], nullptr, 10);
    hangWhenNotified = argc > 6 && std::wstring(argv[6]) == L"hang";

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = InstallerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"CorvaneStandInInstaller";
    if (RegisterClassW(&windowClass) == 0) {
        return 3;
    }
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"Stand-in installer", WS_OVERLAPPEDWINDOW,
                        left, top, width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        return 4;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetTimer(window, kLifetimeTimer, kLifetimeMs, nullptr);

    const auto handle = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window));
    std::printf("%llu\n", handle);
    std::fflush(stdout);
    Report("window " + std::to_string(handle));

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
