#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvane {

// A window handle as the command line and the platform know it: an HWND on Windows (also
// the installer's window under Wine, given by /FORMSPARENT), an X11 window id for the
// windows of the user interface elsewhere; 0 is no window.
using NativeWindow = std::uint64_t;

// Show states of the shell call; every caller of the program asks for a normal window.
inline constexpr int kShowNormal = 1;

struct ShellExecuteRequest {
    // A shell verb; empty is the default action. "open" opens a file as a document with the
    // program the desktop has for its name and type, and on POSIX never runs it, whatever
    // its first bytes say; only the default action starts a program.
    std::string operation;
    std::string fileName;    // a file, a program or an address
    std::string parameters;  // Windows command-line text; may be empty
    std::filesystem::path directory;
    int showCommand = kShowNormal;
    NativeWindow owner = 0;
};

// The shell's result code: above 32 is success; 32 and below are the shell's error codes
// (2 file not found, 3 path not found, 5 access denied, 31 no association, ...).
int ShellExecuteFile(const ShellExecuteRequest& request);

}  // namespace corvane
