/*
 * Drives the script engine as a program that embeds it would: it registers classes, types,
 * routines and variables, compiles a module, binds what was left open, runs it and looks at the
 * results. FakeHost packs these steps for the larger tests, while the others use a bare
 * ScriptEngine to check one rule each. Host data hangs on script objects as shared pointers, and
 * callbacks reach it, their arguments and their result through HostCall. Declarations are checked
 * in form when registered, but the names in them are resolved only by Compile.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/console.h"
#include "script/script_engine.h"
#include "text/encoding.h"

namespace corvane::script {
namespace {

// A host shaped like the parser-script host: one of each kind of member.
struct FakeList {
    // The data behind a TStringList object of the script; callbacks reach it with
    // call.Self<FakeList>().
    std::vector<std::string> lines;
};

// The data behind a TIdHTTP object. Nothing goes to a network: the one-argument Get only notes the
// address here and makes up an answer.
struct FakeHttp {
    std::vector<std::string> requests;
    std::string userAgent = "fake/1.0";
};

// The constructor registers everything and Run does the rest, once for each host. Callbacks hold
// this and pointers to members, so the object has to stay in place while its engine is in use.
class FakeHost {
  public:
    FakeHost() {
        std::string error;
        // ASSERT_TRUE returns from the function it stands in, which a constructor does not allow;
        // inside this lambda it can. A failure leaves only the lambda, so the registrations after
        // it still run.
        auto ok = [&](bool done) { ASSERT_TRUE(done) << error; };
        ok(RegisterConsole(
            engine, [this](const std::string& text) { output += text; }, &error));

        ok(engine.RegisterClass("TStringList", "", &error));
        // An object has no host data until this callback attaches some. The other callbacks of the
        // class use Self<FakeList>() without a test and rely on that.
        ok(engine.RegisterMethod(
            "TStringList", "constructor Create;",
            [](HostCall& call) { call.SetSelfData(std::make_shared<FakeList>()); }, &error));
        ok(engine.RegisterMethod(
            "TStringList", "function Add(const S: string): Integer;",
            [](HostCall& call) {
                auto* target = call.Self<FakeList>();
                target->lines.push_back(call.Str(0));
                // The result is the index of the new line, so the second Add returns 1.
                call.ReturnInt(static_cast<int>(target->lines.size()) - 1);
            },
            &error));
        // Registered as a plain method first; the declaration of the property Text below ties
        // getter and setter to it by their names.
        ok(engine.RegisterMethod(
            "TStringList", "function TStringList_GetText: String;",
            [](HostCall& call) {
                std::string text;
                for (const auto& line : call.Self<FakeList>()->lines) {
                    text += line + "\n";
                }
                call.ReturnStr(text);
            },
            &error));
        ok(engine.RegisterMethod(
            "TStringList", "procedure TStringList_SetText(Value: String);",
            [](HostCall& call) {
                auto* target = call.Self<FakeList>();
                target->lines.clear();
                std::string text = call.Str(0);
                std::size_t start = 0;
                // Splits at each newline. For "a\nb\nc" the ends are 1, 3 and 5, which gives three
                // lines, and start = 6 then ends the loop. A newline at the very end adds no empty
                // line, so text from the getter comes back as the same lines.
                while (start < text.size()) {
                    std::size_t end = text.find('\n', start);
                    if (end == std::string::npos)
                        end = text.size();
                    target->lines.push_back(text.substr(start, end - start));
                    start = end + 1;
                }
            },
            &error));
        ok(engine.RegisterProperty(
            "TStringList",
            "property Text: String read TStringList_GetText write TStringList_SetText;", &error));
        ok(engine.RegisterMethod(
            "TStringList", "function TStringList_GetStrings(Index: Integer): String;",
            [](HostCall& call) {
                auto* target = call.Self<FakeList>();
                const auto index = call.Int(0);
                // Compared as signed numbers before the cast, because a negative index would turn
                // into a huge size_t.
                if (index < 0 || index >= static_cast<std::int64_t>(target->lines.size())) {
                    throw ScriptException("EStringListError", "List index out of bounds");
                }
                call.ReturnStr(target->lines[static_cast<std::size_t>(index)]);
            },
            &error));
        ok(engine.RegisterMethod(
            "TStringList", "procedure TStringList_SetStrings(Index: Integer; const S: string);",
            [](HostCall& call) {
                // at() does the range check here and throws for a bad index; a negative one
                // becomes a huge size_t and is refused in the same way.
                call.Self<FakeList>()->lines.at(static_cast<std::size_t>(call.Int(0))) =
                    call.Str(1);
            },
            &error));
        // The word default lets the script write list[0] for list.Strings[0].
        ok(engine.RegisterProperty("TStringList",
                                   "property Strings[Index: Integer]: string read "
                                   "TStringList_GetStrings write TStringList_SetStrings; default;",
                                   &error));
        ok(engine.RegisterMethod(
            "TStringList", "function TStringList_GetCount: Integer;",
            [](HostCall& call) {
                call.ReturnInt(static_cast<std::int64_t>(call.Self<FakeList>()->lines.size()));
            },
            &error));
        ok(engine.RegisterProperty("TStringList",
                                   "property Count: Integer read TStringList_GetCount;", &error));

        // Derived from Exception, so a script can catch it by its own name or as any Exception.
        ok(engine.RegisterClass("EIdHTTPProtocolException", "Exception", &error));
        ok(engine.RegisterClass("TIdHTTP", "", &error));
        ok(engine.RegisterMethod(
            "TIdHTTP", "function Get(AURL: string): string; overload;",
            [](HostCall& call) {
                const std::string url = call.Str(0);
                // Noted before the failure below, so a request that fails counts as well.
                call.Self<FakeHttp>()->requests.push_back(url);
                if (url.find("missing") != std::string::npos) {
                    throw ScriptException("EIdHTTPProtocolException", "HTTP/1.1 404 Not Found");
                }
                call.ReturnStr("<a href=\"" + url + "/file.rar\">");
            },
            &error));
        // The overloads differ in the number of arguments. This one notes no request, which is why
        // the script reads a RequestCount of 1 after calling both.
        ok(engine.RegisterMethod(
            "TIdHTTP", "function Get(AURL: string; Tries: Integer): string; overload;",
            [](HostCall& call) { call.ReturnStr("tries=" + std::to_string(call.Int(1))); },
            &error));
        // Here the callbacks are handed over directly, with no accessor methods for the script to
        // name.
        ok(engine.RegisterPublishedProperty(
            "TIdHTTP", "UserAgent", "string",
            [](HostCall& call) { call.ReturnStr(call.Self<FakeHttp>()->userAgent); },
            [](HostCall& call) { call.Self<FakeHttp>()->userAgent = call.Str(0); }, &error));
        // nullptr stands in the setter's place: the host offers this property for reading only.
        ok(engine.RegisterPublishedProperty(
            "TIdHTTP", "RequestCount", "Integer",
            [](HostCall& call) {
                call.ReturnInt(static_cast<std::int64_t>(call.Self<FakeHttp>()->requests.size()));
            },
            nullptr, &error));

        // The order of the fields matters to the host code, which reaches them by index:
        // MirrorName is 0, Url 1, UserAgent 2 and Tried 3. string[255] cuts a longer text, so 300
        // characters become 255.
        ok(engine.RegisterType(
            "TLink = record MirrorName, Url, UserAgent: string[255]; Tried: Boolean; end;",
            &error));
        ok(engine.RegisterType("TPatchLinks = array of TLink;", &error));

        ok(engine.RegisterRoutine(
            "procedure ShowMessage(const Msg: string);",
            [this](HostCall& call) { shown.push_back(call.Str(0)); }, &error));
        // Registered under a standard name: it replaces the standard routine.
        ok(engine.RegisterRoutine(
            "function IntToStr(Value: Integer): String;",
            [](HostCall& call) { call.ReturnStr("#" + std::to_string(call.Int(0))); }, &error));
        ok(engine.RegisterRoutine(
            "function StringReplace(const S, OldPattern, NewPattern: string; Flags: "
            "TReplaceFlags): string;",
            [](HostCall& call) {
                std::string s = call.Str(0);
                const std::string from = call.Str(1);
                const std::string to = call.Str(2);
                // Element 0 of the set asks for every match to be replaced; without it the loop
                // ends after the first.
                const bool all = SetOf(call.Arg(3)).test(0);
                // The search goes on behind the inserted text, so a replacement that contains the
                // pattern is not replaced again. An empty pattern would match everywhere and skips
                // the loop. With 'aAa', 'a' and 'b' the matches lie at 0 and 2, giving "bAb", or
                // "bAa" without the flag.
                for (std::size_t at = s.find(from); at != std::string::npos && !from.empty();
                     at = all ? s.find(from, at + to.size()) : std::string::npos) {
                    s.replace(at, from.size(), to);
                }
                call.ReturnStr(s);
            },
            &error));
        // After the routine whose header names it, as the parser-script host registers it.
        ok(engine.RegisterType("TReplaceFlags = set of 0..1;", &error));
        // Bound only after compiling.
        ok(engine.RegisterRoutine("function ExtractUrlFileName(const AURL: String): String;",
                                  nullptr, &error));

        // Only names and types are declared here. Run ties GameVer and AllowSSL to members of this
        // class and fills Http, StrPost and PatchLinks; the others are left for the script to set.
        ok(engine.RegisterVariable("GameVer", "Integer", &error));
        ok(engine.RegisterVariable("DirectUrl", "String", &error));
        ok(engine.RegisterVariable("AllowSSL", "Boolean", &error));
        ok(engine.RegisterVariable("ParserResultCode", "Integer", &error));
        ok(engine.RegisterVariable("PatchLinks", "TPatchLinks", &error));
        ok(engine.RegisterVariable("Http", "TIdHTTP", &error));
        ok(engine.RegisterVariable("StrPost", "TStringList", &error));
    }

    // Compiles, binds and runs; returns false with the errors on a compile failure.
    bool Run(const std::string& source) {
        engine.AddModule("parser", source);
        // On failure nothing is bound or run, and result keeps its initial state.
        if (!engine.Compile()) {
            return false;
        }
        engine.BindRoutine("ExtractUrlFileName", [](HostCall& call) {
            const std::string url = call.Str(0);
            // Without a slash rfind gives npos, and npos + 1 is 0, so the whole text is returned.
            call.ReturnStr(url.substr(url.rfind('/') + 1));
        });
        // The engine gets the address of the member, so what the script assigns can be read from
        // gameVer after the run.
        engine.BindVariable("GameVer", &gameVer);
        engine.BindVariable("AllowSSL", &allowSsl);
        // The script object shares http with this class, which lets a test see the requests and
        // the changed userAgent.
        engine.SetVariable("Http", engine.NewObject("TIdHTTP", http));
        engine.SetVariable("StrPost", engine.NewObject("TStringList", list));
        std::vector<Value> links;
        for (const char* name : {"alpha", "beta"}) {
            // Only the first two fields are set; Tried keeps the value NewRecord gave it and
            // prints as FALSE.
            Value link = engine.NewRecord("TLink");
            ArrOf(link)->items[0] = MakeStr(Utf8ToUtf16(name));
            ArrOf(link)->items[1] = MakeStr(Utf8ToUtf16(std::string("http://") + name));
            links.push_back(link);
        }
        engine.SetVariable("PatchLinks", ScriptEngine::NewArray(std::move(links)));
        // Called for exceptions the script catches as well as for those it does not, so exceptions
        // lists both kinds.
        engine.SetExceptionHandler([this](const std::string& cls, const std::string& message) {
            exceptions.push_back(cls + ": " + message);
        });
        result = engine.Run();
        // True says only that the program compiled; whether the run itself went well is in result.
        return true;
    }

    ScriptEngine engine;
    std::string output;
    std::vector<std::string> shown;
    std::vector<std::string> exceptions;
    // The script adds 1 to this and inverts the flag below, so starting at 7 and true the host
    // must end with 8 and false.
    std::int32_t gameVer = 7;
    bool allowSsl = true;
    std::shared_ptr<FakeHttp> http = std::make_shared<FakeHttp>();
    std::shared_ptr<FakeList> list = std::make_shared<FakeList>();
    RunResult result;
};

TEST(ScriptHostTest, ScriptUsesEveryKindOfHostMember) {
    FakeHost host;
    // The text after << is built only when the check fails, and by then Errors() has an entry for
    // front() to return.
    ASSERT_TRUE(host.Run(R"(
var
  page, name: string;
  list: TStringList;
  link: TLink;
  i: Integer;
begin
  page := Http.Get('http://host/dl');
  WriteLn(page);
  WriteLn(Http.Get('x', 3));
  WriteLn(Http.UserAgent, ' ', Http.RequestCount);
  Http.UserAgent := 'Mozilla';
  list := TStringList.Create;
  list.Add('one');
  i := list.Add('two');
  list[0] := 'uno';
  WriteLn(i, ' ', list.Count, ' ', list[0], ' ', list.Strings[1]);
  list.Text := 'a' + #10 + 'b' + #10 + 'c';
  WriteLn(list.Count, ' ', list[2]);
  StrPost.Add('field=value');
  ShowMessage('hello ' + IntToStr(GameVer));
  WriteLn(StringReplace('aAa', 'a', 'b', [0]), ' ', StringReplace('aAa', 'a', 'b', []));
  WriteLn(ExtractUrlFileName('a/b/c.rar'));
  for i := 0 to High(PatchLinks) do
    WriteLn(PatchLinks[i].MirrorName, ' ', PatchLinks[i].Url, ' ', PatchLinks[i].Tried);
  PatchLinks[1].Tried := True;
  link := PatchLinks[0];
  link.UserAgent := StringOfChar('x', 300);
  WriteLn(Length(link.UserAgent));
  GameVer := GameVer + 1;
  AllowSSL := not AllowSSL;
  DirectUrl := 'http://direct/' + ExtractUrlFileName(page);
  try
    Http.Get('http://missing');
  except
    on E: EIdHTTPProtocolException do
    begin
      WriteLn('caught ', E.ClassName, ': ', E.Message);
      ParserResultCode := 404;
    end;
  end;
  try
    WriteLn(list[10]);
  except
    on E: Exception do
      WriteLn(E.ClassName, ' ', E.Message);
  end;
  list.Free;
end.
)")) << host.engine.Errors().front().message;
    EXPECT_TRUE(host.result.ok) << host.result.message;
    // In the fourth line, 1 is the index the second Add returned and 2 is the number of lines. The
    // fifth comes from assigning Text, which replaced both lines with three.
    EXPECT_EQ(host.output,
              "<a href=\"http://host/dl/file.rar\">\n"
              "tries=3\n"
              "fake/1.0 1\n"
              "1 2 uno two\n"
              "3 c\n"
              "bAb bAa\n"
              "c.rar\n"
              "alpha http://alpha FALSE\n"
              "beta http://beta FALSE\n"
              "255\n"
              "caught EIdHTTPProtocolException: HTTP/1.1 404 Not Found\n"
              "EStringListError List index out of bounds\n");
    // The "#" comes from the host's own IntToStr, so the standard routine of that name was not
    // used. GameVer was still 7 at that point.
    EXPECT_EQ(host.shown, std::vector<std::string>{"hello #7"});
    EXPECT_EQ(host.gameVer, 8);
    EXPECT_FALSE(host.allowSsl);
    EXPECT_EQ(host.http->userAgent, "Mozilla");
    EXPECT_EQ(host.list->lines, std::vector<std::string>{"field=value"});
    // The page is an HTML link, and cutting it behind its last slash leaves the closing quote and
    // bracket on the name.
    EXPECT_EQ(host.engine.GetStringVariable("DirectUrl"), "http://direct/file.rar\">");
    Value code;
    ASSERT_TRUE(host.engine.GetVariable("ParserResultCode", &code));
    EXPECT_EQ(code.i, 404);
    Value links;
    ASSERT_TRUE(host.engine.GetVariable("PatchLinks", &links));
    // The script set Tried, field 3, in the second link. The value read back from the engine has
    // to show it.
    EXPECT_EQ(ArrOf(ArrOf(links)->At(1))->items[3].i, 1);
    // Both were caught inside the script, and the handler heard of them all the same.
    EXPECT_EQ(host.exceptions,
              (std::vector<std::string>{"EIdHTTPProtocolException: HTTP/1.1 404 Not Found",
                                        "EStringListError: List index out of bounds"}));
}

TEST(ScriptHostTest, UncaughtExceptionReachesHandlerAndEndsTheRun) {
    FakeHost host;
    // The program compiles, so Run returns true even though the script ends in an exception.
    ASSERT_TRUE(
        host.Run("begin\n  DirectUrl := 'x';\n  raise Exception.Create('two' + #13#10 "
                 "+ 'lines');\n  DirectUrl := 'never';\nend."));
    EXPECT_FALSE(host.result.ok);
    EXPECT_EQ(host.result.exceptionClass, "Exception");
    EXPECT_EQ(host.result.message, "two\r\nlines");
    // The raise stands on the third line of the source.
    EXPECT_EQ(host.result.line, 3);
    EXPECT_EQ(host.exceptions, std::vector<std::string>{"Exception: two\r\nlines"});
    // What was assigned before the raise stays, and the assignment after it was never reached.
    EXPECT_EQ(host.engine.GetStringVariable("DirectUrl"), "x");
}

TEST(ScriptHostTest, CompileErrorsAndWarningsCarryLineAndSourceText) {
    FakeHost host;
    EXPECT_FALSE(host.Run("var\n  unused: Integer;\nbegin\n  DirectUrl := 5;\n  Foo;\nend."));
    const auto& errors = host.engine.Errors();
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_EQ(errors[0].sourceLine, "  DirectUrl := 5;");
    EXPECT_NE(errors[0].message.find("Incompatible types"), std::string::npos);
    EXPECT_EQ(errors[1].line, 5);
    EXPECT_NE(errors[1].message.find("Foo"), std::string::npos);

    FakeHost warned;
    ASSERT_TRUE(
        warned.Run("procedure P;\nvar\n  unused: Integer;\nbegin\nend;\nbegin\n  P;\nend."));
    // A warning does not stop the program: the unused local is reported, and the run below still
    // ends well.
    ASSERT_EQ(warned.engine.Warnings().size(), 1U);
    EXPECT_EQ(warned.engine.Warnings()[0].line, 3);
    EXPECT_EQ(warned.engine.Warnings()[0].sourceLine, "  unused: Integer;");
    EXPECT_TRUE(warned.result.ok);
}

TEST(ScriptHostTest, MalformedHostDeclarationsAreRefused) {
    ScriptEngine engine;
    std::string error;
    // These three fail in form and are refused at once: a function without a name, a field without
    // a type, and a property without the colon before its type.
    EXPECT_FALSE(engine.RegisterRoutine("function (X: Integer): string;", nullptr, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine.RegisterType("TBad = record X: ; end;", &error));
    EXPECT_FALSE(engine.RegisterProperty("TFoo", "property X Integer;", &error));
    // Semantic faults surface when compiling.
    ASSERT_TRUE(engine.RegisterVariable("V", "TUnknownType", &error));
    engine.AddModule("m", "begin end.");
    EXPECT_FALSE(engine.Compile());
    ASSERT_FALSE(engine.Errors().empty());
    // The message gives the type's name in capitals, not as it was registered.
    EXPECT_NE(engine.Errors()[0].message.find("TUNKNOWNTYPE"), std::string::npos);
}

TEST(ScriptHostTest, UnboundRoutineRaisesCatchableException) {
    ScriptEngine engine;
    std::string error;
    std::string output;
    RegisterConsole(
        engine, [&output](const std::string& text) { output += text; }, &error);
    // With nullptr the routine is only declared. That is enough to compile a call to it; the
    // failure comes when the call is made without a binding.
    ASSERT_TRUE(engine.RegisterRoutine("procedure Later;", nullptr, &error));
    engine.AddModule("m",
                     "begin try Later; except on E: Exception do WriteLn(E.Message); end; end.");
    ASSERT_TRUE(engine.Compile());
    EXPECT_TRUE(engine.Run().ok);
    EXPECT_EQ(output, "Routine \"Later\" is not bound\n");
}

TEST(ScriptHostTest, HostFailuresBecomeScriptExceptions) {
    ScriptEngine engine;
    std::string error;
    std::string output;
    RegisterConsole(
        engine, [&output](const std::string& text) { output += text; }, &error);
    // An ordinary C++ exception reaches the script as class Exception with the text of what().
    ASSERT_TRUE(engine.RegisterRoutine(
        "procedure Boom;", [](HostCall&) { throw std::runtime_error("disk on fire"); }, &error));
    // A ScriptException brings its own class name, which need not be registered: the script
    // catches it as Exception and still reads "EMyHostError".
    ASSERT_TRUE(engine.RegisterRoutine(
        "procedure Custom;",
        [](HostCall&) { throw ScriptException("EMyHostError", "custom failure"); }, &error));
    engine.AddModule("m", R"(
begin
  try Boom; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  try Custom; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
end.)");
    ASSERT_TRUE(engine.Compile());
    EXPECT_TRUE(engine.Run().ok);
    EXPECT_EQ(output, "Exception: disk on fire\nEMyHostError: custom failure\n");
}

TEST(ScriptHostTest, FormattedRoutineSeesOneArgumentAtATimeThenTheEnd) {
    ScriptEngine engine;
    std::string error;
    std::vector<std::string> calls;
    ASSERT_TRUE(engine.RegisterFormattedRoutine(
        "Log",
        [&calls](HostCall& call) {
            // A call without arguments marks the end of the statement, so "Log;" alone makes just
            // this one call.
            if (call.Count() == 0) {
                calls.emplace_back("end");
                return;
            }
            ASSERT_EQ(call.Count(), 1U);
            calls.push_back(call.Str(0) + ":" + std::to_string(call.Width(0)) + ":" +
                            std::to_string(call.Decimals(0)));
        },
        &error))
        << error;
    ASSERT_TRUE(engine.RegisterRoutine(
        "function Mark(const S: string): string;",
        [&calls](HostCall& call) {
            calls.push_back("mark " + call.Str(0));
            call.ReturnStr(call.Str(0));
        },
        &error))
        << error;
    engine.AddModule("m", "begin Log('a', Mark('b'):4, Mark('c'):5:2); Log; end.");
    ASSERT_TRUE(engine.Compile());
    EXPECT_TRUE(engine.Run().ok);
    // Each argument is worked out right before its own call: "mark b" comes after 'a' has been
    // handled, not before the whole statement. A width or number of decimals that was not written
    // arrives as -1.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:-1:-1", "mark b", "b:4:-1", "mark c", "c:5:2",
                                               "end", "end"}));
}

// Objects of a host class that the host did not make (its inherited constructor, a script
// class derived from it, a constructor of the script's own) have no host data: their host
// methods raise an exception the script can catch.
TEST(ScriptHostTest, HostMethodsOfObjectsWithoutHostDataRaiseExceptions) {
    FakeHost host;
    ASSERT_TRUE(host.engine.RegisterRoutine(
        "function LineCount(List: TStringList): Integer;",
        [](HostCall& call) {
            // For nil the pointer is empty and the routine answers -1. For an object without host
            // data the call raises the exception before this callback can answer.
            const auto list = call.ObjectArg<FakeList>(0);
            call.ReturnInt(list ? static_cast<std::int64_t>(list->lines.size()) : -1);
        },
        nullptr));
    ASSERT_TRUE(host.Run(R"(
type
  TMyHttp = class(TIdHTTP)
  end;
  TMyList = class(TStringList)
    constructor Make;
  end;
constructor TMyList.Make;
begin
end;
var
  http: TIdHTTP;
  list: TMyList;
begin
  http := TIdHTTP.Create;
  try WriteLn(http.Get('http://a')); except on E: EAccessViolation do WriteLn(E.Message); end;
  try WriteLn(http.UserAgent); except on E: EAccessViolation do WriteLn(E.Message); end;
  http := TMyHttp.Create;
  try http.Get('http://b'); except on E: EAccessViolation do WriteLn(E.Message); end;
  list := TMyList.Make;
  try list.Add('x'); except on E: EAccessViolation do WriteLn(E.Message); end;
  try WriteLn(LineCount(list)); except on E: EAccessViolation do WriteLn(E.Message); end;
  WriteLn(LineCount(nil), ' ', LineCount(StrPost));
  list := TMyList.Create;
  list.Add('made by the host');
  WriteLn(LineCount(list));
end.
)")) << host.engine.Errors().front().message;
    EXPECT_TRUE(host.result.ok) << host.result.message;
    // Make never calls the host's constructor, so its list has no data, and passing it to
    // LineCount fails like calling its methods. TMyList.Create is inherited from TStringList,
    // whose callback attaches a FakeList, so the last line counts 1. StrPost was made by the host
    // and is still empty, hence the 0.
    EXPECT_EQ(host.output,
              "Access violation: the TIdHTTP object was not made by the host\n"
              "Access violation: the TIdHTTP object was not made by the host\n"
              "Access violation: the TMyHttp object was not made by the host\n"
              "Access violation: the TMyList object was not made by the host\n"
              "Access violation: the TMyList object was not made by the host\n"
              "-1 0\n"
              "1\n");
    // The failing calls were stopped before they reached the callback, so no address was noted.
    EXPECT_TRUE(host.http->requests.empty());
}

// The host's own list of links, shared with the script through a getter and a setter that
// convert it: every change the script makes reaches the host's list.
TEST(ScriptHostTest, SharedRecordsAndArraysKeepEveryChange) {
    struct Link {
        std::string name;
        bool tried = false;
    };
    std::vector<Link> links{{"alpha", false}, {"beta", false}};
    struct Pair {
        std::int64_t a = 0, b = 0;
    } pair;
    ScriptEngine engine;
    std::string output;
    std::string error;
    ASSERT_TRUE(RegisterConsole(
        engine, [&output](const std::string& text) { output += text; }, &error));
    ASSERT_TRUE(engine.RegisterType("TLink = record Name: string; Tried: Boolean; end;", &error));
    ASSERT_TRUE(engine.RegisterType("TLinks = array of TLink;", &error));
    ASSERT_TRUE(engine.RegisterType("TPair = record A, B: Integer; end;", &error));
    ASSERT_TRUE(engine.RegisterVariable("Links", "TLinks", &error));
    ASSERT_TRUE(engine.RegisterVariable("Pair", "TPair", &error));
    engine.AddModule("m", R"(
procedure MarkTried(var Tried: Boolean);
begin
  Tried := True;
end;
begin
  Links[1].Tried := True;
  WriteLn(Links[1].Name, ' ', Links[1].Tried);
  with Links[0] do Name := Name + '!';
  SetLength(Links, 3);
  Links[2].Name := 'gamma';
  MarkTried(Links[2].Tried);
  Pair.A := 1;
  Inc(Pair.B, 2);
  raise Exception.Create('the changes stay');
end.)");
    ASSERT_TRUE(engine.Compile()) << engine.Errors().front().message;
    // The getter builds a fresh script array from links, and the setter turns an array back into
    // links. The script works on converted values, so a change counts for the host only once the
    // setter has been called with it.
    ASSERT_TRUE(engine.BindVariable(
        "Links",
        [&engine, &links] {
            std::vector<Value> items;
            for (const Link& link : links) {
                Value item = engine.NewRecord("TLink");
                ArrOf(item)->items[0] = MakeStr(Utf8ToUtf16(link.name));
                ArrOf(item)->items[1] = Value::Int(link.tried ? 1 : 0);
                items.push_back(std::move(item));
            }
            return ScriptEngine::NewArray(std::move(items));
        },
        [&links](const Value& value) {
            // The setter receives the whole array, not the changed element, so the old list is
            // dropped and rebuilt; this is also how it grows to three.
            links.clear();
            const ArrayData* items = ArrOf(value);
            // ArrOf may give a null pointer, which is taken as an empty list.
            for (std::size_t k = 0; items != nullptr && k < items->Size(); ++k) {
                const Value item = items->At(k);
                links.push_back(
                    {Utf16ToUtf8(StrOf(ArrOf(item)->items[0])), ArrOf(item)->items[1].i != 0});
            }
        }));
    // A getter that hands out nothing: the record still has its fields.
    ASSERT_TRUE(engine.BindVariable(
        "Pair", [] { return Value(); },
        [&pair](const Value& value) {
            pair.a = ArrOf(value)->items[0].i;
            pair.b = ArrOf(value)->items[1].i;
        }));
    const RunResult result = engine.Run();
    // The script ends with an exception on purpose: the changes made before it must have reached
    // the host anyway.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(output, "beta TRUE\n");
    ASSERT_EQ(links.size(), 3U);
    // Changed through a with statement, while the third link below got its name by plain
    // assignment and its flag through a var parameter.
    EXPECT_EQ(links[0].name, "alpha!");
    EXPECT_FALSE(links[0].tried);
    EXPECT_TRUE(links[1].tried);
    EXPECT_EQ(links[2].name, "gamma");
    EXPECT_TRUE(links[2].tried);
    // Both fields hold although the getter hands out an empty value: raising B by 2 must not bring
    // A back to 0.
    EXPECT_EQ(pair.a, 1);
    EXPECT_EQ(pair.b, 2);
}

// Each declaration may come before what it names: a routine before the type of a parameter,
// an array before its element type, a class before its parent, a property before its
// methods, a variable before its type.
TEST(ScriptHostTest, RegistrationOrderDoesNotMatter) {
    ScriptEngine engine;
    std::string output;
    std::string error;
    // A lambda, so that each registration is checked in one line; error is captured by reference
    // and holds the text of the call just made.
    auto ok = [&](bool done) { ASSERT_TRUE(done) << error; };
    ok(RegisterConsole(
        engine, [&output](const std::string& text) { output += text; }, &error));
    ok(engine.RegisterRoutine(
        "function FlagCount(Flags: TFlags): Integer;",
        [](HostCall& call) {
            call.ReturnInt(static_cast<std::int64_t>(SetOf(call.Arg(0)).count()));
        },
        &error));
    ok(engine.RegisterVariable("Items", "TItems", &error));
    ok(engine.RegisterType("TItems = array of TItem;", &error));
    ok(engine.RegisterType("TItem = record Name: string; end;", &error));
    ok(engine.RegisterType("TFlags = set of 0..7;", &error));
    ok(engine.RegisterClass("TChild", "TBase", &error));
    // Neither TBase nor GetSize is known yet at this point; the registration is accepted because
    // both are looked up later.
    ok(engine.RegisterProperty(
        "TBase", "property Size[Index: Integer]: Integer read GetSize; default;", &error));
    ok(engine.RegisterMethod(
        "TBase", "function GetSize(Index: Integer): Integer;",
        [](HostCall& call) { call.ReturnInt(call.Int(0) * 10); }, &error));
    ok(engine.RegisterClass("TBase", "", &error));
    engine.AddModule("m", R"(
var c: TChild;
begin
  SetLength(Items, 2);
  Items[1].Name := 'second';
  c := TChild.Create;
  WriteLn(FlagCount([1, 3, 5]), ' ', Items[1].Name, ' ', c[4]);
end.)");
    ASSERT_TRUE(engine.Compile()) << engine.Errors().front().message;
    EXPECT_TRUE(engine.Run().ok);
    // Three flags are set in [1, 3, 5], and c[4] goes through the default property TChild inherits
    // from TBase, where GetSize returns 4 * 10.
    EXPECT_EQ(output, "3 second 40\n");
}

}  // namespace
}  // namespace corvane::script
