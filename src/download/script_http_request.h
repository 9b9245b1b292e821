#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "download/script_string_list.h"
#include "net/http_client.h"
#include "script/run_memory.h"
#include "script/script_engine.h"

namespace corvane {

enum class RequestText { UserAgent, Referer, Accept, AcceptLanguage, ContentType, Count };

// A TIdHTTPRequest of a parser script: either a view of the worker's client (Http.Request),
// whose changes are the client's and count in `clientTexts`, or a request the script made
// itself (TIdHTTPRequest.Create), which keeps its values and sends nothing. Texts that would
// take the run past its memory raise EOutOfMemory.
class ScriptHttpRequest {
  public:
    ScriptHttpRequest() = default;
    ScriptHttpRequest(HttpClient* client, script::HostMemory* clientTexts)
        : client_(client), clientTexts_(clientTexts) {}

    std::string Text(RequestText field) const;
    // Throws ScriptException for a value with a line break (it would forge headers).
    void SetText(RequestText field, const std::string& value);
    // The custom headers as "Name: value" lines; for the client's view, a list whose
    // changes go to the client as they happen.
    std::shared_ptr<ScriptStringList> CustomHeaders();
    void Clear();

  private:
    HttpClient* client_ = nullptr;
    script::HostMemory* clientTexts_ = nullptr;
    std::array<std::string, static_cast<std::size_t>(RequestText::Count)> own_;
    script::HostMemory ownTexts_;
    std::shared_ptr<ScriptStringList> ownHeaders_ = std::make_shared<ScriptStringList>();
};

// Refuses a header text with a line break or a NUL, which would end the header early.
void RequireHeaderText(const std::string& text);

// TIdHTTPRequest and TIdHTTPResponse (a view of the client's last reply). Needs TIdCustomHTTP
// and TIdHeaderList registered too.
bool RegisterHttpRequestClasses(script::ScriptEngine& engine, std::string* error);

}  // namespace corvane
