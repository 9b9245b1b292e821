/*
 * Turns a Windows error code into the system's own message as UTF-8, or into a plain text with the
 * number when there is none.
 */
#include <windows.h>

#include "platform/system_error_text.h"
#include "platform/win32/wide_text.h"

namespace corvane {

std::string SystemErrorText(std::uint32_t windowsErrorCode) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the call stores a new pointer in buffer, hence the cast of its address.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, windowsErrorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    // System messages end in a line break.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        return "System error " + std::to_string(windowsErrorCode) + ".";
    }
    return Narrow(text);
}

}  // namespace corvane
