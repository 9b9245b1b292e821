/*
 * Lets a parser script read and write text files by bare name in the updates folder.
 * WriteScriptFile and ReadScriptFile both send the name through ScriptFilePath first and open only
 * the path it returns; a refused name ends in Refuse. Failures reach the script as a
 * ScriptException, EFCreateError for writing and EFOpenError for reading, worded with the name the
 * script gave and not the full path.
 */
#include "download/script_file_access.h"

#include <system_error>

#include "platform/regular_file.h"
#include "script/host_call.h"
#include "text/encoding.h"
#include "text/path_text.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {

namespace {

// Counted in UTF-8 bytes, so a name in Cyrillic reaches it with about half as many letters.
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kRefusedCharacters = "/\\:<>\"|?*";

// The script may only keep its own files next to the downloads.
[[noreturn]] void Refuse(const char* exceptionClass, std::string_view name) {
    throw script::ScriptException(
        exceptionClass,
        FormatText("The file name \"%s\" is refused: a parser script may only name a file "
                   "directly in the updates folder",
                   {name}));
}

// Windows opens a device for these names in any folder and with any extension.
bool IsDeviceName(std::string_view name) {
    // The stem ends at the first dot, so "NUL.tar.gz" is compared as "nul"; without a dot it is
    // the whole name.
    const std::string stem = AsciiLower(name.substr(0, name.find('.')));
    static constexpr std::string_view kDevices[] = {"con", "prn",    "aux",
                                                    "nul", "conin$", "conout$"};
    for (const std::string_view device : kDevices) {
        if (stem == device) {
            return true;
        }
    }
    // Exactly four characters, the last a digit: "com1" matches, while "com10" and "comic" are
    // ordinary names.
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '0' && stem[3] <= '9';
}

}  // namespace

std::optional<std::filesystem::path> ScriptFilePath(const std::filesystem::path& updatesFolder,
                                                    std::string_view name) {
    // The empty test must come before back(), which is undefined on an empty view.
    if (updatesFolder.empty() || name.empty() || name == "." || name == ".." ||
        name.size() > kMaxNameBytes || name.back() == '.' || name.back() == ' ') {
        return std::nullopt;
    }
    for (const char c : name) {
        // Without the cast, a signed char would make the bytes of non-ASCII letters negative, and
        // they would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 ||
            kRefusedCharacters.find(c) != std::string_view::npos) {
            return std::nullopt;
        }
    }
    if (IsDeviceName(name)) {
        return std::nullopt;
    }
    return updatesFolder / PathFromUtf8(name);
}

void WriteScriptFile(const std::filesystem::path& updatesFolder, std::string_view name,
                     std::string_view text) {
    const auto path = ScriptFilePath(updatesFolder, name);
    if (!path) {
        Refuse("EFCreateError", name);
    }
    // The error is not looked at: without the folder the write below fails and reports the cause.
    std::error_code error;
    std::filesystem::create_directories(updatesFolder, error);
    // The folder is ours: a link or a FIFO a script (or anyone) left at the name is replaced,
    // never written through or waited on.
    std::string cause;
    if (!ReplaceWithNewFile(*path, text, cause)) {
        throw script::ScriptException("EFCreateError",
                                      FormatText("Cannot create file \"%s\": %s", {name, cause}));
    }
}

std::string ReadScriptFile(const std::filesystem::path& updatesFolder, std::string_view name) {
    const auto path = ScriptFilePath(updatesFolder, name);
    if (!path) {
        Refuse("EFOpenError", name);
    }
    std::string bytes;
    std::string cause;
    // Besides Read, no result is accepted, so a file over the limit of 64 MiB gives the script an
    // exception and not a shortened text.
    if (ReadRegularFile(*path, kMaxScriptFileBytes, bytes, cause) != FileReadResult::Read) {
        throw script::ScriptException("EFOpenError",
                                      FormatText("Cannot open file \"%s\": %s", {name, cause}));
    }
    // The limit applies to the bytes on disk; a Windows-1251 text may grow here, as a Cyrillic
    // letter goes from one byte to two.
    return DecodeText(bytes).text;
}

}  // namespace corvane
