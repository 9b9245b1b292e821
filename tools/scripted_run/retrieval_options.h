#pragma once

namespace corvane {
struct RunContext;
}

namespace corvane::publish {

class CommandLine;

// The options that point a run's retrieval at the publisher's own servers: "--mirror URL"
// (repeatable; replaces the built-in mirror list; a "/" is added when the address lacks it),
// "--reserve-url URL", "--key PUBFILE" (repeatable; trusted besides the built-in keys) and
// "--timeout-ms N" (the connect and the read time-out). Options not given leave the build's
// settings.
void ApplyRetrievalOptions(const CommandLine& commandLine, RunContext& context);

}  // namespace corvane::publish
