#pragma once

#include <string>

#include "download/parser_host_context.h"

namespace corvane {

// The Indy classes parser scripts know, on the worker's HttpClient: TIdHTTP with Get, both
// Posts, Head and Disconnect (and the published Request, Response, HandleRedirects,
// RedirectMaximum, ResponseCode, ResponseText and IOHandler), TIdNetscapeCookie,
// TIdMultiPartFormDataStream, TIdSSLIOHandlerSocketOpenSSL, TIdHTTPRequest and
// TIdHTTPResponse, with the classes their headers name and the exceptions a failed request
// raises (EIdHTTPProtocolException for an error status, EIdReadTimeout, EIdConnectTimeout,
// EIdConnClosedGracefully, EIdSocketError, all EIdException).
bool RegisterHttpClasses(ParserHostContext& context, std::string* error);

}  // namespace corvane
