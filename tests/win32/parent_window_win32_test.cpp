// The installer window of SETUP mode, played by a window of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "platform/parent_window.h"
#include "platform/program_icon.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

int notifications = 0;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kParentNotifyMessage && wParam == 0 && lParam == 0) {
        ++notifications;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Win32ParentWindow, ReadsDisablesAndNotifiesTheInstallerWindow) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"CorvaneTestInstaller";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"CorvaneTestInstaller", L"Setup", WS_OVERLAPPEDWINDOW, 100,
                                  50, 400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
    // Without a display (Wine in CI) only a message-only window can be made: it has no
    // geometry, but takes the enabling and the notification all the same.
    const bool topLevel = window != nullptr;
    if (!topLevel) {
        window = CreateWindowExW(0, L"CorvaneTestInstaller", L"Setup", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, windowClass.hInstance, nullptr);
    }
    if (window == nullptr) {
        GTEST_SKIP() << "no window can be made here";
    }
    const auto handle = static_cast<NativeWindow>(reinterpret_cast<std::uintptr_t>(window));

    WindowRect rect;
    if (topLevel) {
        ASSERT_TRUE(GetParentWindowRect(handle, rect));
        EXPECT_EQ(rect.right - rect.left, 400);
        EXPECT_EQ(rect.bottom - rect.top, 300);
    }

    SetParentWindowEnabled(handle, false);
    EXPECT_FALSE(IsWindowEnabled(window));
    SetParentWindowEnabled(handle, true);
    EXPECT_TRUE(IsWindowEnabled(window));

    NotifyParentWindow(handle);
    EXPECT_EQ(notifications, 1);
    BringParentWindowToFront(handle);

    DestroyWindow(window);
    EXPECT_FALSE(GetParentWindowRect(handle, rect));
    NotifyParentWindow(handle);  // a window that is gone: nothing happens
    EXPECT_EQ(notifications, 1);
}

TEST(Win32ProgramIcon, TellsFilesWithoutIconsApart) {
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(ProgramIcon::ExtractFirst(self).Handle(), 0U);  // a program without icons

    testing::TempDir dir;
    std::ofstream(dir / "notes.txt") << "text";
    const ProgramIcon notAProgram = ProgramIcon::ExtractFirst(dir / "notes.txt");
    EXPECT_LE(notAProgram.Handle(), 1U);
    EXPECT_FALSE(notAProgram.IsIcon());
}

}  // namespace
}  // namespace corvane
