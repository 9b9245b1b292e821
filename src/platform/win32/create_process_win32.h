#pragma once

#include <windows.h>

#include <string>

namespace corvane {

// Starts a program the one way both the Windows build and the exit-code helper under
// Wine do: command line "<exe>" <parameters> (the parameters exactly as written), no
// separate application name, inherited handles, the default error mode, our
// environment, a normally shown window. Never through cmd. On success the thread handle
// is already closed and `process` must be closed by the caller; on failure `error` is
// GetLastError().
bool CreateWindowsProcess(const std::wstring& exePath, const std::wstring& parameters,
                          const std::wstring& workDir, HANDLE& process, DWORD& error);

}  // namespace corvane
