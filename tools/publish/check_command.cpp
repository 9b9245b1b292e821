/*
 * Performs one update check without windows and prints what came of it as a single JSON object on
 * stdout. RunCheck fills a RunContext from the options and hands it to GetUpdateInfo, whose
 * callback runs the worker thread to its end. Afterwards the outcome, the same context and the
 * RetrievalRecord attached to it are read for the output. Notes and error texts go to stderr.
 */
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "flows/get_update_info.h"
#include "flows/run_context.h"
#include "platform/user_folders.h"
#include "retrieval_options.h"
#include "startup/command_line.h"
#include "text/label_markup.h"
#include "text/path_text.h"
#include "text/string_utils.h"
#include "tool_options.h"
#include "update_info_json.h"
#include "updateinfo/file_sha256.h"

namespace corvane::publish {
namespace {

// Each inner pair starts with a string, so nlohmann builds an object from the list and not an
// array. An empty signatureProblem becomes null.
nlohmann::ordered_json StepJson(const RetrievalStep& step) {
    return {{"Url", step.url},
            {"Outcome", step.outcome},
            {"SignatureProblem", step.signatureProblem.empty()
                                     ? nlohmann::ordered_json(nullptr)
                                     : nlohmann::ordered_json(step.signatureProblem)}};
}

}  // namespace

// Returns 0 after any check that ran to its end, also one that found an error, so a script has to
// read UpdateState. A FILE argument ends in a UsageError before anything is fetched.
int RunCheck(const std::vector<std::string>& args) {
    const CommandLine commandLine(
        args,
        {"guid", "game-ver", "mode", "lang", "mirror", "reserve-url", "start-index", "test-server",
         "ignored", "key", "proxy", "proxy-user", "proxy-pass", "timeout-ms", "updates-dir"});
    if (!commandLine.Positional().empty()) {
        throw UsageError("takes no FILE arguments");
    }

    RunContext context;
    RunConfig& config = context.Config;
    config.GameGUID = GuidFromOption(commandLine.Required("guid"));
    config.GameVer = IntegerOption(commandLine, "game-ver", 0, INT32_MIN);

    config.Mode = ModeFromOption(commandLine.Value("mode").value_or("updater"));
    config.Lang = LanguageFromOption(commandLine.Value("lang").value_or("ru"));
    if (const auto host = commandLine.Value("test-server")) {
        config.TestServer = true;
        config.TestServerHost = *host;
    }
    const auto updatesDir = commandLine.Value("updates-dir");
    config.UpdatesDir =
        updatesDir ? PathFromUtf8(*updatesDir) : LocalAppDataDir() / "Corvane" / "Updates";

    ApplyRetrievalOptions(commandLine, context);
    RetrievalSettings& retrieval = context.Retrieval;
    // Set only when the option is given: a default of 0 would pin each run to the first mirror
    // instead of a random one.
    if (commandLine.Value("start-index")) {
        retrieval.fixedStartIndex =
            static_cast<std::size_t>(IntegerOption(commandLine, "start-index", 0, 0));
    }
    for (const std::int32_t version : IntegerListOption(commandLine, "ignored")) {
        context.IgnoredVersions.Add(version);
    }
    ApplyProxyOptions(commandLine, context.Proxy);
    // Takes the language and the mode, so both must be in config by now.
    context.Localizer.emplace(config.Lang, config.Mode, "", "");
    if (!commandLine.Value("game-ver")) {
        // The player's run without Version.dat and /FORCEVER does the same, silently.
        std::cerr << "check: no --game-ver: the installed version is taken as 0, as the updater "
                     "takes it without Version.dat and /FORCEVER\n";
    }

    // The settings keep a plain pointer to this local, so it has to outlive GetUpdateInfo.
    RetrievalRecord record;
    retrieval.record = &record;
    std::string resultText;
    // No windows to keep alive: the worker is started and waited for.
    const CheckOutcome outcome = GetUpdateInfo(context, [&](RunContext& run) {
        TGetInfoThread worker(run);
        worker.Start();
        // The result may be taken only after the thread has ended, so Join comes before TakeFound.
        worker.Join();
        GetInfoResult found = worker.TakeFound();
        // Copied out here because found itself goes on to GetUpdateInfo.
        resultText = found.ResultText;
        return found;
    });
    if (!outcome.errorPageText.empty()) {
        // What went wrong, on stderr, so that stdout holds the JSON alone.
        std::cerr << ReplaceAllIgnoreCase(PlainTextFromLabelMarkup(outcome.errorPageText), "\r\n",
                                          " / ")
                  << '\n';
    }

    nlohmann::ordered_json json;
    json["UpdateState"] = std::string(UpdateStateName(outcome.state));
    json["ResultText"] = std::move(resultText);
    json["UpdateInfo"] = UpdateInfoToJson(context.Info);
    json["PatchFilePath"] = context.PatchFilePath.empty()
                                ? nlohmann::ordered_json(nullptr)
                                : nlohmann::ordered_json(PathToUtf8(context.PatchFilePath));
    json["ErrorPageText"] = outcome.errorPageText;
    json["UpdatePageText"] = outcome.updatePageText;
    json["Title"] = outcome.title;
    json["MirrorNames"] = outcome.mirrorNames;
    json["MarkedMirror"] = outcome.markedMirror;
    // An empty buffer has a SHA-256 as well, which would look like that of real code; null says
    // there is none.
    json["ParserCodeSha256"] = context.ParserCodeBuffer.empty()
                                   ? nlohmann::ordered_json(nullptr)
                                   : nlohmann::ordered_json(Sha256Hex(context.ParserCodeBuffer));
    auto attempts = nlohmann::ordered_json::array();
    for (const auto& attempt : record.attempts) {
        attempts.push_back(StepJson(attempt));
    }
    json["Attempts"] = std::move(attempts);
    json["ReserveList"] =
        record.reserveList ? StepJson(*record.reserveList) : nlohmann::ordered_json(nullptr);
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    return 0;
}

}  // namespace corvane::publish
