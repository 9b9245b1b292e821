/*
 * Gives parser scripts their free-standing routines, from cookies and messages to text replacement
 * and regular-expression extraction. RegisterParserRoutines hands the engine one lambda per
 * routine; each takes its arguments from the HostCall and puts its result back there. Those that
 * need the HTTP client, the callbacks, the cancel or the regex budget reach them through the
 * ParserHostContext, which all of them share. A RegexError from the matcher is turned into a
 * ScriptException with a class name registered here.
 */
#include "download/parser_routines.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "download/parser_regex.h"
#include "download/script_string_list.h"
#include "net/http_cookie.h"
#include "script/host_call.h"
#include "text/text_format.h"
#include "text/url_parts.h"

namespace corvane {

using script::HostCall;
using script::ScriptException;

namespace {

// Element 0 of TReplaceFlags replaces every occurrence, element 1 ignores letter case.
constexpr std::size_t kReplaceAll = 0;
constexpr std::size_t kIgnoreCase = 1;

[[noreturn]] void TooLong() {
    throw ScriptException("EOutOfMemory", "The text would be longer than a string may be");
}

[[noreturn]] void Cancelled() {
    throw ScriptException("EAbort", "Operation cancelled");
}

// Where the next occurrence starts and ends; nothing when there is none.
struct Occurrence {
    // Byte offsets into the searched text; end is one past the last byte, so the next search can
    // start there.
    std::size_t start;
    std::size_t end;
};

std::optional<Occurrence> FindPlain(std::string_view text, std::string_view from,
                                    std::size_t offset) {
    // Relies on a non-empty `from`: an empty one would be found at the same offset again and
    // again. ReplaceOccurrences returns early for it.
    const std::size_t at = text.find(from, offset);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return Occurrence{at, at + from.size()};
}

// GetDataFromShit: group 1 of the first match, or with `all` group 1 of every match, each
// search going on from the end of the previous match. A cancel stops between two matches;
// every match pays its steps from the run's work.
std::string GroupOneOfMatches(std::string_view text, std::string_view pattern,
                              std::vector<std::string>* all, const CancelToken& cancel,
                              RegexWork& work) {
    std::optional<ParserRegex> regex;
    try {
        // Asked before the pattern is compiled, so a script whose budget is gone does not pay for
        // a compile on each further call.
        RequireRegexWork(work);
        regex.emplace(pattern);
        if (all == nullptr) {
            const auto match = regex->Find(text, 0, false, &work);
            // A match whose group 1 is missing or took no part gives the same empty string as no
            // match at all.
            return match ? match->group1 : std::string();
        }
        std::size_t offset = 0;
        bool afterEmpty = false;
        // With "(x*)" on "ax" the matches are 0-0, 1-2 and 2-2, so the list gets "", "x" and "".
        // After the empty match at 0, afterEmpty makes Find try for a non-empty match there and
        // then move on to 1; without it the loop would find 0-0 forever.
        while (const auto match = regex->Find(text, offset, afterEmpty, &work)) {
            if (cancel.Cancelled()) {
                Cancelled();
            }
            // Checked before the push, so exactly kMaxLines matches still fit and the next one
            // raises the exception.
            if (all->size() >= ScriptStringList::kMaxLines) {
                throw ScriptException("EStringListError",
                                      "The list cannot hold every match of the expression");
            }
            all->push_back(match->group1);
            offset = match->end;
            afterEmpty = match->start == match->end;
        }
    } catch (const RegexError& error) {
        throw ScriptException("ERegularExpressionError", error.what());
    }
    return {};
}

bool RegisterRoutine(ParserHostContext& context, const char* header, script::HostFunction fn,
                     std::string* error) {
    return context.engine.RegisterRoutine(header, std::move(fn), error);
}

}  // namespace

// Searches only the original text and never what it has put in, so replacing every "a" in "aa" by
// "aa" gives "aaaa" and ends. Here `done` is the offset in `text` up to which everything has been
// copied or replaced.
std::string ReplaceOccurrences(std::string_view text, std::string_view from, std::string_view to,
                               bool all, bool ignoreCase, std::size_t maxBytes) {
    if (from.empty()) {
        return std::string(text);
    }
    std::optional<ParserRegex> folded;
    if (ignoreCase) {
        folded.emplace(from, RegexSyntax::LiteralIgnoringCase);
    }
    const auto next = [&](std::size_t offset) {
        if (!folded) {
            return FindPlain(text, from, offset);
        }
        // The end has to come from the match, not from the length of `from`: letters that are
        // equal without regard to case can differ in UTF-8 length, as "k" (one byte) and the
        // Kelvin sign (three bytes) do. No RegexWork is passed, so only the limits for a single
        // match apply, and their RegexError goes to the caller.
        const auto match = folded->Find(text, offset);
        return match ? std::optional<Occurrence>(Occurrence{match->start, match->end})
                     : std::nullopt;
    };
    std::string out;
    std::size_t done = 0;
    for (auto found = next(0); found; found = all ? next(done) : std::nullopt) {
        out.append(text.substr(done, found->start - done)).append(to);
        // Checked in every round, so a long replacement for a frequent pattern stops soon after
        // the limit instead of building the whole result first.
        if (out.size() > maxBytes) {
            TooLong();
        }
        done = found->end;
    }
    out.append(text.substr(done));
    // The tail after the last occurrence can pass the limit too, and so can a text in which
    // nothing was found.
    if (out.size() > maxBytes) {
        TooLong();
    }
    return out;
}

bool RegisterParserRoutines(ParserHostContext& context, std::string* error) {
    // The lambdas keep this bare pointer, so the context has to live as long as the engine may
    // call them.
    ParserHostContext* host = &context;
    // The chain stops at the first registration that fails, and what was registered before it
    // stays in the engine.
    return context.engine.RegisterClass("ERegularExpressionError", "Exception", error) &&
           context.engine.RegisterClass("EArgumentException", "Exception", error) &&
           context.engine.RegisterClass("EAbort", "Exception", error) &&
           RegisterRoutine(
               context, "function GetCookie(Index: Integer): TIdNetscapeCookie;",
               [host](HostCall& call) {
                   const std::int64_t index = call.Int(0);
                   std::optional<HttpCookie> cookie;
                   // The range is checked on the 64-bit value, before the cast: 4294967296 cut
                   // down to an int would become 0 and fetch the first cookie. An index out of
                   // range gives the script an empty value, as a missing cookie does.
                   if (index >= 0 && index <= std::numeric_limits<int>::max()) {
                       cookie = host->Http.GetCookie(static_cast<int>(index));
                   }
                   call.Return(cookie ? host->engine.NewObject(
                                            "TIdNetscapeCookie",
                                            std::make_shared<HttpCookie>(std::move(*cookie)))
                                      : script::Value());
               },
               error) &&
           RegisterRoutine(
               context, "procedure ShowMessage(const Msg: string);",
               [host](HostCall& call) {
                   // Recorded before it is shown, and also when there is no callback to show it.
                   host->messages.push_back(call.Str(0));
                   if (host->ShowMessage) {
                       host->ShowMessage(host->messages.back());
                   }
               },
               error) &&
           RegisterRoutine(
               context, "function IntToStr(Value: Integer): String;",
               [](HostCall& call) { call.ReturnStr(std::to_string(call.Int(0))); }, error) &&
           RegisterRoutine(
               context,
               "function StringReplace(const S, OldPattern, NewPattern: string; Flags: "
               "TReplaceFlags): string;",
               [](HostCall& call) {
                   const auto& flags = script::SetOf(call.Arg(3));
                   try {
                       // The engine's own string limit is passed as maxBytes, so a result that is
                       // too long ends as EOutOfMemory while it is being built.
                       call.ReturnStr(ReplaceOccurrences(
                           call.Str(0), call.Str(1), call.Str(2), flags.test(kReplaceAll),
                           flags.test(kIgnoreCase), call.MaxStringLength()));
                   } catch (const RegexError& failure) {
                       throw ScriptException("EArgumentException", failure.what());
                   }
               },
               error) &&
           context.engine.RegisterType("TReplaceFlags = set of 0..1;", error) &&
           RegisterRoutine(
               context,
               "function GetDataFromShit(const Shit, RegExp: String; MultiResult: TStringList): "
               "String;",
               [host](HostCall& call) {
                   // Without a list the routine returns group 1 of the first match; with one it
                   // fills the list and returns an empty string.
                   const auto list = call.ObjectArg<ScriptStringList>(2);
                   if (list) {
                       list->Clear();
                   }
                   // The matches are gathered apart and handed over only at the end. When the
                   // search throws, the list stays cleared and holds no partial result.
                   std::vector<std::string> matches;
                   call.ReturnStr(GroupOneOfMatches(call.Str(0), call.Str(1),
                                                    list ? &matches : nullptr, host->cancel,
                                                    host->matching));
                   if (list) {
                       list->SetLines(std::move(matches));
                   }
               },
               error) &&
           RegisterRoutine(
               context, "function ExtractUrlFilePath(const AURL: String): String;",
               [](HostCall& call) { call.ReturnStr(ExtractUrlFilePath(call.Str(0))); }, error) &&
           RegisterRoutine(
               context, "function ExtractUrlFileName(const AURL: String): String;",
               [](HostCall& call) { call.ReturnStr(ExtractUrlFileName(call.Str(0))); }, error) &&
           RegisterRoutine(
               context, "function IsRegComp(CompName: String): Boolean;",
               [host](HostCall& call) {
                   // The test comes first because calling an empty std::function throws; with no
                   // callback every component counts as not selected.
                   call.ReturnBool(host->IsComponentSelected &&
                                   host->IsComponentSelected(call.Str(0)));
               },
               error);
}

}  // namespace corvane
