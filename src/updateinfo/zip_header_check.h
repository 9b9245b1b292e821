#pragma once

#include <string_view>

#include "updateinfo/update_info_error.h"

namespace corvane {

// Archives that need a reader of version 6.4 or later (strong encryption and beyond) are
// refused; 63 stands for 6.3.
inline constexpr unsigned kMaxVersionNeededToExtract = 63;

// Checks what the ZIP library does not: every central-directory record asks for a version
// below 6.4, and its local header agrees with it in version needed, flags, time, date,
// CRC-32, sizes and name. A local header with the data-descriptor flag may leave CRC-32 and
// sizes at zero, as streaming writers do; the data descriptor behind the entry's data must
// then agree instead. Throws UpdateInfoError of kind Package whose message is the bare reason. An
// empty buffer has no entries and passes.
void CheckZipHeaders(std::string_view archive);

}  // namespace corvane
