#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "download/parser_regex.h"
#include "model/cancel_token.h"
#include "net/http_client.h"
#include "script/script_engine.h"
#include "script/value.h"

namespace corvane {

// What the host's members reach while one parser script stage runs. It outlives the run.
struct ParserHostContext {
    script::ScriptEngine& engine;
    HttpClient& Http;
    const CancelToken& cancel;
    std::filesystem::path updatesFolder;
    std::function<bool(const std::string&)> IsComponentSelected;
    std::function<void(const std::string&)> ShowMessage;
    // What ShowMessage showed, in order.
    std::vector<std::string> messages;
    // What the script last gave Http.IOHandler; the client's own TLS handling stays in force.
    script::Value ioHandler;
    // What the run's regular expressions may still do, all their calls together.
    RegexWork matching;
    // What the texts the script gave the client (request texts, custom headers) count in the
    // run's memory.
    script::HostMemory clientTexts;
};

}  // namespace corvane
