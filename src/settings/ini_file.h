#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "text/encoding.h"

namespace corvane {

// The largest INI file read; none of ours comes near it.
inline constexpr std::uintmax_t kMaxIniFileBytes = std::uintmax_t{64} << 20;

// How values are read. The settings files follow the Windows profile functions (one
// enclosing pair of " or ' removed, 2047 characters at most); the version-info document
// takes values exactly as written, however long.
struct IniReadRules {
    bool removeEnclosingQuotes = true;
    std::size_t maxValueLength = 2047;  // in UTF-16 code units, as Windows counts; 0: no limit
};

// The keys a reading keeps, by section; names in any case.
class IniKeySelection {
  public:
    IniKeySelection& Add(std::string_view section, std::string_view key);
    // Names in lower case.
    bool HasSection(const std::string& section) const;
    bool Has(const std::string& section, const std::string& key) const;

  private:
    std::unordered_map<std::string, std::unordered_set<std::string>> keys_;
};

// One section as the profile reader sees it: its name and its key lines, each trimmed and
// written "name=value" without blanks around the "=", in file order.
struct IniSection {
    std::string name;
    std::vector<std::string> lines;

    bool operator==(const IniSection&) const = default;
};

// An INI file read and written the way the Windows profile functions do it, for the
// settings files, the release descriptor and the version-info document.
//
// Reading: a leading U+FEFF is dropped; lines end at CR LF, LF or CR and are trimmed of
// characters U+0000..U+0020; empty lines and lines starting with ";" are skipped; a line
// "[name]" opens a section; lines before the first section are ignored; other lines split
// at their first "=" into a trimmed key and value (a line without "=" matches no key).
// Section and key names match without regard to ASCII case; only the first occurrence of a
// section is searched and the first occurrence of a key wins.
//
// Writing a key changes only that key's line (or adds one at the end of its section, or
// adds the section at the end) and keeps every other line, comment, line end and the
// file's encoding as they were.
class IniFile {
  public:
    // A missing or unreadable file gives an empty document bound to that path. A file that
    // exists but cannot be read (no access, larger than kMaxIniFileBytes, a folder) is never
    // replaced by Save: its contents are unknown to us. A link, a FIFO or a device at the
    // name is neither followed nor waited on: it reads as no file, and Save replaces it.
    static IniFile Load(const std::filesystem::path& path, IniReadRules rules = {});
    static IniFile FromText(std::string_view utf8Text, IniReadRules rules = {});
    // Keeps the selected keys of the first occurrence of each selected section and nothing
    // else, so that a text of millions of lines, sections or keys costs no more than the
    // values asked for. Reading gives what the whole document would give for those keys;
    // the document has no file, and Text() holds only the kept lines.
    static IniFile FromText(std::string_view utf8Text, IniReadRules rules,
                            const IniKeySelection& selection);

    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // The value ReadString gives, without a copy: valid until the document changes or goes.
    std::optional<std::string_view> ReadValue(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Integers by ParseIniInteger; a missing or malformed value gives the fallback.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;
    // An integer that is not 0; a value that is no integer gives the fallback.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    // Changes the document in memory only; Save writes it. Line breaks in the value become
    // blanks (they would start new lines, keys or sections). A value that would not read
    // back as itself (blanks at its ends, or enclosed in quotes) is written in quotes.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Writes the whole document back to its path. A file that did not exist is created as
    // UTF-8 with a byte-order mark; an existing file keeps its encoding unless a value
    // cannot be written in it (a Windows-1251 file given a character it lacks becomes
    // UTF-8 with a byte-order mark, so no character is lost). On failure errorText names
    // the file and the cause, and the file on disk is unchanged.
    bool Save(std::string& errorText) const;

    // Every section in file order, a repeated one each time it occurs; lines before the
    // first section, comments, empty lines and lines without "=" are left out.
    std::vector<IniSection> Sections() const;

    const std::filesystem::path& Path() const { return path_; }
    std::string Text() const;
    // Why the file exists but could not be read; empty when it was read or is absent.
    const std::string& LoadError() const { return loadError_; }

  private:
    enum class LineEnd : std::uint8_t { None, CrLf, Lf, Cr };
    struct SectionIndex {
        std::size_t header = 0;  // line of the section's first "[name]"
        std::size_t end = 0;     // one past its last line: the next header or the end
        std::unordered_map<std::string, std::size_t> keys;  // lower-case key -> first line
    };

    void SetText(std::string_view utf8Text, const IniKeySelection* selection = nullptr);
    void BuildIndex();
    const SectionIndex* FindSection(std::string_view section) const;
    void InsertLine(std::size_t at, std::string line);

    std::filesystem::path path_;
    std::vector<std::string> lines_;
    std::vector<LineEnd> lineEnds_;  // each line's own end, so untouched lines stay byte-exact
    IniReadRules rules_;
    std::optional<TextEncoding> encoding_;  // empty: nothing to keep (no file, or an empty one)
    LineEnd lineBreak_ = LineEnd::CrLf;     // for lines we add: the file's first line end
    std::string loadError_;  // the file exists but could not be read: Save must not replace it
    std::unordered_map<std::string, SectionIndex> sections_;  // lower-case name -> first one
};

// Read-modify-write of one key, like WritePrivateProfileString: takes effect at once.
bool WriteIniString(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view value, std::string& errorText);

}  // namespace corvane
