#pragma once

#include <string>

#include "download/parser_host_context.h"
#include "net/http_multipart_form.h"
#include "script/run_memory.h"

namespace corvane {

// A TIdMultiPartFormDataStream of a parser script: the form, whose fields count in the run's
// memory while they are kept.
class ScriptForm {
  public:
    const HttpMultipartForm& Form() const { return form_; }
    // Throws ScriptException for a line break or a NUL in what goes into the part's header,
    // and raises EOutOfMemory in the script when the run cannot keep the field.
    void AddFormField(const std::string& name, const std::string& value,
                      const std::string& charset);
    void Clear();

  private:
    HttpMultipartForm form_;
    std::size_t bytes_ = 0;
    script::HostMemory memory_;
};

// The Indy classes parser scripts know, on the worker's HttpClient: TIdHTTP with Get, both
// Posts, Head and Disconnect (and the published Request, Response, HandleRedirects,
// RedirectMaximum, ResponseCode, ResponseText and IOHandler), TIdNetscapeCookie,
// TIdMultiPartFormDataStream, TIdSSLIOHandlerSocketOpenSSL, TIdHTTPRequest and
// TIdHTTPResponse, with the classes their headers name and the exceptions a failed request
// raises (EIdHTTPProtocolException for an error status, EIdReadTimeout, EIdConnectTimeout,
// EIdConnClosedGracefully, EIdSocketError, all EIdException).
bool RegisterHttpClasses(ParserHostContext& context, std::string* error);

}  // namespace corvane
