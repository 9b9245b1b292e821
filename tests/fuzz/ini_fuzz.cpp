#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "settings/ini_file.h"

// Reads the input as an INI text under both rule sets, then writes a key and checks that the
// document still reads it back as written and keeps its other values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line, when there is one, is the value to write; the rest is the document.
    const std::size_t split = input.find('\n');
    const std::string_view value =
        split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

    const corvane::IniFile document = corvane::IniFile::FromText(text, {false, 0});
    (void)document.ReadInteger("game", "PatchSize", 0);
    // A reading of chosen keys gives what the whole document gives for them.
    corvane::IniKeySelection chosen;
    chosen.Add("Game", "Version").Add("game", "PATCHSIZE").Add("En", "GameDesc");
    const corvane::IniFile selected = corvane::IniFile::FromText(text, {false, 0}, chosen);
    for (const auto& [section, key] : {std::pair{"Game", "Version"}, std::pair{"GAME", "PatchSize"},
                                       std::pair{"en", "gamedesc"}}) {
        if (selected.ReadString(section, key) != document.ReadString(section, key)) {
            __builtin_trap();
        }
    }

    corvane::IniFile ini = corvane::IniFile::FromText(text);
    const std::optional<std::string> other = ini.ReadString("Other", "Key");
    (void)ini.ReadBool("settings", "useproxy", false);

    ini.WriteString("Settings", "Key", value);
    const corvane::IniFile reread = corvane::IniFile::FromText(ini.Text());
    if (value.find('\r') == std::string_view::npos && value.size() < 2000 &&
        reread.ReadString("Settings", "Key") != std::string(value)) {
        __builtin_trap();
    }
    if (reread.ReadString("Other", "Key") != other) {
        __builtin_trap();
    }
    return 0;
}
