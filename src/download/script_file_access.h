#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The file a parser script names for SaveToFile or LoadFromFile, always directly in the
// updates folder. Empty when the name could lead anywhere else or means no plain file: an
// empty name, "." or "..", a folder part ("/" or "\"), a drive or stream (":"), control
// characters or the characters Windows refuses in names, a trailing dot or space (Windows
// drops them, so the name would alias another), a name Windows opens as a device ("CON",
// "NUL", "COM1" and the like, with any extension), more than 255 bytes; and when no updates
// folder is known.
std::optional<std::filesystem::path> ScriptFilePath(const std::filesystem::path& updatesFolder,
                                                    std::string_view name);

// The largest file LoadFromFile reads.
inline constexpr std::uintmax_t kMaxScriptFileBytes = std::uintmax_t{64} << 20;

// Writes the text (UTF-8) to the script's file, creating the updates folder when needed. A
// link or a FIFO at the name is replaced by the file, never written through or waited on.
// Throws ScriptException (EFCreateError) with the reason.
void WriteScriptFile(const std::filesystem::path& updatesFolder, std::string_view name,
                     std::string_view text);
// The text (UTF-8; a file in Windows-1251 is converted) of the script's file, which must be
// a regular file: a link, a FIFO or a device is refused without being followed or waited
// on. Throws ScriptException (EFOpenError) with the reason.
std::string ReadScriptFile(const std::filesystem::path& updatesFolder, std::string_view name);

}  // namespace corvane
