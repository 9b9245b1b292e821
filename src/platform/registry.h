#pragma once

#include <string>

namespace corvane {

// The two registry roots the updater reads. Queries try them in the order the callers
// choose; the primitives only answer for one root at a time.
enum class RegRoot { LocalMachine, CurrentUser };

// True when the key can be opened for reading. Keys are seen as a 32-bit program sees
// them, because the repack installers that write the uninstall records are 32-bit.
bool RegKeyExists(RegRoot root, const std::string& keyPath);

// The value's text when it is a plain string value (REG_SZ), up to its first NUL.
// Everything else (no key, no value, another type, any failure) reads as empty text.
std::string RegReadString(RegRoot root, const std::string& keyPath, const std::string& valueName);

}  // namespace corvane
