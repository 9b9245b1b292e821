/*
 * Runs a parser script against one link with the updater's own script stage, so that a publisher
 * can try it from the command line. The options are turned into the values the stage takes, a
 * client is set up as for a download, and the stage runs on a thread with a stack of the size
 * scripts need. Diagnostics go to stderr and the whole outcome to stdout as JSON, which is printed
 * for a failed stage too.
 */
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "download/download_client.h"
#include "download/download_defaults.h"
#include "download/parser_script_host.h"
#include "net/tls_support.h"
#include "platform/thread_stack.h"
#include "platform/user_folders.h"
#include "settings/proxy_settings.h"
#include "startup/installed_game.h"
#include "text/path_text.h"
#include "tool_files.h"
#include "tool_options.h"
#include "updateinfo/patch_links.h"

namespace corvane::publish {

namespace {

// Enough for any parser script; one that loops for ever is stopped.
constexpr std::int32_t kDefaultTimeLimitSeconds = 60;

nlohmann::ordered_json MessagesJson(const std::vector<script::ScriptMessage>& messages) {
    auto list = nlohmann::ordered_json::array();
    for (const script::ScriptMessage& message : messages) {
        // A braced list of pairs that each begin with a string becomes a JSON object, so every
        // message is one object with three fields.
        list.push_back({{"Line", message.line},
                        {"Message", message.message},
                        {"SourceLine", message.sourceLine}});
    }
    return list;
}

}  // namespace

// corvane-publish run-parser: the script stage of one download attempt, as the updater runs
// it, against the link given; prints its outcome as JSON. Exit codes: 0 a direct address
// was accepted, 1 the stage failed (compile errors, no direct address, time limit), 2 bad
// arguments or an unreadable script.
int RunParser(const std::vector<std::string>& args) {
    const CommandLine line(
        args, {"script", "link", "name", "user-agent", "patch-name", "patch-size", "game-guid",
               "game-ver", "update-ver", "proxy", "proxy-user", "proxy-pass", "timeout-ms",
               "time-limit", "updates-dir"});
    if (!line.Positional().empty()) {
        throw UsageError("unexpected argument \"" + line.Positional().front() + "\"");
    }
    const std::string scriptFile = line.Required("script");
    std::string code = ReadWholeFile(PathFromUtf8(scriptFile), kMaxDocumentBytes);

    // The lower bound INT32_MIN lets negative numbers through, so a script can also be tried with
    // unusual versions; the same goes for game-ver and patch-size.
    std::int32_t updateVer = IntegerOption(line, "update-ver", 0, INT32_MIN);
    std::int32_t gameVer = IntegerOption(line, "game-ver", 0, INT32_MIN);
    bool allowSsl = CurlSupportsTls();
    std::string patchName = line.Value("patch-name").value_or("");
    std::int32_t patchSize = IntegerOption(line, "patch-size", 0, INT32_MIN);
    const auto guidOption = line.Value("game-guid");
    // GuidFromOption sees only a GUID that was given; without one the text stays empty, which
    // later leaves the component check unset.
    std::string gameGuid = guidOption ? GuidFromOption(*guidOption) : std::string();
    // Index of the one entry that links gets below.
    std::int32_t mirrorIndex = 0;
    const std::string userAgent = line.Value("user-agent").value_or("");
    TPatchLinks links = {
        MakeLink(line.Value("name").value_or("Mirror"), line.Required("link"), userAgent)};
    // In milliseconds, unlike the time limit below, which is in seconds: --timeout-ms 5000
    // --time-limit 90 gives 5 s for connecting, 5 s for reading and 90 s for the script. Both must
    // be at least 1.
    const std::chrono::milliseconds timeout(IntegerOption(
        line, "timeout-ms", static_cast<std::int32_t>(kDownloadReadTimeout.count()), 1));
    const std::chrono::seconds timeLimit(
        IntegerOption(line, "time-limit", kDefaultTimeLimitSeconds, 1));
    const auto updatesDir = line.Value("updates-dir");

    // Declared outside the stage because its cookies are read again for the report once the script
    // has ended.
    HttpClient client;
    ProxySettings proxy;
    ApplyProxyOptions(line, proxy);
    // As the download's worker sets its client up; the time-outs below are the tool's.
    ConfigureDownloadClient(client, userAgent.empty() ? kDefaultDownloadUserAgent : userAgent,
                            proxy);
    CancelToken cancel;
    const TLocalizer texts(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "");
    ParserStageInput input{
        .Http = client,
        .cancel = cancel,
        .texts = texts,
        .shared = {updateVer, gameVer, allowSsl, patchName, patchSize, gameGuid, mirrorIndex,
                   links},
    };
    input.UpdatesDir =
        updatesDir ? PathFromUtf8(*updatesDir) : LocalAppDataDir() / "Corvane" / "Updates";
    if (!gameGuid.empty()) {
        // The lambda owns its InstalledGame, so the lookup stays valid after this block is left.
        input.IsComponentSelected = [game = InstalledGame(gameGuid)](const std::string& name) {
            return game.IsComponentSelected(name);
        };
    }
    input.connectTimeout = timeout;
    input.readTimeout = timeout;
    input.timeLimit = timeLimit;

    ParserStageResult result;
    // The lambda fills result through a reference and the lines below read it at once, so this
    // relies on the call returning only after the thread's work is done.
    RunOnThreadWithStack(script::kScriptStackSize, [&] { result = RunParserStage(input, code); });

    // Written in the form file:line: message, with the script path as it was typed.
    for (const script::ScriptMessage& error : result.compileErrors) {
        std::cerr << scriptFile << ':' << error.line << ": " << error.message << '\n';
    }
    if (result.timedOut) {
        std::cerr << scriptFile << ": stopped at the time limit of " << timeLimit.count()
                  << " s (--time-limit SECONDS)\n";
    }
    nlohmann::ordered_json json;
    json["DirectUrl"] = result.DirectUrl;
    json["ParserResultCode"] = result.ParserResultCode;
    json["ResultText"] = result.ResultText;
    json["PaxExceptionMsg"] = result.PaxExceptionMsg;
    auto cookies = nlohmann::ordered_json::array();
    // Taken from the client after the run, so the list shows the cookies it holds once the script
    // is finished.
    for (const HttpCookie& cookie : client.Cookies()) {
        cookies.push_back({{"Name", cookie.name},
                           {"Value", cookie.value},
                           {"Domain", cookie.domain},
                           {"Path", cookie.path}});
    }
    json["Cookies"] = std::move(cookies);
    json["Messages"] = result.messages;
    json["CompileErrors"] = MessagesJson(result.compileErrors);
    // Text that came from a server or the script may not be valid UTF-8; replacing the bad bytes
    // keeps dump from throwing and losing the report.
    std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Only the stage's own verdict counts: a script that ran to its end without an accepted
    // address still gives 1.
    return result.ok ? 0 : 1;
}

}  // namespace corvane::publish
