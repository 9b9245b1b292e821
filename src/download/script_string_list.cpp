/*
 * Holds the lines of a script's string list and registers the classes that work on them. Changes
 * that can grow a list first check the line limit and reserve memory, then store the lines, and
 * last tell the callback, so a list that hits either limit keeps its old lines. The header
 * functions and the text setter build a complete new set of lines and pass it to SetLines, which
 * makes it one change with one callback. The byte count is kept beside the lines so that a single
 * line can be added or replaced without counting the others again.
 */
#include "download/script_string_list.h"

#include <memory>

#include "download/script_file_access.h"
#include "script/host_call.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {

using script::HostCall;
using script::ScriptException;

namespace {

// Shared by the places that check the limit of 1048576 lines; it does not return, so they need no
// branch after it.
[[noreturn]] void Full() {
    throw ScriptException("EStringListError",
                          FormatText("The list cannot hold more than %d lines",
                                     {static_cast<std::int64_t>(ScriptStringList::kMaxLines)}));
}

// "Name: value" lines as Indy's header lists keep them: the name compared without regard
// to case, the value without the blanks around it.
std::string_view HeaderName(std::string_view line) {
    // A line without a colon comes back whole, so callers test for the colon themselves before
    // they trust the name. The result points into the line and must not outlive it.
    const std::size_t colon = line.find(':');
    return TrimControlAndSpace(
        line.substr(0, colon == std::string_view::npos ? line.size() : colon));
}

// The first matching line wins: with "Host:  a " in the list, the name "host" gives "a". A missing
// header and one with an empty value both give an empty string.
std::string HeaderValue(const ScriptStringList& list, std::string_view name) {
    for (const std::string& line : list.Lines()) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && EqualsIgnoreCase(HeaderName(line), name)) {
            return std::string(TrimControlAndSpace(std::string_view(line).substr(colon + 1)));
        }
    }
    return {};
}

// An empty value removes the line, as TStrings.Values does.
void SetHeaderValue(ScriptStringList& list, std::string_view name, std::string_view value) {
    // Works on a copy, so the list changes once, in SetLines, however many lines are replaced or
    // removed.
    std::vector<std::string> lines = list.Lines();
    const std::string line = std::string(name) + ": " + std::string(value);
    bool done = false;
    for (auto it = lines.begin(); it != lines.end();) {
        // The first match is rewritten in place and further ones are removed. In "A: 1", "B: 2",
        // "a: 3", setting A to 9 leaves "A: 9", "B: 2"; an empty value leaves only "B: 2". Lines
        // without a colon are kept.
        if (it->find(':') == std::string::npos || !EqualsIgnoreCase(HeaderName(*it), name)) {
            ++it;
        } else if (!done && !value.empty()) {
            *it++ = line;
            done = true;
        } else {
            // erase returns the line after the removed one, so the iterator is not advanced again.
            it = lines.erase(it);
        }
    }
    // No line had the name, so the header goes to the end.
    if (!done && !value.empty()) {
        lines.push_back(line);
    }
    list.SetLines(std::move(lines));
}

// What one line keeps: its text and its place in the list.
std::size_t LineBytes(std::string_view line) {
    // The string object is counted as well as its characters, so empty lines use up memory too.
    return sizeof(std::string) + line.size();
}

ScriptStringList& ListOf(HostCall& call) {
    return *call.Self<ScriptStringList>();
}

}  // namespace

std::size_t ScriptStringList::Add(std::string line) {
    // Refuses at the limit itself because one more line is coming; SetLines gets the final number
    // and refuses only above it.
    if (lines_.size() >= kMaxLines) {
        Full();
    }
    // Reserved before the line is stored, so a refusal leaves both the lines and the count alone.
    Keep(bytes_ + LineBytes(line));
    lines_.push_back(std::move(line));
    Changed();
    return lines_.size() - 1;
}

const std::string& ScriptStringList::At(std::int64_t index) const {
    // Valid indexes run from 0 to the number of lines less one, so an empty list refuses each
    // index.
    if (index < 0 || static_cast<std::uint64_t>(index) >= lines_.size()) {
        throw ScriptException("EStringListError",
                              FormatText("List index out of bounds (%d)", {index}));
    }
    return lines_[static_cast<std::size_t>(index)];
}

void ScriptStringList::Set(std::int64_t index, std::string line) {
    const std::string& old = At(index);  // the same bounds, the same error
    // The old line is already part of the sum, so taking it off first cannot go below zero.
    // Replacing 3 characters by 10 adds 7. The reference to the old line is not used after this,
    // as the next step overwrites it.
    Keep(bytes_ - LineBytes(old) + LineBytes(line));
    lines_[static_cast<std::size_t>(index)] = std::move(line);
    Changed();
}

void ScriptStringList::Clear() {
    lines_.clear();
    Keep(0);
    // Runs for a list that was already empty too; clearing a request depends on this callback to
    // empty the client's headers.
    Changed();
}

// The last line gets its break as well, so SetText gives the same lines back as long as none
// contains a break itself. An empty list gives an empty text.
std::string ScriptStringList::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void ScriptStringList::SetText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Checked before each line is cut, so a text with too many breaks stops at the limit
        // instead of being split to its end first.
        if (lines.size() >= kMaxLines) {
            Full();
        }
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF is skipped as one break, a lone CR or LF as one character. "a\r\nb\n\nc" gives
        // "a", "b", an empty line and "c"; LF followed by CR counts as two breaks.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    SetLines(std::move(lines));
}

void ScriptStringList::SetLines(std::vector<std::string> lines) {
    if (lines.size() > kMaxLines) {
        Full();
    }
    // Counted anew, since the new lines replace the old ones completely.
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
        bytes += LineBytes(line);
    }
    Keep(bytes);
    lines_ = std::move(lines);
    Changed();
}

void ScriptStringList::Changed() const {
    // A plain list has no callback. One that is set sees the lines as they are after the change.
    if (onChange_) {
        onChange_(lines_);
    }
}

bool RegisterStringListClasses(script::ScriptEngine& engine,
                               const std::filesystem::path& updatesFolder, std::string* error) {
    const auto method = [&](const char* className, const char* header, script::HostFunction fn) {
        return engine.RegisterMethod(className, header, std::move(fn), error);
    };
    const char* list = "TStringList";
    // Parents are registered before the classes that name them, and accessors before their
    // property. The chain stops at the first failure, so later calls cannot replace its error.
    return engine.RegisterClass("EStringListError", "Exception", error) &&
           engine.RegisterClass("EStreamError", "Exception", error) &&
           engine.RegisterClass("EFCreateError", "EStreamError", error) &&
           engine.RegisterClass("EFOpenError", "EStreamError", error) &&
           engine.RegisterClass("TStrings", "", error) &&
           engine.RegisterClass(list, "TStrings", error) &&
           method(list, "constructor Create;",
                  [](HostCall& call) { call.SetSelfData(std::make_shared<ScriptStringList>()); }) &&
           method(list, "function Add(const S: string): Integer;",
                  [](HostCall& call) {
                      call.ReturnInt(static_cast<std::int64_t>(ListOf(call).Add(call.Str(0))));
                  }) &&
           method(list, "function TStringList_GetText: String;",
                  [](HostCall& call) { call.ReturnStr(ListOf(call).Text()); }) &&
           method(list, "procedure TStringList_SetText(Value: String);",
                  [](HostCall& call) { ListOf(call).SetText(call.Str(0)); }) &&
           engine.RegisterProperty(
               list, "property Text: String read TStringList_GetText write TStringList_SetText;",
               error) &&
           method(list, "function TStringList_GetStrings(Index: Integer): String;",
                  [](HostCall& call) { call.ReturnStr(ListOf(call).At(call.Int(0))); }) &&
           method(list, "procedure TStringList_SetStrings(Index: Integer; const S: string);",
                  [](HostCall& call) { ListOf(call).Set(call.Int(0), call.Str(1)); }) &&
           engine.RegisterProperty(list,
                                   "property Strings[Index: Integer]: string read "
                                   "TStringList_GetStrings write TStringList_SetStrings; default;",
                                   error) &&
           method(list, "function TStringList_GetCount: Integer;",
                  [](HostCall& call) {
                      call.ReturnInt(static_cast<std::int64_t>(ListOf(call).Lines().size()));
                  }) &&
           engine.RegisterProperty(list, "property Count: Integer read TStringList_GetCount;",
                                   error) &&
           method(list, "procedure SaveToFile(const FileName: String);",
                  [updatesFolder](HostCall& call) {
                      // The folder is captured by value, as the reference passed to the
                      // registration may be gone when a script saves.
                      WriteScriptFile(updatesFolder, call.Str(0), ListOf(call).Text());
                  }) &&
           method(list, "procedure LoadFromFile(const FileName: String);",
                  [updatesFolder](HostCall& call) {
                      ScriptStringList& target = ListOf(call);
                      // The file is read completely before the list changes, so a read that throws
                      // leaves the old lines.
                      target.SetText(ReadScriptFile(updatesFolder, call.Str(0)));
                  }) &&
           method(list, "procedure Clear;", [](HostCall& call) { ListOf(call).Clear(); }) &&
           // Request and reply headers.
           engine.RegisterClass("TIdHeaderList", list, error) &&
           method("TIdHeaderList", "function TIdHeaderList_GetValues(Name: string): string;",
                  [](HostCall& call) { call.ReturnStr(HeaderValue(ListOf(call), call.Str(0))); }) &&
           method("TIdHeaderList",
                  "procedure TIdHeaderList_SetValues(Name: string; const Value: string);",
                  [](HostCall& call) { SetHeaderValue(ListOf(call), call.Str(0), call.Str(1)); }) &&
           engine.RegisterProperty("TIdHeaderList",
                                   "property Values[Name: string]: string read "
                                   "TIdHeaderList_GetValues write TIdHeaderList_SetValues;",
                                   error) &&
           method("TIdHeaderList", "procedure AddValue(const AName, AValue: string);",
                  [](HostCall& call) { ListOf(call).Add(call.Str(0) + ": " + call.Str(1)); });
}

}  // namespace corvane
