#include "download/script_file_access.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "script/host_call.h"
#include "text/encoding.h"
#include "text/path_text.h"
#include "text/text_format.h"

namespace corvane {

namespace {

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

std::string ErrnoText() {
    return std::generic_category().message(errno);
}

}  // namespace

std::optional<std::filesystem::path> ScriptFilePath(const std::filesystem::path& updatesFolder,
                                                    std::string_view name) {
    if (updatesFolder.empty() || name.empty() || name == "." || name == ".." ||
        name.size() > kMaxNameBytes || name.back() == '.' || name.back() == ' ') {
        return std::nullopt;
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            kRefusedCharacters.find(c) != std::string_view::npos) {
            return std::nullopt;
        }
    }
    std::filesystem::path path = updatesFolder / PathFromUtf8(name);
    // The name holds no separator, so only a link placed there could lead elsewhere.
    std::error_code ignored;
    if (std::filesystem::is_symlink(path, ignored)) {
        return std::nullopt;
    }
    return path;
}

void WriteScriptFile(const std::filesystem::path& updatesFolder, std::string_view name,
                     std::string_view text) {
    const auto path = ScriptFilePath(updatesFolder, name);
    if (!path) {
        Refuse("EFCreateError", name);
    }
    std::error_code error;
    std::filesystem::create_directories(updatesFolder, error);
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw script::ScriptException(
            "EFCreateError", FormatText("Cannot create file \"%s\": %s", {name, ErrnoText()}));
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        throw script::ScriptException(
            "EFCreateError", FormatText("Cannot write file \"%s\": %s", {name, ErrnoText()}));
    }
}

std::string ReadScriptFile(const std::filesystem::path& updatesFolder, std::string_view name) {
    const auto path = ScriptFilePath(updatesFolder, name);
    if (!path) {
        Refuse("EFOpenError", name);
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(*path, error);
    if (error) {
        throw script::ScriptException(
            "EFOpenError", FormatText("Cannot open file \"%s\": %s", {name, error.message()}));
    }
    if (size > kMaxScriptFileBytes) {
        throw script::ScriptException(
            "EFOpenError", FormatText("Cannot open file \"%s\": it is larger than %d bytes",
                                      {name, static_cast<std::int64_t>(kMaxScriptFileBytes)}));
    }
    std::ifstream in(*path, std::ios::binary);
    // Read no more than was measured: a file that grows meanwhile cannot pass the cap.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw script::ScriptException(
            "EFOpenError", FormatText("Cannot read file \"%s\": %s", {name, ErrnoText()}));
    }
    return DecodeText(bytes).text;
}

}  // namespace corvane
