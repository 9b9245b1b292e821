/*
 * Turns the program's parameters into a RunConfig, and builds the text for starting the program
 * again. Each parameter is split into key and value, the key is looked up in one table of options,
 * and the handler found there changes the configuration. Handlers run in the order of the
 * parameters, so a later one sees and may override what earlier ones set. Some also record that an
 * option was given, which decides later whether the release descriptor may fill in that value.
 */
#include "startup/command_line.h"

#include <array>

#include "text/decimal_integer.h"
#include "text/path_text.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {
namespace {

// The value of a relative path option joined to the program's folder, verbatim: no
// normalisation, so what the user wrote is what is opened.
std::filesystem::path InExeDir(const RunConfig& config, std::string_view relative) {
    // The texts are joined with no separator added, so one must come from ExeDir or the value. The
    // path operator "/" would instead drop ExeDir whenever the value is an absolute path.
    return PathFromUtf8(PathToUtf8(config.ExeDir) + std::string(relative));
}

using OptionHandler = void (*)(RunConfig&, const std::string&);

// One row of the option table. The key must be upper case with its slash, because it is compared
// exactly with the upper-cased key from SplitParameter. The handler is a plain function pointer,
// so a lambda used here cannot capture anything.
struct Option {
    std::string_view key;
    OptionHandler apply;
};

// An unknown mode leaves the current one in place.
void ApplyMode(RunConfig& config, const std::string& value) {
    const std::string mode = AsciiUpper(value);
    if (mode == "UPDATER") {
        config.Mode = RunMode::UPDATER;
    } else if (mode == "SETUP") {
        config.Mode = RunMode::SETUP;
    } else if (mode == "LAUNCHER") {
        config.Mode = RunMode::LAUNCHER;
    }
}

// Text that is no number changes nothing. A negative number is stored but clears ForceVer, so
// "/FORCEVER=5" followed by "/FORCEVER=-1" lets the descriptor supply the version again.
void ApplyForceVer(RunConfig& config, const std::string& value) {
    if (const auto version = ParseDecimalInt32(value)) {
        config.GameVer = *version;
        config.ForceVer = *version >= 0;
    }
}

void ApplyFormsParent(RunConfig& config, const std::string& value) {
    const auto handle = ParseDecimalInt32(value);
    if (!handle) {
        return;
    }
    // Zero passes; only a negative number ends the parsing, and the parameters after it are not
    // applied.
    if (*handle < 0) {
        throw CommandLineError(
            FormatText("The window handle %s given by /FORMSPARENT is out of range.", {value}),
            config);
    }
    config.FormsParent = static_cast<std::uint32_t>(*handle);
}

void ApplyLang(RunConfig& config, const std::string& value) {
    // Set before the code is checked: "/LANG=FR" leaves Lang as it was, yet still keeps the
    // descriptor's language out.
    config.LangGiven = true;
    if (const auto lang = LanguageFromCode(value)) {
        config.Lang = *lang;
    }
}

// The size must match the number of rows. A larger one would add a row with an empty key and a
// null handler, which an empty parameter would match and call.
const std::array<Option, 18> kOptions{{
    {"/MODE", ApplyMode},
    {"/GAMEGUID",
     [](RunConfig& c, const std::string& v) {
         c.GameGUID = v;
         // Judged anew each time, so a later badly shaped GUID lets the descriptor's GUID replace
         // it.
         c.GameGUIDGivenShaped = IsGuidShaped(v);
     }},
    {"/FORCEVER", ApplyForceVer},
    {"/FORMSPARENT", ApplyFormsParent},
    {"/LANG", ApplyLang},
    {"/FORCEVERFILEFULLPATH",
     [](RunConfig& c, const std::string& v) { c.ForceVerFileFullPath = PathFromUtf8(v); }},
    {"/FORCEVERFILEPATH",
     [](RunConfig& c, const std::string& v) { c.ForceVerFileFullPath = InExeDir(c, v); }},
    {"/TESTSERVER",
     [](RunConfig& c, const std::string& v) {
         c.TestServer = true;
         // A bare "/TESTSERVER" switches the test server on and keeps the host already set.
         if (!v.empty()) {
             c.TestServerHost = v;
         }
     }},
    {"/NOINSTALL", [](RunConfig& c, const std::string&) { c.NoInstall = true; }},
    {"/NODOWNLOAD", [](RunConfig& c, const std::string&) { c.NoDownload = true; }},
    {"/FORCETIMEOUT", [](RunConfig& c, const std::string&) { c.ForceTimeout = true; }},
    {"/GAMEEXEPATH", [](RunConfig& c, const std::string& v) { c.GameExePath = InExeDir(c, v); }},
    {"/GAMEEXEFULLPATH",
     [](RunConfig& c, const std::string& v) { c.GameExePath = PathFromUtf8(v); }},
    {"/GAMEEXECMDLINE", [](RunConfig& c, const std::string& v) { c.GameExeCmdLine = v; }},
    // The working-folder options are spelled with a single E ("GAMEXE"); the installers
    // that start us use exactly these words.
    {"/GAMEXEWORKINGDIRPATH",
     [](RunConfig& c, const std::string& v) { c.GameExeWorkingDir = InExeDir(c, v); }},
    {"/GAMEXEWORKINGDIRFULLPATH",
     [](RunConfig& c, const std::string& v) { c.GameExeWorkingDir = PathFromUtf8(v); }},
    {"/USEPARSERPAS", [](RunConfig& c, const std::string&) { c.UseParserPas = true; }},
    {"/IGNOREGAMENOTINSTALLED",
     [](RunConfig& c, const std::string&) { c.IgnoreGameNotInstalled = true; }},
}};

// Unlike std::isspace this ignores the locale and accepts negative char values, which UTF-8 bytes
// can have.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// The configuration is copied because the one in the returning ParseCommandLine is a local, gone
// once the exception leaves it.
CommandLineError::CommandLineError(const std::string& message, const RunConfig& partialConfig)
    : std::runtime_error(message), partialConfig_(std::make_shared<RunConfig>(partialConfig)) {}

CommandLineParameter SplitParameter(std::string_view parameter) {
    if (!parameter.empty() && parameter.front() == '/') {
        // Only the first "=" splits: "/gameexecmdline=-x=1" gives "/GAMEEXECMDLINE" and "-x=1".
        if (const auto equals = parameter.find('='); equals != std::string_view::npos) {
            return {AsciiUpper(parameter.substr(0, equals)),
                    std::string(parameter.substr(equals + 1))};
        }
    }
    return {AsciiUpper(parameter), ""};
}

std::optional<TUpdaterLanguage> LanguageFromCode(std::string_view code) {
    if (EqualsIgnoreCase(code, "RU")) {
        return TUpdaterLanguage::ulRus;
    }
    if (EqualsIgnoreCase(code, "EN")) {
        return TUpdaterLanguage::ulEng;
    }
    return std::nullopt;
}

bool IsGuidShaped(std::string_view text) {
    if (text.empty() || text.front() != '{' || text.back() != '}') {
        return false;
    }
    // The length is counted in UTF-16 units, as Windows counts a string's length: a
    // character beyond the Basic Multilingual Plane (a four-byte UTF-8 sequence) is two.
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (binary 10xxxxxx) are skipped, so each character counts once, at its
        // first byte. Braces around 36 ASCII characters make 38.
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units == 38;
}

void ParseCommandLine(const std::vector<std::string>& parameters, RunConfig& config) {
    for (const std::string& parameter : parameters) {
        const CommandLineParameter split = SplitParameter(parameter);
        bool known = false;
        for (const Option& option : kOptions) {
            if (split.key == option.key) {
                option.apply(config, split.value);
                known = true;
                break;
            }
        }
        if (!known) {
            // Only the key is kept, one per line: "/foo=1" adds "/FOO".
            config.UnknownOptions += split.key + "\r\n";
        }
    }
}

RunConfig ParseCommandLine(const std::vector<std::string>& parameters,
                           const std::filesystem::path& exeDir) {
    RunConfig config = DefaultRunConfig(exeDir);
    ParseCommandLine(parameters, config);
    return config;
}

std::string RestartTail(std::string_view rawCommandLine) {
    const auto slash = rawCommandLine.find('/');
    return std::string(slash == std::string_view::npos ? rawCommandLine
                                                       : rawCommandLine.substr(slash));
}

std::string RebuildCommandLine(const std::vector<std::string>& parameters) {
    std::string line;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& parameter = parameters[i];
        if (i > 0) {
            line += ' ';
        }
        // An empty parameter needs the quotes, or it would vanish between two blanks.
        bool quote = parameter.empty();
        for (const char c : parameter) {
            quote = quote || IsWhiteSpace(c);
        }
        line += quote ? "\"" + parameter + "\"" : parameter;
    }
    return line;
}

}  // namespace corvane
