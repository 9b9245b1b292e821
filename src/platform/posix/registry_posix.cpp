#include <exception>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/posix/wine_prefix.h"
#include "platform/posix/wine_registry_file.h"
#include "platform/registry.h"
#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane {
namespace {

std::optional<WineRegistryFile> LoadHive(RegRoot root) {
    std::filesystem::path prefix;
    try {
        prefix = WinePrefixDir();
    } catch (const std::exception&) {
        return std::nullopt;  // no home, so no prefix: nothing is registered
    }
    const auto file = prefix / (root == RegRoot::LocalMachine ? "system.reg" : "user.reg");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return WineRegistryFile(std::move(text));
}

// The repack installers are 32-bit programs. On a 64-bit prefix Wine stores what a
// 32-bit program writes under HKLM\Software in HKLM\Software\Wow6432Node, and that is
// where the uninstall records are; the user's hive is shared by both views.
std::string ViewPath(RegRoot root, const WineRegistryFile& hive, const std::string& keyPath) {
    if (root != RegRoot::LocalMachine || hive.Arch() != "win64") {
        return keyPath;
    }
    const std::string normalized = NormalizeRegistryPath(keyPath);
    if (normalized != "software" && !StartsWithIgnoreCase(normalized, "software\\")) {
        return keyPath;
    }
    if (normalized == "software\\wow6432node" ||
        StartsWithIgnoreCase(normalized, "software\\wow6432node\\")) {
        return keyPath;
    }
    return "Software\\Wow6432Node" + normalized.substr(8);
}

}  // namespace

bool RegKeyExists(RegRoot root, const std::string& keyPath) {
    const auto hive = LoadHive(root);
    return hive && hive->KeyExists(ViewPath(root, *hive, keyPath));
}

std::string RegReadString(RegRoot root, const std::string& keyPath, const std::string& valueName) {
    const auto hive = LoadHive(root);
    if (!hive) {
        return {};
    }
    const auto key = hive->FindKey(ViewPath(root, *hive, keyPath));
    if (!key) {
        return {};
    }
    const WineRegistryValue* value = key->FindValue(valueName);
    if (value == nullptr || value->type != kRegSz) {
        return {};
    }
    std::string text = Utf16LeBytesToUtf8(value->data);
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        text.resize(nul);
    }
    return text;
}

}  // namespace corvane
