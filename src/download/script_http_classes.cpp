/*
 * Offers parser scripts the class names of the Indy library and carries their calls out on the
 * program's own HttpClient. RegisterHttpClasses runs the registrations in an order where base
 * classes come before those derived from them. The script's Get, Post and Head go through
 * ScriptRequest, which checks for a cancel and turns the client's HttpError into an exception
 * class the script knows. Settings and reply data are read from and written to the client itself,
 * so they stay in effect after the script's objects are gone. ScriptForm collects the fields of a
 * multipart post and keeps its memory count in step with them.
 */
#include "download/script_http_classes.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "download/script_http_request.h"
#include "download/script_string_list.h"
#include "net/http_cookie.h"
#include "script/host_call.h"

namespace corvane {

using script::HostCall;
using script::ScriptException;

namespace {

// What a TIdSSLIOHandlerSocketOpenSSL object holds: nothing. TLS with its checks is the
// client's own and always on; a script's handler changes none of it.
struct ScriptSslHandler {};

// The upper bound for the RedirectMaximum a script may set.
constexpr int kMaxRedirectsAllowed = 50;

// The named classes all derive from EIdException, so a script that catches that one catches these
// failures too. The last group has no class of its own and is raised as EIdException itself. There
// is no default label, which lets a compiler warn when a new kind is missing from the list.
const char* ExceptionClassFor(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::HttpStatus:
            return "EIdHTTPProtocolException";
        case HttpErrorKind::ReadTimeout:
            return "EIdReadTimeout";
        case HttpErrorKind::ConnectTimeout:
            return "EIdConnectTimeout";
        case HttpErrorKind::ConnectionClosed:
        case HttpErrorKind::Cancelled:
            return "EIdConnClosedGracefully";
        case HttpErrorKind::HostNotFound:
        case HttpErrorKind::AddressNotAvailable:
        case HttpErrorKind::SocketError:
            return "EIdSocketError";
        case HttpErrorKind::TransportSetup:
        case HttpErrorKind::TlsUnavailable:
        case HttpErrorKind::TlsFailure:
        case HttpErrorKind::SizeCapExceeded:
        case HttpErrorKind::Other:
            break;
    }
    return "EIdException";
}

// One request of the script: refused once the worker is cancelled, and every failure of
// the client an exception the script can catch.
template <typename Request>
auto ScriptRequest(const ParserHostContext& context, Request&& request) {
    // Asked before each request because a script can catch the exception of a cancelled one and go
    // on; without this its next request would still start. The class is the one ExceptionClassFor
    // gives for Cancelled, so the script sees the same exception whether the cancel came before or
    // during a request.
    if (context.cancel.Cancelled()) {
        throw ScriptException("EIdConnClosedGracefully", "The download was cancelled");
    }
    try {
        // Returning the call directly also works for a request without a result, such as Head.
        // Exceptions other than HttpError pass through unchanged.
        return request();
    } catch (const HttpError& failure) {
        throw ScriptException(ExceptionClassFor(failure.Kind()), failure.what());
    }
}

// Reads the header of the client's latest reply, so it must run before the client makes another
// request. Without a Content-Type the decoder gets an empty one.
std::string BodyText(const HttpClient& client, const std::string& body) {
    return DecodeResponseText(body, client.ResponseHeader("Content-Type").value_or(""));
}

// The size of the field's structure plus its three texts, used by ScriptForm for both the estimate
// and the final count.
std::size_t FieldBytes(const std::string& name, const std::string& value,
                       const std::string& charset) {
    return sizeof(HttpMultipartForm::Field) + name.size() + value.size() + charset.size();
}

// EIdException goes first because the others name it as their base. After a failure `ok` stays
// false and no further class is registered, so `error` keeps the first reason.
bool RegisterExceptionClasses(script::ScriptEngine& engine, std::string* error) {
    bool ok = engine.RegisterClass("EIdException", "Exception", error);
    for (const char* name : {"EIdHTTPProtocolException", "EIdReadTimeout", "EIdConnectTimeout",
                             "EIdConnClosedGracefully", "EIdSocketError"}) {
        ok = ok && engine.RegisterClass(name, "EIdException", error);
    }
    return ok;
}

// Registers TIdHTTP, after its two base classes, as one chain that stops at the first failure. The
// two Post methods differ only in the type of their second parameter, which is what tells the
// overloads apart.
bool RegisterHttp(ParserHostContext& context, std::string* error) {
    script::ScriptEngine& engine = context.engine;
    const char* http = "TIdHTTP";
    // Both helpers add the class name and `error`, so that an entry below states only its
    // declaration and its handlers.
    const auto method = [&](const char* header, script::HostFunction fn) {
        return engine.RegisterMethod(http, header, std::move(fn), error);
    };
    const auto property = [&](const char* name, const char* type, script::HostFunction getter,
                              script::HostFunction setter) {
        return engine.RegisterPublishedProperty(http, name, type, std::move(getter),
                                                std::move(setter), error);
    };
    // The handlers keep this pointer and run long after this function has returned, so the context
    // must outlive the script's last call.
    ParserHostContext* host = &context;
    return engine.RegisterClass("TComponent", "", error) &&
           engine.RegisterClass("TIdCustomHTTP", "TComponent", error) &&
           engine.RegisterClass(http, "TIdCustomHTTP", error) &&
           method("function Get(AURL: string): string; overload;",
                  [host](HostCall& call) {
                      // GetText already returns text, so unlike the two Post methods this one
                      // needs no BodyText.
                      HttpClient& client = *call.Self<HttpClient>();
                      call.ReturnStr(
                          ScriptRequest(*host, [&] { return client.GetText(call.Str(0)); }));
                  }) &&
           method(
               "function Post(AURL: string; ASource: TIdMultiPartFormDataStream): string; "
               "overload;",
               [host](HostCall& call) {
                   HttpClient& client = *call.Self<HttpClient>();
                   // A nil form is not an error: an empty one is posted in its place.
                   const auto form = call.ObjectArg<ScriptForm>(1);
                   const HttpMultipartForm empty;
                   const std::string body = ScriptRequest(*host, [&] {
                       return client.Post(call.Str(0), form ? form->Form() : empty);
                   });
                   // Decoded right after the request, while the client still holds the headers of
                   // this reply.
                   call.ReturnStr(BodyText(client, body));
               }) &&
           method("function Post(AURL: string; ASource: TStrings): string; overload;",
                  [host](HostCall& call) {
                      HttpClient& client = *call.Self<HttpClient>();
                      // As with the form, nil stands for an empty list and the request is still
                      // sent.
                      const auto lines = call.ObjectArg<ScriptStringList>(1);
                      const std::vector<std::string> none;
                      const std::string body = ScriptRequest(*host, [&] {
                          return client.Post(call.Str(0), lines ? lines->Lines() : none);
                      });
                      call.ReturnStr(BodyText(client, body));
                  }) &&
           method("procedure Head(AURL: string);",
                  [host](HostCall& call) {
                      // There is no body to return; the script looks at the outcome through
                      // Response, ResponseCode or ResponseText.
                      HttpClient& client = *call.Self<HttpClient>();
                      ScriptRequest(*host, [&] { client.Head(call.Str(0)); });
                  }) &&
           method("procedure Disconnect;",
                  [](HostCall& call) { call.Self<HttpClient>()->Disconnect(); }) &&
           // Published properties: the client's request and reply, and its redirect rules.
           property(
               "Request", "TIdHTTPRequest",
               [host](HostCall& call) {
                   // Each read makes a new object around the same client and the context's
                   // clientTexts, so two reads give different objects that work on the same data.
                   // There is no setter: a script cannot put another request in its place.
                   call.Return(host->engine.NewObject(
                       "TIdHTTPRequest", std::make_shared<ScriptHttpRequest>(
                                             call.Self<HttpClient>(), &host->clientTexts)));
               },
               nullptr) &&
           property(
               "Response", "TIdHTTPResponse",
               [&engine](HostCall& call) {
                   // A view of the client, which outlives every script object.
                   call.Return(engine.NewObject(
                       "TIdHTTPResponse", std::shared_ptr<HttpClient>(std::shared_ptr<void>(),
                                                                      call.Self<HttpClient>())));
               },
               nullptr) &&
           property(
               "HandleRedirects", "Boolean",
               [](HostCall& call) { call.ReturnBool(call.Self<HttpClient>()->FollowRedirects()); },
               [](HostCall& call) { call.Self<HttpClient>()->SetFollowRedirects(call.Bool(0)); }) &&
           property(
               "RedirectMaximum", "Integer",
               [](HostCall& call) { call.ReturnInt(call.Self<HttpClient>()->MaxRedirects()); },
               [](HostCall& call) {
                   // Clamped while still 64 bits wide, then narrowed: 100 becomes 50 and -1
                   // becomes 0. Narrowing first would wrap a large number, so that 4294967297
                   // would end up as 1 and not as 50.
                   call.Self<HttpClient>()->SetMaxRedirects(static_cast<int>(
                       std::clamp<std::int64_t>(call.Int(0), 0, kMaxRedirectsAllowed)));
               }) &&
           property(
               "ResponseCode", "Integer",
               [](HostCall& call) { call.ReturnInt(call.Self<HttpClient>()->ResponseCode()); },
               nullptr) &&
           property(
               "ResponseText", "string",
               [](HostCall& call) {
                   call.ReturnStr(call.Self<HttpClient>()->ResponseStatusLine());
               },
               nullptr) &&
           property(
               "IOHandler", "TIdIOHandler",
               [host](HostCall& call) {
                   call.Self<HttpClient>();
                   // The handler is kept in the context and not in the client, so the script reads
                   // back exactly what it assigned, while the connection is unaffected.
                   call.Return(host->ioHandler);
               },
               [host](HostCall& call) {
                   call.Self<HttpClient>();
                   host->ioHandler = call.Arg(0);
               });
}

// Shows a script the fields of an HttpCookie. The setters are null, so the script can read a
// cookie but not change it through these properties.
bool RegisterCookie(script::ScriptEngine& engine, std::string* error) {
    const char* cookie = "TIdNetscapeCookie";
    // The pointer to member picks the field, so one getter serves all the texts; `flag` does the
    // same for the Booleans. It is captured by value because the getter runs after this function
    // has ended.
    const auto text = [&](const char* name, std::string HttpCookie::*field) {
        return engine.RegisterPublishedProperty(
            cookie, name, "string",
            [field](HostCall& call) { call.ReturnStr(call.Self<HttpCookie>()->*field); }, nullptr,
            error);
    };
    const auto flag = [&](const char* name, bool HttpCookie::*field) {
        return engine.RegisterPublishedProperty(
            cookie, name, "Boolean",
            [field](HostCall& call) { call.ReturnBool(call.Self<HttpCookie>()->*field); }, nullptr,
            error);
    };
    return engine.RegisterClass(cookie, "", error) && text("CookieName", &HttpCookie::name) &&
           text("Value", &HttpCookie::value) && text("Domain", &HttpCookie::domain) &&
           text("Path", &HttpCookie::path) && flag("Secure", &HttpCookie::secure) &&
           flag("HttpOnly", &HttpCookie::httpOnly);
}

bool RegisterForm(script::ScriptEngine& engine, std::string* error) {
    const char* form = "TIdMultiPartFormDataStream";
    // A form made by the script's own Create starts empty, with its own memory count, apart from
    // the form that the variable Post is given at the start.
    return engine.RegisterClass(form, "", error) &&
           engine.RegisterMethod(
               form, "constructor Create;",
               [](HostCall& call) { call.SetSelfData(std::make_shared<ScriptForm>()); }, error) &&
           engine.RegisterMethod(
               form,
               "procedure AddFormField(const AFieldName, AFieldValue: string; const ACharset: "
               "string);",
               [](HostCall& call) {
                   // Goes through ScriptForm and not straight to the form inside it, so that the
                   // memory count follows.
                   call.Self<ScriptForm>()->AddFormField(call.Str(0), call.Str(1), call.Str(2));
               },
               error) &&
           engine.RegisterMethod(
               form, "procedure Clear;", [](HostCall& call) { call.Self<ScriptForm>()->Clear(); },
               error);
}

bool RegisterSslHandler(script::ScriptEngine& engine, std::string* error) {
    const char* ssl = "TIdSSLIOHandlerSocketOpenSSL";
    // TIdIOHandler derives from TComponent, which RegisterHttp registers, so this must run after
    // it. The constructor does not read its AOwner argument.
    return engine.RegisterClass("TIdIOHandler", "TComponent", error) &&
           engine.RegisterClass(ssl, "TIdIOHandler", error) &&
           engine.RegisterMethod(
               ssl, "constructor Create(AOwner: TComponent);",
               [](HostCall& call) { call.SetSelfData(std::make_shared<ScriptSslHandler>()); },
               error) &&
           engine.RegisterMethod(
               ssl, "procedure Close;", [](HostCall& call) { call.Self<ScriptSslHandler>(); },
               error);
}

}  // namespace

// Adds a field in two steps of accounting: the UTF-8 size is counted before the form stores
// anything, then replaced by the size of the field as stored. For example, ten Cyrillic letters
// count 20 bytes at first; if the form holds them in a one-byte character set, the total then
// drops by 10.
void ScriptForm::AddFormField(const std::string& name, const std::string& value,
                              const std::string& charset) {
    // The value in its character set takes no more than in UTF-8.
    const std::size_t before = bytes_;
    // Keep takes the new total, not the increase, so `before` has to be part of it.
    memory_.Keep(before + FieldBytes(name, value, charset));
    try {
        form_.AddFormField(name, value, charset);
    } catch (const std::invalid_argument& refused) {
        // The form refused the field, so the count goes back to what it was; bytes_ has not been
        // changed yet.
        memory_.Keep(before);
        // as the request's own header setters refuse a line break
        throw ScriptException("EIdException", refused.what());
    }
    // The field just added is the last one. Its texts are measured as the form holds them, which
    // may differ from the arguments.
    const HttpMultipartForm::Field& added = form_.Fields().back();
    bytes_ = before + FieldBytes(added.name, added.value, added.charset);
    memory_.Keep(bytes_);
}

// bytes_ must go to zero together with the fields, or the next AddFormField would count on top of
// fields that are gone.
void ScriptForm::Clear() {
    form_.Clear();
    bytes_ = 0;
    memory_.Keep(0);
}

// The order matters: RegisterHttp brings in TComponent, which RegisterSslHandler builds on. The
// first failure skips the rest and leaves its reason in `error`.
bool RegisterHttpClasses(ParserHostContext& context, std::string* error) {
    return RegisterExceptionClasses(context.engine, error) && RegisterHttp(context, error) &&
           RegisterCookie(context.engine, error) && RegisterForm(context.engine, error) &&
           RegisterSslHandler(context.engine, error) &&
           RegisterHttpRequestClasses(context.engine, error);
}

}  // namespace corvane
