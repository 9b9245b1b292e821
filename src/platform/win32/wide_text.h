#pragma once

#include <string>
#include <string_view>

#include "text/encoding.h"

namespace corvane {

// UTF-8 texts of the core to the UTF-16 of the wide Windows calls and back.
inline std::wstring Widen(std::string_view utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    return {wide.begin(), wide.end()};
}

inline std::string Narrow(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace corvane
