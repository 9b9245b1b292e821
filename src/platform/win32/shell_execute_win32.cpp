// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdint>

#include "platform/shell_execute.h"
#include "platform/win32/wide_text.h"

namespace corvane {

// The converted texts live in locals because ShellExecuteW gets pointers into them. An empty
// operation, parameter text or directory is passed as null, which selects the default verb, no
// parameters and the current directory; the file name is passed even when empty.
int ShellExecuteFile(const ShellExecuteRequest& request) {
    const std::wstring operation = Widen(request.operation);
    const std::wstring file = Widen(request.fileName);
    const std::wstring parameters = Widen(request.parameters);
    const std::wstring directory = request.directory.wstring();
    const HINSTANCE result =
        ShellExecuteW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request.owner)),
                      operation.empty() ? nullptr : operation.c_str(), file.c_str(),
                      parameters.empty() ? nullptr : parameters.c_str(),
                      directory.empty() ? nullptr : directory.c_str(), request.showCommand);
    // The result is a code dressed as a handle: above 32 is success.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(result));
}

}  // namespace corvane
