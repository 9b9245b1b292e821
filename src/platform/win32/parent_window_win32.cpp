/*
 * Acts on a parent window through direct window calls on its handle. Handle 0 means no window: the
 * rectangle query then fails and the other actions do nothing.
 */
#include <windows.h>

#include <cstdint>

#include "platform/parent_window.h"

namespace corvane {
namespace {

HWND AsHwnd(NativeWindow window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

}  // namespace

bool GetParentWindowRect(NativeWindow window, WindowRect& rect) {
    RECT r{};
    if (window == 0 || !GetWindowRect(AsHwnd(window), &r)) {
        return false;
    }
    rect = {r.left, r.top, r.right, r.bottom};
    return true;
}

// The handle already is an HWND here, so no translation is needed.
NativeWindow ParentWindowForDialog(NativeWindow window) {
    return window;
}

void SetParentWindowEnabled(NativeWindow window, bool enabled) {
    if (window != 0) {
        EnableWindow(AsHwnd(window), enabled ? TRUE : FALSE);
    }
}

void BringParentWindowToFront(NativeWindow window) {
    if (window != 0) {
        SetForegroundWindow(AsHwnd(window));
    }
}

void NotifyParentWindow(NativeWindow window) {
    if (window == 0) {
        return;
    }
    DWORD_PTR ignored = 0;
    // Waits for the answer at most kParentNotifyTimeoutMs and gives up early on a hung window, so
    // the caller cannot be blocked for good.
    SendMessageTimeoutW(AsHwnd(window), kParentNotifyMessage, 0, 0, SMTO_ABORTIFHUNG,
                        kParentNotifyTimeoutMs, &ignored);
}

}  // namespace corvane
