/*
 * Copies the retrieval options that were given into the run's context and leaves the other fields
 * alone. An error in a later option is thrown after earlier ones have been stored, so a context is
 * not to be used once this has thrown.
 */
#include "retrieval_options.h"

#include <chrono>
#include <string>
#include <utility>

#include "command_line.h"
#include "flows/run_context.h"
#include "text/base64.h"
#include "text/path_text.h"
#include "tool_options.h"
#include "updateinfo/publisher_key.h"

namespace corvane::publish {

void ApplyRetrievalOptions(const CommandLine& commandLine, RunContext& context) {
    RetrievalSettings& retrieval = context.Retrieval;
    if (auto mirrors = commandLine.Values("mirror"); !mirrors.empty()) {
        // The package names are appended to a mirror's address: without its closing "/" the
        // last folder name would run into them.
        for (std::string& mirror : mirrors) {
            if (!mirror.ends_with('/')) {
                mirror += '/';
            }
        }
        retrieval.builtInMirrors = std::move(mirrors);
    }
    if (const auto reserve = commandLine.Value("reserve-url")) {
        // The setting holds the address in Base64, so the plain text from the command line is
        // encoded first.
        retrieval.reserveListUrlBase64 = Base64Encode(*reserve);
    }
    // The option is known to be present here, so the fallback 0 is never used; a given value must
    // be at least 1.
    if (commandLine.Value("timeout-ms")) {
        const std::chrono::milliseconds timeout(IntegerOption(commandLine, "timeout-ms", 0, 1));
        retrieval.connectTimeout = timeout;
        retrieval.readTimeout = timeout;
    }
    for (const auto& keyFile : commandLine.Values("key")) {
        context.TrustedPublisherKeys.push_back(ReadPublicKeyFile(PathFromUtf8(keyFile)));
    }
}

}  // namespace corvane::publish
