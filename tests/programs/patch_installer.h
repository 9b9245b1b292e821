// A stand-in for an update's installer, for the tests and the demo. It takes its
// arguments the way Windows installers do:
//   /DIR=<folder>     the game folder (default: the working folder)
//   /FILE=<name>      the file it writes in that folder (default: patched.txt)
//   /TEXT=<text>      what it writes there, followed by a line break (default: patched)
//   /EXITCODE=<n>     the code it ends with (default 0); only with 0 is the file written,
//                     as an installer that refuses changes nothing
//   /LOG=<path>       writes every argument as it saw it, one line each, whatever the code
//   /WAITMS=<n>       waits that long before it ends
// Anything else (/VERYSILENT, /SP-, /NORESTART, ...) is taken and ignored. Shared by the
// native program and the Windows one, which differ only in how they write a file.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test_programs {

// Writes text into the file at a UTF-8 path, replacing it; false when it cannot.
using WriteTextFile = bool (*)(const std::string& path, const std::string& text);

inline bool TakeSwitch(const std::string& argument, const char* name, std::string& value) {
    const std::string prefix = std::string("/") + name + "=";
    if (argument.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = argument[i];
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != prefix[i]) {
            return false;
        }
    }
    value = argument.substr(prefix.size());
    return true;
}

// Runs with the arguments after the program's name; returns the exit code.
inline int RunPatchInstaller(const std::vector<std::string>& arguments, char separator,
                             WriteTextFile write) {
    std::string dir;
    std::string file = "patched.txt";
    std::string text = "patched";
    std::string log;
    std::string exitCode = "0";
    std::string waitMs = "0";
    std::string lines;
    for (const std::string& argument : arguments) {
        lines += argument + "\n";
        if (!TakeSwitch(argument, "DIR", dir) && !TakeSwitch(argument, "FILE", file) &&
            !TakeSwitch(argument, "TEXT", text) && !TakeSwitch(argument, "LOG", log) &&
            !TakeSwitch(argument, "EXITCODE", exitCode)) {
            TakeSwitch(argument, "WAITMS", waitMs);
        }
    }
    const auto code = static_cast<std::int32_t>(std::strtol(exitCode.c_str(), nullptr, 10));
    if (!log.empty() && !write(log, lines)) {
        return 2;
    }
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::strtol(waitMs.c_str(), nullptr, 10)));
    if (code == 0) {
        if (!dir.empty() && dir.back() != separator) {
            dir += separator;
        }
        if (!write(dir + file, text + "\n")) {
            return 2;
        }
    }
    return code;
}

}  // namespace corvane::test_programs
