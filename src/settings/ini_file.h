#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"

namespace corvane {

// An INI file read and written the way the Windows profile functions do it, for the
// settings files and the release descriptor. Section and key names match without regard
// to case; values are trimmed, one enclosing pair of quotes is removed, and at most 2047
// characters of a value are read. Writing a key changes only that key's line (or adds
// one) and keeps every other line, comment and the file's encoding as they were.
// How values are read. The settings files follow the profile functions (quotes removed,
// 2047 characters at most); the version-info document takes values exactly as written.
struct IniReadRules {
    bool removeEnclosingQuotes = true;
    std::size_t maxValueLength = 2047;  // 0: no limit
};

class IniFile {
public:
    // A missing or unreadable file gives an empty document bound to that path.
    static IniFile Load(const std::filesystem::path& path, IniReadRules rules = {});
    static IniFile FromText(std::string_view utf8Text, IniReadRules rules = {});

    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Integers by ParseIniInteger; a missing or malformed value gives the fallback.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;
    // An integer that is not 0; a value that is no integer gives the fallback.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    // Changes the document in memory only; Save writes it.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Writes the whole document back to its path. A file that did not exist is created as
    // UTF-8 with a byte-order mark; an existing file keeps its encoding unless a value
    // cannot be written in it (a Windows-1251 file given a character it lacks becomes
    // UTF-8 with a byte-order mark, so no character is lost). On failure errorText names
    // the file and the cause, and the file on disk is unchanged.
    bool Save(std::string& errorText) const;

    const std::filesystem::path& Path() const { return path_; }
    std::string Text() const;

private:
    std::filesystem::path path_;
    std::vector<std::string> lines_;
    IniReadRules rules_;
    std::optional<TextEncoding> encoding_;  // empty: the file did not exist
    std::string lineBreak_ = "\r\n";
};

// Read-modify-write of one key, like WritePrivateProfileString: takes effect at once.
bool WriteIniString(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view value, std::string& errorText);

}  // namespace corvane
