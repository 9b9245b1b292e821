/*
 * Runs one parser script from source bytes to a judged download address, or only compiles it. Both
 * ways build an engine and a ParserHostContext and register the same host interface before the
 * module is added, so a script that compiles in one meets the same declarations in the other. A
 * run then binds the shared variables, executes under the worker's cancel and a time limit, and
 * reads the answer back from the script's global variables.
 */
#include "download/parser_script_host.h"

#include <stdexcept>
#include <system_error>

#include "download/parser_host_context.h"
#include "download/parser_routines.h"
#include "download/parser_verdict.h"
#include "download/script_file_access.h"
#include "download/script_http_classes.h"
#include "download/script_string_list.h"
#include "platform/regular_file.h"
#include "script/script_watchdog.h"
#include "text/encoding.h"
#include "text/path_text.h"
#include "text/text_format.h"

namespace corvane {

namespace {

constexpr const char* kModuleName = "parser";

// Classes and their members, TLink and TPatchLinks, the routines, the variables: the order
// in which scripts have always seen the host.
void RegisterParserHost(ParserHostContext& context) {
    std::string error;
    // Each step runs only if the one before it succeeded. What is registered does not depend on
    // the script, so a failure is an error in the program and is thrown, not reported as a script
    // error.
    if (!RegisterHttpClasses(context, &error) ||
        !RegisterStringListClasses(context.engine, context.updatesFolder, &error) ||
        !RegisterLinkTypes(context.engine, &error) || !RegisterParserRoutines(context, &error) ||
        !RegisterParserVariables(context.engine, &error)) {
        throw std::logic_error("The parser script host could not be registered: " + error);
    }
}

// /USEPARSERPAS: the author's file replaces the code of the package.
bool ReloadParserPas(const std::filesystem::path& path, std::string& buffer, std::string& error) {
    // A FIFO or a device there is refused, never waited on.
    std::string bytes;
    std::string cause;
    // Read into a local string first, so a failed read leaves the caller's code buffer as it was.
    if (ReadRegularFile(path, kMaxScriptFileBytes, bytes, cause) != FileReadResult::Read) {
        error =
            FormatText("The parser script \"%s\" could not be read: %s", {PathToUtf8(path), cause});
        return false;
    }
    buffer = std::move(bytes);
    return true;
}

// The script's last exception when the time limit stopped it.
std::string TimeLimitText(std::chrono::milliseconds limit) {
    const std::int64_t ms = limit.count();
    // Whole seconds are shown as such: 90000 ms gives "90 s", while 1500 ms stays "1500 ms".
    return ms % 1000 == 0
               ? FormatText("The parser script stopped at the time limit of %d s", {ms / 1000})
               : FormatText("The parser script stopped at the time limit of %d ms", {ms});
}

}  // namespace

ParserStageResult RunParserStage(const ParserStageInput& input, std::string& parserCodeBuffer) {
    ParserStageResult result;
    if (input.UseParserPas &&
        !ReloadParserPas(input.parserPasPath, parserCodeBuffer, result.ResultText)) {
        return result;
    }
    // Set on the worker's own client and not put back afterwards.
    input.Http.SetConnectTimeout(input.connectTimeout);
    input.Http.SetReadTimeout(input.readTimeout);

    script::ScriptEngine engine;
    script::ScriptLimits limits;
    limits.maxMemoryBytes = input.memoryLimit;
    engine.SetLimits(limits);
    // The values are matched to the members by position, so a member added to ParserHostContext
    // needs its place here and in CompileParserScript. The last four start empty or with their
    // defaults, which gives each run a full regex budget.
    ParserHostContext context{engine,
                              input.Http,
                              input.cancel,
                              input.UpdatesDir,
                              input.IsComponentSelected,
                              input.ShowMessage,
                              {},
                              {},
                              {},
                              {}};
    RegisterParserHost(context);
    engine.AddModule(kModuleName, DecodeText(parserCodeBuffer).text);
    if (!engine.Compile()) {
        result.compileErrors = engine.Errors();
        result.compileWarnings = engine.Warnings();
        // Only the script author sees the compiler's report; in both modes the stage fails with
        // the localized text below.
        if (input.UseParserPas && input.ShowMessage) {
            input.ShowMessage(CompileReport(result.compileErrors, result.compileWarnings));
        }
        result.ResultText = input.texts.ParserCompileError;
        return result;
    }
    result.compileWarnings = engine.Warnings();
    // A copy that lives until this function returns, and so outlasts the run that uses the bound
    // variables.
    ParserSharedVariables shared = input.shared;
    if (!BindParserVariables(context, shared)) {
        throw std::logic_error("The parser script host could not bind its variables");
    }
    // Each exception overwrites the one before, handled by the script or not, so the last message
    // is left.
    engine.SetExceptionHandler([&result](const std::string&, const std::string& message) {
        result.PaxExceptionMsg = message;
    });
    script::RunResult run;
    {
        // The one place where the worker's cancel reaches the script: the running request
        // ends at once and the script stops at its next statement. The time limit stops it
        // the same way, without the worker's cancel.
        const CancelToken::Registration stop = input.cancel.OnCancel([&engine, &input] {
            // The engine is cancelled before the connection is cut. The other way round, the
            // script could catch the failed request and start another before it was told to stop.
            engine.Cancel();
            input.Http.Disconnect();
        });
        // Declared inside the block, like the cancel registration, so neither can fire any more
        // once the results are read below.
        script::ScriptWatchdog watchdog(engine, input.timeLimit,
                                        [&input] { input.Http.Disconnect(); });
        run = engine.Run();
        watchdog.Done();
        result.timedOut = watchdog.Expired();
    }
    context.ioHandler = {};
    if (result.timedOut) {
        // Replaces whatever the script raised last, such as the error of the request that was cut
        // off, and has to happen before the verdict, which is based on this text.
        result.PaxExceptionMsg = TimeLimitText(input.timeLimit);
    }
    // Also when the cancel ended a request and the script ended with its exception.
    result.cancelled = input.cancel.Cancelled() || (run.cancelled && !result.timedOut);
    result.messages = std::move(context.messages);
    result.DirectUrl = engine.GetStringVariable("DirectUrl");
    script::Value code;
    // When the variable cannot be read, the result code keeps its initial 0.
    if (engine.GetVariable("ParserResultCode", &code)) {
        result.ParserResultCode = static_cast<std::int32_t>(code.i);
    }
    // The verdict is not told about a cancel, so callers have to look at `cancelled` as well as
    // `ok`.
    const ParserVerdict verdict = JudgeParserRun(result.DirectUrl, result.PaxExceptionMsg,
                                                 result.ParserResultCode, input.texts);
    result.ok = verdict.ok;
    result.ResultText = verdict.ResultText;
    return result;
}

ParserCompileResult CompileParserScript(const std::string& sourceBytes) {
    script::ScriptEngine engine;
    // The client and the token only fill the context's references; no script statement runs, so no
    // request is made.
    HttpClient unused;
    const CancelToken never;
    ParserHostContext context{engine, unused, never, {}, {}, {}, {}, {}, {}, {}};
    RegisterParserHost(context);
    engine.AddModule(kModuleName, DecodeText(sourceBytes).text);
    // The return value is not needed, since the caller judges by the errors returned.
    engine.Compile();
    return {engine.Errors(), engine.Warnings()};
}

std::string CompileReport(const std::vector<script::ScriptMessage>& errors,
                          const std::vector<script::ScriptMessage>& warnings) {
    std::string report;
    const auto part = [&report](const char* title, const std::vector<script::ScriptMessage>& list) {
        if (list.empty()) {
            return;
        }
        report += title;
        report += '\n';
        // An error "Bad token" on the line "x := ;" adds "Bad token", a blank line, "x := ;" and
        // another blank line.
        for (const script::ScriptMessage& message : list) {
            report += message.message + "\n\n" + message.sourceLine + "\n\n";
        }
    };
    part("ERRORS:", errors);
    part("WARNINGS:", warnings);
    return report;
}

}  // namespace corvane
