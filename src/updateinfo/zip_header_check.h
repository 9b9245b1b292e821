#pragma once

#include <stdexcept>
#include <string_view>

namespace corvane {

// A package that is no readable ZIP archive or fails its test. The message says why, for
// people; the retrieval only needs to know that it is a ZIP fault.
class ZipPackageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Archives that need a reader of version 6.4 or later (strong encryption and beyond) are
// refused; 63 stands for 6.3.
inline constexpr unsigned kMaxVersionNeededToExtract = 63;

// Checks what the ZIP library does not: every central-directory record asks for a version
// below 6.4, and its local header agrees with it in version needed, flags, time, date,
// CRC-32, sizes and name. A local header with the data-descriptor flag may leave CRC-32 and
// sizes at zero, as streaming writers do; the data descriptor behind the entry's data must
// then agree instead. Throws ZipPackageError whose message is the bare reason. An empty
// buffer has no entries and passes.
void CheckZipHeaders(std::string_view archive);

}  // namespace corvane
