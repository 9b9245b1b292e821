/*
 * Holds an INI document as its lines, each with its own line break, beside an index from
 * lower-cased section and key names to line numbers. Loading decodes the bytes, splits them and
 * builds the index; reads look a line up there and cut the value out of it. Writes edit or insert
 * single lines, so the others keep their text, and must leave the index matching the line numbers.
 * Saving joins the lines, encodes them and replaces the file, unless loading recorded an error.
 */
#include "settings/ini_file.h"

#include <optional>
#include <system_error>

#include "platform/path_kind.h"
#include "platform/regular_file.h"
#include "settings/ini_value.h"
#include "settings/replace_file.h"
#include "text/path_text.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSectionHeader(std::string_view trimmed) {
    // The size check keeps a lone "[" from counting as both brackets; "[]" is a section with an
    // empty name.
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

bool IsSkipped(std::string_view trimmed) {
    return trimmed.empty() || trimmed.front() == ';';
}

// A line as the reading rules see it; the name is trimmed and as written.
struct IniLine {
    enum class Kind : std::uint8_t { Ignored, Section, Key };
    Kind kind = Kind::Ignored;
    std::string_view name;
};

// The header test comes first, so "[a=b]" is a section and not a key. A comment is ignored even if
// it holds "=", and "=x" is a key with an empty name. The returned name points into raw, which
// must outlive it.
IniLine ClassifyLine(std::string_view raw) {
    const std::string_view line = TrimControlAndSpace(raw);
    if (IsSectionHeader(line)) {
        return {IniLine::Kind::Section, TrimControlAndSpace(line.substr(1, line.size() - 2))};
    }
    const std::size_t equals = line.find('=');
    if (IsSkipped(line) || equals == std::string_view::npos) {
        return {};
    }
    return {IniLine::Kind::Key, TrimControlAndSpace(line.substr(0, equals))};
}

// Decides line by line what a reading with a selection keeps: the header of the first
// occurrence of each selected section and, inside it, the first line of each selected key.
// The index of the kept lines is then the whole document's, cut down to the selection.
class SelectedLines {
  public:
    // The selection is held by reference and must outlive this object.
    explicit SelectedLines(const IniKeySelection& selection) : selection_(selection) {}

    // Depends on the lines before it, so every line must be passed once and in document order.
    bool Keep(std::string_view raw) {
        const IniLine line = ClassifyLine(raw);
        if (line.kind == IniLine::Kind::Section) {
            std::string name = AsciiLower(line.name);
            // A repeated or unselected section turns inSection_ off, which drops its keys as well
            // as its header.
            inSection_ = selection_.HasSection(name) && seenSections_.insert(name).second;
            if (inSection_) {
                section_ = std::move(name);
                seenKeys_.clear();
            }
            return inSection_;
        }
        if (line.kind != IniLine::Kind::Key || !inSection_) {
            return false;
        }
        std::string key = AsciiLower(line.name);
        // The selection is asked first, so only selected keys are remembered; insert() reports
        // false for a key already seen in this section.
        return selection_.Has(section_, key) && seenKeys_.insert(std::move(key)).second;
    }

  private:
    const IniKeySelection& selection_;
    bool inSection_ = false;
    std::string section_;
    std::unordered_set<std::string> seenSections_;
    std::unordered_set<std::string> seenKeys_;
};

bool IsEnclosedInQuotes(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

// Windows counts the 2047 characters in UTF-16 code units; the cut never splits a character.
std::string_view CapUtf16Units(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes belong to a character that was counted at its lead byte.
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        // A lead byte from 0xF0 up starts a four-byte character, which takes a surrogate pair in
        // UTF-16. With a limit of 2, "a" followed by such a character counts 1 and then 3, so the
        // cut falls after "a".
        units += byte >= 0xF0 ? 2 : 1;
        if (units > maxUnits) {
            return text.substr(0, i);
        }
    }
    return text;
}

// A line break inside a name or value would end the line and start a key or section of
// its own in the file.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return out;
}

std::string ReadFailure(const fs::path& path, const std::string& cause) {
    return FormatText("Cannot read \"%s\", so it is not replaced: %s", {PathToUtf8(path), cause});
}

}  // namespace

// Names are lower-cased here; HasSection() and Has() compare exactly and expect names already
// lower-cased.
IniKeySelection& IniKeySelection::Add(std::string_view section, std::string_view key) {
    keys_[AsciiLower(section)].insert(AsciiLower(key));
    return *this;
}

bool IniKeySelection::HasSection(const std::string& section) const {
    return keys_.contains(section);
}

bool IniKeySelection::Has(const std::string& section, const std::string& key) const {
    const auto it = keys_.find(section);
    return it != keys_.end() && it->second.contains(key);
}

// Returns a usable document in every case. A folder or a failed read is only noted in loadError_,
// so reads give their fallbacks and the cause first shows when Save() refuses.
IniFile IniFile::Load(const fs::path& path, IniReadRules rules) {
    IniFile file;
    file.path_ = path;
    file.rules_ = rules;
    std::string bytes;
    std::string errorText;
    switch (ReadRegularFile(path, kMaxIniFileBytes, bytes, errorText)) {
        case FileReadResult::Read:
        case FileReadResult::Missing:
            break;
        case FileReadResult::NotRegularFile:
            // A folder keeps its name from being ours; a link, a FIFO or a device there is
            // not read (nor waited on), and Save puts a file of our own in its place.
            if (KindAt(path) == PathKind::Folder) {
                file.loadError_ = ReadFailure(path, "it is a folder");
            }
            break;
        case FileReadResult::Failed:
            file.loadError_ = ReadFailure(path, errorText);
            break;
    }
    // Without bytes encoding_ stays unset, and Save() then chooses UTF-8 with a byte order mark.
    if (bytes.empty()) {
        file.SetText("");
        return file;
    }
    DecodedText decoded = DecodeText(bytes);
    file.encoding_ = decoded.encoding;
    file.SetText(decoded.text);
    return file;
}

// The document gets no path, so it can be read and edited but Save() refuses it.
IniFile IniFile::FromText(std::string_view utf8Text, IniReadRules rules) {
    IniFile file;
    file.rules_ = rules;
    file.SetText(utf8Text);
    return file;
}

// Lines outside the selection are not stored at all, so Text() on this document returns only the
// part that was kept.
IniFile IniFile::FromText(std::string_view utf8Text, IniReadRules rules,
                          const IniKeySelection& selection) {
    IniFile file;
    file.rules_ = rules;
    file.SetText(utf8Text, &selection);
    return file;
}

void IniFile::SetText(std::string_view text, const IniKeySelection* selection) {
    // Left in place, the mark would stand before the "[" of a header on the first line and hide
    // that section.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    lines_.clear();
    lineEnds_.clear();
    std::optional<SelectedLines> selected;
    if (selection != nullptr) {
        selected.emplace(*selection);
    }
    auto add = [&](std::string_view line, LineEnd end) {
        if (!selected || selected->Keep(line)) {
            lines_.emplace_back(line);
            lineEnds_.push_back(end);
        }
    };
    bool breakSeen = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        LineEnd end = LineEnd::None;
        std::size_t length = 1;
        if (text[i] == '\r') {
            // CR LF counts as one break. In "a\r\nb" the break at 1 adds "a", i moves to 2 and
            // start to 3, and "b" is added after the loop without a break.
            const bool crlf = i + 1 < text.size() && text[i + 1] == '\n';
            end = crlf ? LineEnd::CrLf : LineEnd::Cr;
            length = crlf ? 2 : 1;
        } else if (text[i] == '\n') {
            end = LineEnd::Lf;
        } else {
            continue;
        }
        add(text.substr(start, i - start), end);
        // The first break found becomes the one for inserted lines, even when a selection drops
        // the line it ended.
        if (!breakSeen) {
            lineBreak_ = end;
            breakSeen = true;
        }
        i += length - 1;
        start = i + 1;
    }
    // Text that ends in a break gets no extra empty line, so Text() does not grow it.
    if (start < text.size()) {
        add(text.substr(start), LineEnd::None);
    }
    BuildIndex();
}

// Must run again whenever lines are added or moved, since the index holds line numbers. Only the
// first section of a name and the first key of a name inside it are entered; a section's end is
// the line after its last.
void IniFile::BuildIndex() {
    sections_.clear();
    SectionIndex* current = nullptr;  // null inside a repeated section: it is never searched
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const IniLine line = ClassifyLine(lines_[i]);
        if (line.kind == IniLine::Kind::Section) {
            // Any header closes the open section, a repeated one too, so keys below the repeat are
            // not counted as part of it.
            if (current != nullptr) {
                current->end = i;
            }
            auto [it, inserted] = sections_.try_emplace(AsciiLower(line.name));
            current = inserted ? &it->second : nullptr;
            if (current != nullptr) {
                current->header = i;
            }
        } else if (line.kind == IniLine::Kind::Key && current != nullptr) {
            current->keys.try_emplace(AsciiLower(line.name), i);
        }
    }
    if (current != nullptr) {
        current->end = lines_.size();
    }
}

// The pointer leads into sections_ and must not be used after BuildIndex(), which clears them.
const IniFile::SectionIndex* IniFile::FindSection(std::string_view section) const {
    const auto it = sections_.find(AsciiLower(section));
    return it == sections_.end() ? nullptr : &it->second;
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    const std::optional<std::string_view> value = ReadValue(section, key);
    if (!value) {
        return std::nullopt;
    }
    return std::string(*value);
}

// The result is a view into lines_, good only until the document changes; ReadString() copies it
// for that reason.
std::optional<std::string_view> IniFile::ReadValue(std::string_view section,
                                                   std::string_view key) const {
    const SectionIndex* index = FindSection(section);
    if (index == nullptr) {
        return std::nullopt;
    }
    const auto it = index->keys.find(AsciiLower(key));
    if (it == index->keys.end()) {
        return std::nullopt;
    }
    const std::string_view line = TrimControlAndSpace(lines_[it->second]);
    // Only the first "=" separates, so "a = b = c" has the value "b = c".
    std::string_view value = TrimControlAndSpace(line.substr(line.find('=') + 1));
    // Quotes go after trimming, so blanks inside them survive, and before the length cap, so they
    // do not count towards it.
    if (rules_.removeEnclosingQuotes && IsEnclosedInQuotes(value)) {
        value = value.substr(1, value.size() - 2);
    }
    if (rules_.maxValueLength != 0) {
        value = CapUtf16Units(value, rules_.maxValueLength);
    }
    return value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    std::optional<std::string> value = ReadString(section, key);
    // The fallback stands in for a missing key only; a key with nothing after its "=" gives an
    // empty string.
    return value ? std::move(*value) : std::string(fallback);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
    const std::optional<std::string> value = ReadString(section, key);
    if (!value) {
        return fallback;
    }
    return ParseIniInteger(*value).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    // The fallback travels as 1 or 0, so it comes back unchanged when there is no usable integer;
    // any integer other than 0 is true.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// Walks the lines instead of the index, so repeated sections and keys are listed too, in file
// order. Values keep their quotes and full length, and keys above the first header are left out.
std::vector<IniSection> IniFile::Sections() const {
    std::vector<IniSection> sections;
    for (const std::string& raw : lines_) {
        const IniLine line = ClassifyLine(raw);
        if (line.kind == IniLine::Kind::Section) {
            sections.push_back({std::string(line.name), {}});
        } else if (line.kind == IniLine::Kind::Key && !sections.empty()) {
            const std::string_view trimmed = TrimControlAndSpace(raw);
            const std::string_view value =
                TrimControlAndSpace(trimmed.substr(trimmed.find('=') + 1));
            sections.back().lines.push_back(std::string(line.name) + "=" + std::string(value));
        }
    }
    return sections;
}

// Changes the document in memory only; Save() puts it on disk. A known key is overwritten in
// place, a new key joins its section, and a missing section is added at the end.
void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string text = OneLine(value);
    // Reading trims blanks and takes off one pair of quotes; quoting such a value keeps it
    // whole, where the profile functions would have lost its blanks or quotes.
    const bool blankAtEnd = !text.empty() && (static_cast<unsigned char>(text.front()) <= 32 ||
                                              static_cast<unsigned char>(text.back()) <= 32);
    // A value that already has quotes gets a second pair, since reading removes just one.
    if (rules_.removeEnclosingQuotes && (blankAtEnd || IsEnclosedInQuotes(text))) {
        text = "\"" + text + "\"";
    }

    const SectionIndex* index = FindSection(section);
    if (index == nullptr) {
        InsertLine(lines_.size(), "[" + OneLine(section) + "]");
        // The size is taken again after the header went in, which puts the key below it.
        InsertLine(lines_.size(), OneLine(key) + "=" + text);
        BuildIndex();
        return;
    }
    const auto found = index->keys.find(AsciiLower(key));
    if (found != index->keys.end()) {
        // The key keeps its spelling in the file; the line count does not change, so the
        // index stays valid.
        const std::string_view line = TrimControlAndSpace(lines_[found->second]);
        const std::string_view name = TrimControlAndSpace(line.substr(0, line.find('=')));
        // The new line is put together before the assignment, because name points into the line
        // being replaced.
        lines_[found->second] = std::string(name) + "=" + text;
        return;
    }
    // After the section's last key, so blank lines and comments that lead into the next
    // section stay with it.
    std::size_t at = index->header + 1;
    for (std::size_t i = index->header + 1; i < index->end; ++i) {
        if (!IsSkipped(TrimControlAndSpace(lines_[i]))) {
            at = i + 1;
        }
    }
    InsertLine(at, OneLine(key) + "=" + text);
    // The insertion moved the lines behind it, so their indexed numbers are out of date until this
    // call.
    BuildIndex();
}

// Leaves the index alone, so the caller must rebuild it once its insertions are done.
void IniFile::InsertLine(std::size_t at, std::string line) {
    // A last line without a break would otherwise run together with the new one in Text().
    if (at > 0 && lineEnds_[at - 1] == LineEnd::None) {
        lineEnds_[at - 1] = lineBreak_;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    lineEnds_.insert(lineEnds_.begin() + static_cast<std::ptrdiff_t>(at), lineBreak_);
}

std::string IniFile::Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        switch (lineEnds_[i]) {
            case LineEnd::CrLf:
                out += "\r\n";
                break;
            case LineEnd::Lf:
                out += '\n';
                break;
            case LineEnd::Cr:
                out += '\r';
                break;
            case LineEnd::None:
                break;
        }
    }
    return out;
}

bool IniFile::Save(std::string& errorText) const {
    // Content that could not be read is missing from this document; writing it would replace the
    // file with just the new values.
    if (!loadError_.empty()) {
        errorText = loadError_;
        return false;
    }
    if (path_.empty()) {
        errorText = "Cannot write the settings: the document has no file.";
        return false;
    }
    const std::string text = Text();
    std::optional<std::string> bytes = EncodeText(text, encoding_.value_or(TextEncoding::Utf8Bom));
    // When the text cannot be put into the file's own encoding, the file changes to UTF-8 with a
    // byte order mark instead of the save failing.
    if (!bytes) {
        bytes = EncodeText(text, TextEncoding::Utf8Bom);
    }
    return ReplaceFileAtomically(path_, *bytes, errorText);
}

// Loads and rewrites the whole file for one value. A read error needs no check here, because
// Save() reports it and writes nothing.
bool WriteIniString(const fs::path& path, std::string_view section, std::string_view key,
                    std::string_view value, std::string& errorText) {
    IniFile file = IniFile::Load(path);
    file.WriteString(section, key, value);
    return file.Save(errorText);
}

}  // namespace corvane
