#pragma once

#include "platform/shell_execute.h"

namespace corvane {

// The installer window given by /FORMSPARENT, over which the dialog is shown in SETUP
// mode. On Windows every call does what it says. Under X11 only the window system knows
// the geometry and there is no way to disable or message another program's window, so
// outside Windows the rectangle is unknown and the other calls do nothing: the dialog is
// made transient for the window by the user interface instead.

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Screen coordinates; false when the window is gone or its geometry is unknown.
bool GetParentWindowRect(NativeWindow window, WindowRect& rect);
void SetParentWindowEnabled(NativeWindow window, bool enabled);
void BringParentWindowToFront(NativeWindow window);

// Sends the installer's notification message 0x8E12 with both parameters 0 and gives up
// when the window does not answer within 5000 ms; the answer is not used.
void NotifyParentWindow(NativeWindow window);

inline constexpr unsigned kParentNotifyMessage = 0x8E12;
inline constexpr unsigned kParentNotifyTimeoutMs = 5000;

}  // namespace corvane
