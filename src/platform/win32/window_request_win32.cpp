/*
 * Answers one text request about a window of another program. The words are checked in order: a
 * request name, then a decimal window handle that must belong to a live window, then the word
 * count that the request needs. The answer is either the request name with its numbers, a plain
 * done, or an error with a Windows error code.
 */
#include "platform/win32/window_request_win32.h"

#include <windows.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/parent_window.h"
#include "platform/run_helper_protocol.h"

namespace corvane {
namespace {

// Where Wine's X11 driver keeps the X11 window of a top-level window, readable from any
// process of the prefix since window properties live in the Wine server.
constexpr wchar_t kWineX11WindowProperty[] = L"__wine_x11_whole_window";

// The whole text must be one unsigned decimal number: "12x" stops before the end and "-1" doesn't
// parse, so both give nothing, as does a value over 64 bits.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string Error(DWORD code) {
    return std::string(kRunHelperError) + std::to_string(code);
}

}  // namespace

std::string AnswerWindowRequest(const std::vector<std::string>& words) {
    if (words.size() < 2) {
        return Error(ERROR_INVALID_PARAMETER);
    }
    const std::string_view request = words[0];
    const std::optional<std::uint64_t> handle = ParseNumber(words[1]);
    // In a 32-bit build a larger number would be cut to some other handle.
    if (!handle || *handle > UINTPTR_MAX) {
        return Error(ERROR_INVALID_PARAMETER);
    }
    const auto window = static_cast<NativeWindow>(*handle);
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    if (window == 0 || !IsWindow(hwnd)) {
        return Error(ERROR_INVALID_WINDOW_HANDLE);
    }

    if (request == kWindowRectRequest && words.size() == 2) {
        WindowRect rect;
        if (!GetParentWindowRect(window, rect)) {
            return Error(GetLastError());
        }
        return std::string(kWindowRectRequest) + " " + std::to_string(rect.left) + " " +
               std::to_string(rect.top) + " " + std::to_string(rect.right) + " " +
               std::to_string(rect.bottom);
    }
    if (request == kWindowX11Request && words.size() == 2) {
        // A window without the property gives null and so the answer 0, not an error.
        const auto x11 = reinterpret_cast<std::uintptr_t>(GetPropW(hwnd, kWineX11WindowProperty));
        return std::string(kWindowX11Request) + " " + std::to_string(x11);
    }
    if (request == kWindowEnableRequest && words.size() == 3 &&
        (words[2] == "0" || words[2] == "1")) {
        SetParentWindowEnabled(window, words[2] == "1");
        return std::string(kRunHelperDone);
    }
    if (request == kWindowFrontRequest && words.size() == 2) {
        BringParentWindowToFront(window);
        return std::string(kRunHelperDone);
    }
    if (request == kWindowNotifyRequest && words.size() == 2) {
        NotifyParentWindow(window);
        return std::string(kRunHelperDone);
    }
    // Unknown requests and known ones with a wrong word count or switch value end here.
    return Error(ERROR_INVALID_PARAMETER);
}

}  // namespace corvane
