#include "platform/parent_window.h"

namespace corvane {

// X11 gives no way to disable or message another client's window, and the geometry is
// the window system's (the dialog is made transient for the window instead), so these
// have nothing to do here.

bool GetParentWindowRect(NativeWindow /*window*/, WindowRect& /*rect*/) {
    return false;
}

void SetParentWindowEnabled(NativeWindow /*window*/, bool /*enabled*/) {}

void BringParentWindowToFront(NativeWindow /*window*/) {}

void NotifyParentWindow(NativeWindow /*window*/) {}

}  // namespace corvane
