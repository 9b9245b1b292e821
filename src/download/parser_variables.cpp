/*
 * Gives a parser script its link types and global variables and ties some of them to the program's
 * own storage. RegisterLinkTypes has to run before RegisterParserVariables, because PatchLinks is
 * declared as a TPatchLinks, and BindParserVariables comes last, after compiling. Numbers, flags
 * and texts are bound by address, so script and program use the same variable. PatchLinks is bound
 * through two conversions instead, one building script records from the links and one rebuilding
 * the links from the assigned value.
 */
#include "download/parser_variables.h"

#include <memory>
#include <utility>
#include <vector>

#include "download/script_http_classes.h"
#include "download/script_string_list.h"
#include "text/encoding.h"

namespace corvane {

using script::ArrOf;
using script::MakeStr;
using script::StrOf;
using script::Value;

namespace {

// The fields of TLink in their declared order.
enum LinkField : std::size_t { kMirrorName, kUrl, kUserAgent, kTried };

// The script gets copies: a change to a record in this array reaches the program's links only when
// an array is passed back through LinksFromScript.
Value LinksToScript(const script::ScriptEngine& engine, const TPatchLinks& links) {
    std::vector<Value> items;
    items.reserve(links.size());
    for (const TLink& link : links) {
        Value record = engine.NewRecord("TLink");
        // Fields are written by position, so LinkField must keep the order in which
        // RegisterLinkTypes declares them.
        std::vector<Value>& fields = ArrOf(record)->Boxed();
        fields[kMirrorName] = MakeStr(Utf8ToUtf16(link.MirrorName));
        fields[kUrl] = MakeStr(Utf8ToUtf16(link.Url));
        fields[kUserAgent] = MakeStr(Utf8ToUtf16(link.UserAgent));
        fields[kTried] = Value::Int(link.Tried ? 1 : 0);
        items.push_back(std::move(record));
    }
    return script::ScriptEngine::NewArray(std::move(items));
}

// The cut counts UTF-8 bytes, not characters: a Cyrillic letter takes two, so 255 bytes hold at
// most 127 of them.
std::string LinkText(const Value& field) {
    return TruncateUtf8(Utf16ToUtf8(StrOf(field)), kMaxLinkTextBytes);
}

TPatchLinks LinksFromScript(const Value& value) {
    TPatchLinks links;
    const script::ArrayData* items = ArrOf(value);
    // A value that holds no array counts as an empty list, and links past kMaxPatchLinks are
    // dropped.
    const std::size_t count = items == nullptr ? 0 : std::min(items->Size(), kMaxPatchLinks);
    for (std::size_t k = 0; k < count; ++k) {
        const Value record = items->At(k);
        const script::ArrayData* fields = ArrOf(record);
        // kTried is the last index, 3, so a record needs at least four fields to be read. A broken
        // one still adds an empty link: skipping it would shift the later links and make
        // MirrorIndex point at the wrong one.
        if (fields == nullptr || fields->Size() <= kTried) {
            links.emplace_back();
            continue;
        }
        TLink link;
        link.MirrorName = LinkText(fields->At(kMirrorName));
        link.Url = LinkText(fields->At(kUrl));
        link.UserAgent = LinkText(fields->At(kUserAgent));
        link.Tried = fields->At(kTried).i != 0;
        links.push_back(std::move(link));
    }
    return links;
}

}  // namespace

bool RegisterLinkTypes(script::ScriptEngine& engine, std::string* error) {
    return engine.RegisterType(
               "TLink = record MirrorName: string[255]; Url: string[255]; UserAgent: "
               "string[255]; Tried: Boolean; end;",
               error) &&
           engine.RegisterType("TPatchLinks = array of TLink;", error);
}

bool RegisterParserVariables(script::ScriptEngine& engine, std::string* error) {
    static const std::pair<const char*, const char*> kVariables[] = {
        {"Http", "TIdHTTP"},
        {"Post", "TIdMultiPartFormDataStream"},
        {"SSL", "TIdSSLIOHandlerSocketOpenSSL"},
        {"Request", "TIdHTTPRequest"},
        {"StrPost", "TStringList"},
        {"UpdateVer", "Integer"},
        {"GameVer", "Integer"},
        {"DirectUrl", "String"},
        {"AllowSSL", "Boolean"},
        {"AllowSSLForDownloadUpdate", "Boolean"},
        {"ParserResultCode", "Integer"},
        {"PatchName", "String"},
        {"PatchSize", "Integer"},
        {"GameGUID", "String"},
        {"UpdaterVersion", "String"},
        {"MirrorIndex", "Integer"},
        {"PatchLinks", "TPatchLinks"},
    };
    // The first refusal ends the loop with false, and the variables registered before it are not
    // taken back here.
    for (const auto& [name, type] : kVariables) {
        if (!engine.RegisterVariable(name, type, error)) {
            return false;
        }
    }
    return true;
}

// The address of a reference member is that of the variable behind it. So `shared` itself may go
// after the call, but the variables it refers to must outlive the script's run, as must the
// context.
bool BindParserVariables(ParserHostContext& context, ParserSharedVariables& shared) {
    script::ScriptEngine& engine = context.engine;
    // The client belongs to the worker and outlives the script: the object only points at it.
    const std::shared_ptr<HttpClient> client(std::shared_ptr<void>(), &context.Http);
    // Taken here so that the conversions below hold the program's list and not a reference to
    // `shared`.
    TPatchLinks* links = &shared.PatchLinks;
    return engine.SetVariable("Http", engine.NewObject("TIdHTTP", client)) &&
           engine.SetVariable("Post", engine.NewObject("TIdMultiPartFormDataStream",
                                                       std::make_shared<ScriptForm>())) &&
           engine.SetVariable(
               "StrPost", engine.NewObject("TStringList", std::make_shared<ScriptStringList>())) &&
           engine.BindVariable("UpdateVer", &shared.UpdateVer) &&
           engine.BindVariable("GameVer", &shared.GameVer) &&
           engine.BindVariable("AllowSSL", &shared.AllowSSL) &&
           engine.BindVariable("PatchName", &shared.PatchName) &&
           engine.BindVariable("PatchSize", &shared.PatchSize) &&
           engine.BindVariable("GameGUID", &shared.GameGUID) &&
           engine.BindVariable("MirrorIndex", &shared.MirrorIndex) &&
           engine.BindVariable(
               "PatchLinks", [&engine, links] { return LinksToScript(engine, *links); },
               [links](const Value& value) { *links = LinksFromScript(value); });
}

}  // namespace corvane
