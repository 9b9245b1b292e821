#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "startup/run_config.h"

namespace corvane {

// The one error the command line raises: "/FORMSPARENT" gave a negative number, which can be
// no window handle. The parameters before it have been applied; the configuration as it stood is
// carried along, so the run can still do what they asked for (start the game in LAUNCHER mode)
// after reporting this.
class CommandLineError : public std::runtime_error {
  public:
    CommandLineError(const std::string& message, const RunConfig& partialConfig);
    const RunConfig& PartialConfig() const { return *partialConfig_; }

  private:
    std::shared_ptr<const RunConfig> partialConfig_;  // shared: copying an exception must not throw
};

struct CommandLineParameter {
    std::string key;  // upper case, with its leading "/"
    std::string value;
};

// "/key=value" gives the upper-cased key and the value after the first "="; anything else
// is all key.
CommandLineParameter SplitParameter(std::string_view parameter);

// 38 characters, "{" first and "}" last; what lies between is not looked at.
bool IsGuidShaped(std::string_view text);

// "RU" or "EN" in any letter case; the command line and the descriptor name languages so.
std::optional<TUpdaterLanguage> LanguageFromCode(std::string_view code);

// Applies the parameters (those after the program's name, already split) to config, left
// to right, a later one overriding an earlier one. Relative path options are joined to
// config.ExeDir. Unknown parameters are collected in UnknownOptions. Throws
// CommandLineError for a negative "/FORMSPARENT"; config then holds what the earlier
// parameters set.
void ParseCommandLine(const std::vector<std::string>& parameters, RunConfig& config);
// The same, starting from DefaultRunConfig(exeDir).
RunConfig ParseCommandLine(const std::vector<std::string>& parameters,
                           const std::filesystem::path& exeDir);

// The parameters to start the program again with: the raw command line from its first "/"
// on, or all of it when it holds none.
std::string RestartTail(std::string_view rawCommandLine);

// A raw command line for a platform that hands us the parameters already split: each
// parameter that holds white space (or is empty) in double quotes, joined by single blanks.
// The program's own name is left out: its path holds "/" on this platform, and the restart
// tail would then begin inside it instead of at the first option.
std::string RebuildCommandLine(const std::vector<std::string>& parameters);

}  // namespace corvane
