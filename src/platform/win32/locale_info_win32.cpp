#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601  // GetLocaleInfoEx needs Vista or later
#endif
#include <windows.h>

#include <string>

#include "platform/locale_info.h"
#include "text/encoding.h"

namespace corvane {

std::string LocaleDecimalSeparator() {
    // The separator is at most three characters plus the terminator; the spare room only
    // guards against a surprising locale.
    wchar_t buffer[16] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16);
    if (length <= 1) {
        return ".";
    }
    const std::u16string separator(buffer, buffer + (length - 1));
    return Utf16ToUtf8(separator);
}

}  // namespace corvane
