#pragma once

#include "flows/dialog_view.h"
#include "platform/parent_window.h"

namespace corvane {

// Where the dialog goes over the installer's window: centred on the window's rectangle,
// each half of the size difference rounded toward zero.
ScreenPoint CentredOver(const WindowRect& parent, const WindowSize& dialog);

}  // namespace corvane
