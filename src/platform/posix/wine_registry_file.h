#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Registry value types as Windows numbers them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// One value as Windows would hand it out: its type and its raw bytes (strings are
// UTF-16LE with their terminating NUL, as Wine stores them).
struct WineRegistryValue {
    std::string name;  // UTF-8; empty for the default value "@"
    std::uint32_t type = kRegNone;
    std::string data;
};

struct WineRegistryKey {
    std::string path;  // UTF-8, relative to the file's root, "\" between names
    std::vector<WineRegistryValue> values;

    // Matches the name without regard to case, as the registry does.
    const WineRegistryValue* FindValue(std::string_view name) const;
};

// Reader for the text files in which Wine keeps a prefix's registry (system.reg for
// HKEY_LOCAL_MACHINE, user.reg for HKEY_CURRENT_USER). It follows Wine's own loader:
// escapes (\\, \", \n and friends, \x with up to four hex digits for one UTF-16 unit,
// octal), "str(2):" and "str(7):" strings, "hex:" and "hex(N):" data with continuation
// lines, "dword:", the "#time", "#class" and "#link" lines, and the "#arch=" header. Bytes
// outside escapes are single UTF-16 units, as Wine reads them. Lines it cannot make sense
// of are skipped, as Wine skips them. A player's system.reg runs to tens of megabytes, so
// the file is split and its sections indexed once; each lookup then costs a binary search.
class WineRegistryFile {
  public:
    explicit WineRegistryFile(std::string text);

    // "win32", "win64" or empty when the file has no "#arch=" header.
    const std::string& Arch() const { return arch_; }

    // True when the key or any key below it is in the file: Wine writes no section for a
    // key that holds nothing but subkeys.
    bool KeyExists(std::string_view path) const;

    // The key's own values; empty when the file has no section for it.
    std::optional<WineRegistryKey> FindKey(std::string_view path) const;

    // Every section of the file, values included.
    std::vector<WineRegistryKey> AllKeys() const;

  private:
    struct Section {
        std::string path;  // normalized
        std::size_t line = 0;
    };

    // The first section whose normalized path is not less than path.
    std::vector<Section>::const_iterator FirstAtOrAfter(std::string_view path) const;

    // The views in lines_ point into *text_, which a move of this object does not relocate.
    std::unique_ptr<const std::string> text_;
    std::vector<std::string_view> lines_;
    // Sorted by path, then by line, so the first of repeated sections wins, as before.
    std::vector<Section> sections_;
    std::string arch_;
};

// Key paths compare by their names: case is ignored and repeated or trailing "\" do
// not count.
std::string NormalizeRegistryPath(std::string_view path);

}  // namespace corvane
