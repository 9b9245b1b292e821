#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "download/download_defaults.h"
#include "download/parser_variables.h"
#include "model/cancel_token.h"
#include "net/http_client.h"
#include "script/script_engine.h"
#include "text/localizer.h"

namespace corvane {

// What the download worker gives the parser script stage.
struct ParserStageInput {
    // The worker's own client, configured for the download: the script's requests go through
    // it, and the headers, cookies and connection the script leaves stay for the transfer.
    HttpClient& Http;
    // The worker's cancel: it stops a running request of the script and the script itself.
    CancelToken& cancel;
    const TLocalizer& texts;
    ParserSharedVariables shared;
    // SaveToFile and LoadFromFile reach only files directly in this folder.
    std::filesystem::path UpdatesDir{};
    // IsRegComp: whether the installed game's installer selected the component (letter case
    // ignored). Empty: no component is selected.
    std::function<bool(const std::string&)> IsComponentSelected{};
    // Shows a text in a message box and returns when the user has closed it (the flow runs it
    // on the user-interface thread while the worker waits). Empty: nothing is shown.
    std::function<void(const std::string&)> ShowMessage{};
    // The script author's mode: the source is read anew from parserPasPath into the code
    // buffer, and a compile failure shows the compile report through ShowMessage.
    bool UseParserPas = false;
    std::filesystem::path parserPasPath = "Parser.pas";
    // Every request of the script carries these.
    std::chrono::milliseconds connectTimeout = kDownloadConnectTimeout;
    std::chrono::milliseconds readTimeout = kDownloadReadTimeout;
    // The script is stopped after this long, as the user's Cancel would stop it, and the
    // stage fails with the time limit as the script's last exception.
    std::chrono::milliseconds timeLimit = kParserTimeLimit;
    // All the script keeps at once, its own strings and arrays and the texts it gave the
    // host's objects together; past it the script gets EOutOfMemory.
    std::size_t memoryLimit = script::ScriptLimits{}.maxMemoryBytes;
};

struct ParserStageResult {
    bool ok = false;  // DirectUrl is the address to download
    std::string DirectUrl;
    std::int32_t ParserResultCode = 0;
    std::string ResultText;  // the failure's text; empty when ok
    // The message of the last exception raised in the script (line breaks turned into ", "
    // when it explains a failure).
    std::string PaxExceptionMsg;
    std::vector<std::string> messages;  // what ShowMessage showed, in order
    std::vector<script::ScriptMessage> compileErrors;
    std::vector<script::ScriptMessage> compileWarnings;
    bool cancelled = false;  // the worker's cancel came while the script ran
    bool timedOut = false;   // the script was stopped at the time limit
};

// Compiles the code buffer (8-bit text: UTF-8, or Windows-1251 when it is not valid UTF-8) as
// the module "parser" against the host interface, runs it once and judges its DirectUrl.
// Nothing the script does escapes as an exception; running out of memory may. Run it on a
// thread with script::kScriptStackSize of stack (RunOnThreadWithStack), as every script.
ParserStageResult RunParserStage(const ParserStageInput& input, std::string& parserCodeBuffer);

// Compiles a parser script against the host interface without running it (the publisher's
// tool refuses to sign code that does not compile).
struct ParserCompileResult {
    std::vector<script::ScriptMessage> errors;
    std::vector<script::ScriptMessage> warnings;
};
ParserCompileResult CompileParserScript(const std::string& sourceBytes);

// The report of /USEPARSERPAS: "ERRORS:", a line break and each error's message, two line
// breaks, its source line and two line breaks; then the warnings the same way under
// "WARNINGS:". Each part only when there is something in it.
std::string CompileReport(const std::vector<script::ScriptMessage>& errors,
                          const std::vector<script::ScriptMessage>& warnings);

}  // namespace corvane
