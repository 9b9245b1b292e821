#pragma once

#include <string_view>

namespace corvane {

// What the Linux build and its small Windows helper (corvane-run-helper.exe, run under
// Wine) say to each other. Started without arguments the helper runs one program and
// reports its exit code; started with a window request it acts on a window of another
// Windows program in the same prefix. Its last output line is the marker and the answer,
// kept apart from whatever a started program prints.
inline constexpr std::string_view kRunHelperMarker = "corvane-run-helper: ";

// The requests on a window, each followed by the window's handle in decimal, and their
// answers:
//   rect HANDLE        -> "rect LEFT TOP RIGHT BOTTOM" (screen coordinates)
//   x11 HANDLE         -> "x11 ID" (the X11 window Wine draws it in; 0 when none yet)
//   enable HANDLE 0|1  -> "done"
//   front HANDLE       -> "done"
//   notify HANDLE      -> "done", after the window answered or the send timed out
// Any request may also be answered "error N" with a Windows error code (1400 for a handle
// that is no window).
inline constexpr std::string_view kWindowRectRequest = "rect";
inline constexpr std::string_view kWindowX11Request = "x11";
inline constexpr std::string_view kWindowEnableRequest = "enable";
inline constexpr std::string_view kWindowFrontRequest = "front";
inline constexpr std::string_view kWindowNotifyRequest = "notify";
inline constexpr std::string_view kRunHelperDone = "done";
inline constexpr std::string_view kRunHelperError = "error ";

}  // namespace corvane
