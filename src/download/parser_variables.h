#pragma once

#include <cstdint>
#include <string>

#include "download/parser_host_context.h"
#include "download/parser_shared_variables.h"
#include "model/update_info.h"

namespace corvane {

// TLink and TPatchLinks.
bool RegisterLinkTypes(script::ScriptEngine& engine, std::string* error);

// The variables bound to host objects (Http, Post, SSL, Request, StrPost), then UpdateVer to
// PatchLinks, in the order scripts have always seen them.
bool RegisterParserVariables(script::ScriptEngine& engine, std::string* error);

// After compiling: Http is the context's client, Post and StrPost a fresh form and list,
// SSL and Request nil, the shared ones the program's own; DirectUrl, ParserResultCode,
// AllowSSLForDownloadUpdate and UpdaterVersion keep storage of this run, at their defaults.
bool BindParserVariables(ParserHostContext& context, ParserSharedVariables& shared);

}  // namespace corvane
