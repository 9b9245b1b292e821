/*
 * Gives parser scripts a request object and a reply object on top of the HTTP client. A request
 * either passes reads and writes through to a client or, without one, keeps them in its own array
 * and list. Sizes are reserved before a text is stored, and the client's texts and custom headers
 * share one account, so each reservation states their whole sum. A header list taken from the
 * client carries a callback that writes its lines back. The reply object has the client itself as
 * its data and keeps nothing of its own.
 */
#include "download/script_http_request.h"

#include <charconv>

#include "script/host_call.h"
#include "text/string_utils.h"

namespace corvane {

using script::HostCall;
using script::ScriptException;

namespace {

// The table drives both the published properties and Clear. A new text also needs its case in Text
// and SetText and its size in RequestTextBytes; without a case it would be handled as the content
// type.
struct TextProperty {
    const char* name;
    RequestText field;
};

constexpr TextProperty kRequestTexts[] = {
    {"UserAgent", RequestText::UserAgent},     {"Referer", RequestText::Referer},
    {"Accept", RequestText::Accept},           {"AcceptLanguage", RequestText::AcceptLanguage},
    {"ContentType", RequestText::ContentType},
};

// The enum values are the indexes of own_. Count is the array's size, one past the last slot, so
// it must not be passed here.
std::size_t Slot(RequestText field) {
    return static_cast<std::size_t>(field);
}

// The client's custom headers as the lines of a header list.
std::vector<std::string> HeaderLines(const std::vector<HttpHeader>& headers) {
    std::vector<std::string> lines;
    lines.reserve(headers.size());
    for (const HttpHeader& header : headers) {
        lines.push_back(header.name + ": " + header.value);
    }
    return lines;
}

// What the client keeps of the request texts the script can set.
std::size_t RequestTextBytes(const HttpClient& client) {
    // Must include each text SetText can change: SetText subtracts the old text's size from this
    // unsigned sum, which would wrap if that text were left out.
    return client.UserAgent().size() + client.Referer().size() + client.Accept().size() +
           client.AcceptLanguage().size() + client.ContentType().size();
}

// The fixed size of the struct is added per header, so many very short headers still count.
std::size_t HeaderBytes(const std::vector<HttpHeader>& headers) {
    std::size_t bytes = 0;
    for (const HttpHeader& header : headers) {
        bytes += sizeof(HttpHeader) + header.name.size() + header.value.size();
    }
    return bytes;
}

// Lines without a name and a colon are no headers; the client does not send them.
void SendHeaderLines(HttpClient& client, script::HostMemory& texts,
                     const std::vector<std::string>& lines) {
    // The first pass checks and counts all lines before the client is touched, so a refused line
    // or a lack of memory leaves its headers as they were. Whole lines are counted, which is
    // enough for the parts: "A: b" counts 4 characters, while name and value take 2.
    std::size_t bytes = RequestTextBytes(client);
    for (const std::string& line : lines) {
        RequireHeaderText(line);
        bytes += sizeof(HttpHeader) + line.size();
    }
    texts.Keep(bytes);
    // The callback hands over the complete list, not a difference, so the old headers go first;
    // otherwise a line the script removed would still be sent.
    client.ClearCustomHeaders();
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(':');
        const std::string_view name =
            colon == std::string::npos
                ? std::string_view()
                : TrimControlAndSpace(std::string_view(line).substr(0, colon));
        // A name that is not empty also proves that a colon was found, so colon + 1 is a valid
        // start. Only the first colon splits: "X-Time: 10:30" gives "X-Time" and "10:30".
        if (!name.empty()) {
            client.SetCustomHeader(
                std::string(name),
                std::string(TrimControlAndSpace(std::string_view(line).substr(colon + 1))));
        }
    }
    // Brings the reservation down to what the client now holds, without the skipped lines and the
    // trimmed blanks.
    texts.Keep(RequestTextBytes(client) + HeaderBytes(client.CustomHeaders()));
}

// The reply's Content-Length, -1 when it announces none (as Indy reports it).
std::int64_t ContentLength(const HttpClient& client) {
    // The whole text must be one number. "12, 12" stops after the first 12 and gives -1, as do an
    // empty text, a negative number and one too large for 64 bits.
    const std::string text = client.ResponseHeader("Content-Length").value_or("");
    std::int64_t length = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    return error == std::errc() && end == text.data() + text.size() && length >= 0 ? length : -1;
}

std::string HeaderOrEmpty(const HttpClient& client, const char* name) {
    return client.ResponseHeader(name).value_or("");
}

}  // namespace

void RequireHeaderText(const std::string& text) {
    // The length 3 is given because a view made from the bare literal would end before the NUL and
    // not search for it.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw ScriptException("EIdException",
                              "A request header must not contain a line break: \"" + text + "\"");
    }
}

std::string ScriptHttpRequest::Text(RequestText field) const {
    if (client_ == nullptr) {
        return own_[Slot(field)];
    }
    switch (field) {
        case RequestText::UserAgent:
            return client_->UserAgent();
        case RequestText::Referer:
            return client_->Referer();
        case RequestText::Accept:
            return client_->Accept();
        case RequestText::AcceptLanguage:
            return client_->AcceptLanguage();
        // Count is listed so that the switch names each value without a default; it shares the
        // content type's path.
        case RequestText::ContentType:
        case RequestText::Count:
            break;
    }
    return client_->ContentType();
}

void ScriptHttpRequest::SetText(RequestText field, const std::string& value) {
    // Checked before the two kinds of request part ways, so a refused value changes neither.
    RequireHeaderText(value);
    if (client_ == nullptr) {
        std::size_t bytes = value.size();
        // Adds up the other texts; the one being replaced is left out, since its new size is
        // already in the sum.
        for (std::size_t k = 0; k < own_.size(); ++k) {
            bytes += k == Slot(field) ? 0 : own_[k].size();
        }
        ownTexts_.Keep(bytes);
        own_[Slot(field)] = value;
        return;
    }
    // The new total for texts and headers together. With 40 bytes of texts, an old value of 10, a
    // new one of 25 and 100 bytes of headers, it is 40 - 10 + 25 + 100 = 155.
    clientTexts_->Keep(RequestTextBytes(*client_) - Text(field).size() + value.size() +
                       HeaderBytes(client_->CustomHeaders()));
    switch (field) {
        case RequestText::UserAgent:
            client_->SetUserAgent(value);
            return;
        case RequestText::Referer:
            client_->SetReferer(value);
            return;
        case RequestText::Accept:
            client_->SetAccept(value);
            return;
        case RequestText::AcceptLanguage:
            client_->SetAcceptLanguage(value);
            return;
        case RequestText::ContentType:
        case RequestText::Count:
            break;
    }
    client_->SetContentType(value);
}

std::shared_ptr<ScriptStringList> ScriptHttpRequest::CustomHeaders() {
    if (client_ == nullptr) {
        // The kept list itself, so what the script changes in it is there at the next read.
        return ownHeaders_;
    }
    auto list = std::make_shared<ScriptStringList>();
    // Filled before the callback is set, so that copying the client's headers does not send them
    // straight back.
    list->SetLines(HeaderLines(client_->CustomHeaders()));
    // The callback holds these two pointers rather than this object, so the list may outlive the
    // request, but not the client or its memory account.
    HttpClient* client = client_;
    script::HostMemory* texts = clientTexts_;
    list->SetOnChange([client, texts](const std::vector<std::string>& lines) {
        SendHeaderLines(*client, *texts, lines);
    });
    return list;
}

// Works through SetText and the list's own Clear, so one path serves both kinds of request. For a
// client, the new list's callback runs with no lines and so empties the custom headers.
void ScriptHttpRequest::Clear() {
    for (const TextProperty& property : kRequestTexts) {
        SetText(property.field, "");
    }
    CustomHeaders()->Clear();
}

bool RegisterHttpRequestClasses(script::ScriptEngine& engine, std::string* error) {
    const char* request = "TIdHTTPRequest";
    bool ok = engine.RegisterClass(request, "", error) &&
              engine.RegisterMethod(
                  request, "constructor Create(AHTTP: TIdCustomHTTP);",
                  [](HostCall& call) { call.SetSelfData(std::make_shared<ScriptHttpRequest>()); },
                  error) &&
              engine.RegisterMethod(
                  request, "procedure Clear;",
                  [](HostCall& call) { call.Self<ScriptHttpRequest>()->Clear(); }, error);
    for (const TextProperty& property : kRequestTexts) {
        // Captured by value, because the accessors run after this loop has ended.
        const RequestText field = property.field;
        ok = ok && engine.RegisterPublishedProperty(
                       request, property.name, "string",
                       [field](HostCall& call) {
                           call.ReturnStr(call.Self<ScriptHttpRequest>()->Text(field));
                       },
                       [field](HostCall& call) {
                           call.Self<ScriptHttpRequest>()->SetText(field, call.Str(0));
                       },
                       error);
    }
    // There is no setter: a script changes the list it gets instead of assigning another.
    ok = ok && engine.RegisterPublishedProperty(
                   request, "CustomHeaders", "TIdHeaderList",
                   [&engine](HostCall& call) {
                       call.Return(engine.NewObject(
                           "TIdHeaderList", call.Self<ScriptHttpRequest>()->CustomHeaders()));
                   },
                   nullptr, error);

    // The reply to the client's last request: a view, read when asked.
    const char* response = "TIdHTTPResponse";
    // These getters expect the object's data to be the HttpClient, so whoever creates a
    // TIdHTTPResponse must attach the client to it.
    const auto readOnly = [&](const char* name, const char* type, script::HostFunction getter) {
        return engine.RegisterPublishedProperty(response, name, type, std::move(getter), nullptr,
                                                error);
    };
    return ok && engine.RegisterClass(response, "", error) &&
           readOnly(
               "ResponseCode", "Integer",
               [](HostCall& call) { call.ReturnInt(call.Self<HttpClient>()->ResponseCode()); }) &&
           readOnly("ResponseText", "string",
                    [](HostCall& call) {
                        call.ReturnStr(call.Self<HttpClient>()->ResponseStatusLine());
                    }) &&
           readOnly("Location", "string",
                    [](HostCall& call) {
                        call.ReturnStr(HeaderOrEmpty(*call.Self<HttpClient>(), "Location"));
                    }) &&
           readOnly("ContentType", "string",
                    [](HostCall& call) {
                        call.ReturnStr(HeaderOrEmpty(*call.Self<HttpClient>(), "Content-Type"));
                    }) &&
           readOnly(
               "ContentLength", "Int64",
               [](HostCall& call) { call.ReturnInt(ContentLength(*call.Self<HttpClient>())); }) &&
           readOnly("RawHeaders", "TIdHeaderList", [&engine](HostCall& call) {
               // A copy without a callback: what a script changes in it stays in that list.
               auto list = std::make_shared<ScriptStringList>();
               list->SetLines(HeaderLines(call.Self<HttpClient>()->ResponseHeaders()));
               call.Return(engine.NewObject("TIdHeaderList", std::move(list)));
           });
}

}  // namespace corvane
