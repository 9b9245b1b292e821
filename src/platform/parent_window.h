#pragma once

#include "platform/shell_execute.h"

namespace corvane {

// The installer window given by /FORMSPARENT, over which the dialog is shown in SETUP
// mode. On Windows every call does what it says. Elsewhere the installer runs under Wine
// and the number is its Wine window handle: the calls go through our Windows helper in
// the same prefix, each bounded in time; without the helper, or when Wine does not
// answer, the rectangle is unknown and the other calls do nothing.

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Screen coordinates; false when the window is gone or its geometry is unknown.
bool GetParentWindowRect(NativeWindow window, WindowRect& rect);
// The window as the dialog's own window system knows it, for the dialog's transience and
// placement: the same handle on Windows, the X11 window Wine draws it in elsewhere; 0
// when unknown.
NativeWindow ParentWindowForDialog(NativeWindow window);
void SetParentWindowEnabled(NativeWindow window, bool enabled);
void BringParentWindowToFront(NativeWindow window);

// Sends the installer's notification message 0x8E12 with both parameters 0 and gives up
// when the window does not answer within 5000 ms; the answer is not used.
void NotifyParentWindow(NativeWindow window);

inline constexpr unsigned kParentNotifyMessage = 0x8E12;
inline constexpr unsigned kParentNotifyTimeoutMs = 5000;

}  // namespace corvane
