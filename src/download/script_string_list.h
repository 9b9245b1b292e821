#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/run_memory.h"
#include "script/script_engine.h"

namespace corvane {

// The lines (UTF-8) of a TStringList the parser script holds. Every change that would pass
// kMaxLines raises EStringListError in the script instead, so no script fills the memory
// with empty lines; one that would take the run past its memory raises EOutOfMemory.
class ScriptStringList {
  public:
    static constexpr std::size_t kMaxLines = std::size_t{1} << 20;

    const std::vector<std::string>& Lines() const { return lines_; }
    std::size_t Add(std::string line);
    const std::string& At(std::int64_t index) const;
    void Set(std::int64_t index, std::string line);
    void Clear();
    // Each line ended by CR LF, as Windows writes text.
    std::string Text() const;
    // The lines of the text, split at CR LF, LF or CR; a break at the end makes no empty line.
    void SetText(std::string_view text);
    void SetLines(std::vector<std::string> lines);

    // Called after every change (a request's header list hands its lines to the client).
    void SetOnChange(std::function<void(const std::vector<std::string>&)> onChange) {
        onChange_ = std::move(onChange);
    }

  private:
    // Before the lines take `bytes` in all.
    void Keep(std::size_t bytes) {
        memory_.Keep(bytes);
        bytes_ = bytes;
    }
    void Changed() const;

    std::vector<std::string> lines_;
    std::size_t bytes_ = 0;
    script::HostMemory memory_;
    std::function<void(const std::vector<std::string>&)> onChange_;
};

// TStrings (the type of a form's lines), TStringList with the members parser scripts have
// always had (SaveToFile and LoadFromFile reach only files directly in updatesFolder), and
// TIdHeaderList, a TStringList of "Name: value" lines with Values[Name] and AddValue; with
// the exceptions they raise: EStringListError, EFCreateError and EFOpenError.
bool RegisterStringListClasses(script::ScriptEngine& engine,
                               const std::filesystem::path& updatesFolder, std::string* error);

}  // namespace corvane
