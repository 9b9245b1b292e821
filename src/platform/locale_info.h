#pragma once

#include <string>

namespace corvane {

// The decimal separator of the user's locale as UTF-8 text; "." when the locale cannot
// be read. Byte sizes shown to the user are written with it.
std::string LocaleDecimalSeparator();

}  // namespace corvane
