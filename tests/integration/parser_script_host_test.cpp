/*
 * Runs Pascal parser scripts through RunParserStage and checks what they can do and how a run is
 * judged: web requests, page parsing, shared variables, files in one folder, and the bounds on
 * time, memory and expression work. A ParserStage owns the client, variables, folder and limits
 * that a run borrows, so a test sets its fields first, calls Run or Start, and then reads the
 * result and the changed variables. Requests go to servers on this machine. Scripts mostly report
 * through ShowMessage, whose texts come back in order in the result's messages. Two tests call the
 * path check and the compiler directly.
 */
#include "download/parser_script_host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "download/script_file_access.h"
#include "platform/thread_stack.h"
#include "support/bounded_fifo.h"
#include "support/file_bytes.h"
#include "support/loopback_http_server.h"
#include "support/loopback_mirror.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::FaultyPeer;
using testing::LoopbackHttpServer;
using testing::TempDir;

// The program's own variables of one run, as the download worker shares them.
struct ProgramVariables {
    // RoutinesBehaveAsScriptsExpect prints these defaults from a script and compares the text, so
    // a new value here needs a new expectation there. mirrorIndex must stay a valid index into
    // patchLinks, because that script uses it as one.
    std::int32_t updateVer = 12;
    std::int32_t gameVer = 11;
    bool allowSsl = true;
    std::string patchName = "Update_12.exe";
    std::int32_t patchSize = 3500;
    std::string gameGuid = "{A1B2C3D4-0000-1111-2222-333344445555}";
    std::int32_t mirrorIndex = 0;
    TPatchLinks patchLinks = {{"first", "http://mirror.invalid/page", "", false}};

    // The script's assignments show up in this object after the run, so it has to outlive the run.
    // The values are matched by position, not by name.
    ParserSharedVariables Shared() {
        return {updateVer, gameVer,  allowSsl,    patchName,
                patchSize, gameGuid, mirrorIndex, patchLinks};
    }
};

// One parser script stage on a client of its own; texts in English.
class ParserStage {
  public:
    // The site tests need both settings: the session cookie of one page must go out with the next
    // request, and the answer to a form post is a redirect. A script can still turn redirects off
    // for itself.
    ParserStage() {
        http.SetCookiesEnabled(true);
        http.SetFollowRedirects(true);
    }

    // Copies the script into the code member, because a run may replace that buffer with the text
    // of Parser.pas. The client, the variables, the folder and the cancel token carry over when a
    // test calls Run again on the same stage.
    ParserStageResult Run(const std::string& source) {
        code = source;
        ParserStageInput input{
            .Http = http, .cancel = cancel, .texts = texts, .shared = variables.Shared()};
        input.UpdatesDir = updatesDir.Path();
        // The one component that counts as selected; IsRegComp in the scripts is answered from
        // here.
        input.IsComponentSelected = [](const std::string& name) { return name == "hd_textures"; };
        // Receives the compile report as well as the texts of the script's own ShowMessage calls.
        // It is empty unless the test sets it.
        input.ShowMessage = showMessage;
        input.UseParserPas = useParserPas;
        input.parserPasPath = updatesDir / "Parser.pas";
        input.connectTimeout = 5s;
        input.readTimeout = readTimeout;
        input.timeLimit = timeLimit;
        input.memoryLimit = memoryLimit;
        ParserStageResult result;
        // The script gets a thread with the stack size the script engine asks for, whatever the
        // caller's own stack is. The lambda works on the locals by reference, and result is read
        // right after the call, so the work has to be over by then.
        RunOnThreadWithStack(script::kScriptStackSize,
                             [&] { result = RunParserStage(input, code); });
        // A typing error in a test's script would otherwise look like one more failed run. The
        // flag only permits compile errors; it does not demand them.
        for (const script::ScriptMessage& error : result.compileErrors) {
            EXPECT_TRUE(compileErrorsExpected) << "line " << error.line << ": " << error.message;
        }
        return result;
    }

    // Runs the stage on a thread of its own, for a test that cancels it meanwhile.
    std::future<ParserStageResult> Start(const std::string& source) {
        // The task captures this, so the stage must be declared before the future. The future's
        // destructor waits for the task, which means that even a failed assertion leaves the test
        // only after the script has ended.
        return std::async(std::launch::async, [this, source] { return Run(source); });
    }

    HttpClient http;
    CancelToken cancel;
    TLocalizer texts{TUpdaterLanguage::ulEng, RunMode::UPDATER, "", ""};
    ProgramVariables variables;
    TempDir updatesDir;
    std::function<void(const std::string&)> showMessage;
    bool useParserPas = false;
    bool compileErrorsExpected = false;
    std::chrono::milliseconds readTimeout = 5s;
    // Long enough that a run reaches it only where a test lowers it.
    std::chrono::milliseconds timeLimit = 120s;
    std::size_t memoryLimit = script::ScriptLimits{}.maxMemoryBytes;
    std::string code;
};

// A small file host: a landing page with a token and a session cookie, a form that wants
// both and answers with a redirect to the page that names the file.
class ParserHostSiteTest : public ::testing::Test {
  protected:
    // The routes are registered before the server starts. The handlers that capture this build
    // their page at request time, when the server already has its address.
    void SetUp() override {
        auto& s = server_.Server();
        s.Get("/landing", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=s1; Path=/");
            res.set_content("<form>\n<input name=\"token\" value=\"abc123\">\n</form>",
                            "text/html");
        });
        s.Post("/login", [](const httplib::Request& req, httplib::Response& res) {
            // The cookie, the token and the Referer must all match, or the answer is 403. The
            // expected Referer is a fixed address that is not the server's own, so only a script
            // that sets the header itself gets through.
            if (req.get_header_value("Cookie") != "session=s1" ||
                req.get_param_value("token") != "abc123" ||
                req.get_header_value("Referer") != "http://site.invalid/landing") {
                res.status = 403;
                return;
            }
            res.set_redirect("/ready");
        });
        s.Get("/ready", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(ReadyPage(), "text/html");
        });
        s.Get("/go",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ready"); });
        // Returns the three headers in a fixed order, one per line. A header that was not sent
        // leaves its line empty after the "=".
        s.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string text;
            for (const char* name : {"User-Agent", "X-Token", "Cookie"}) {
                text += std::string(name) + "=" + req.get_header_value(name) + "\n";
            }
            res.set_content(text, "text/plain");
        });
        // Reports each part's size in bytes rather than its text, which makes the charset visible:
        // the two Cyrillic letters of the walking script take 2 bytes in windows-1251 but would
        // take 4 in UTF-8.
        s.Post("/multipart", [](const httplib::Request& req, httplib::Response& res) {
            std::string text;
            for (const auto& [name, field] : req.files) {
                text +=
                    name + "=" + std::to_string(field.content.size()) + ";" + field.content_type;
            }
            res.set_content(text, "text/plain");
        });
        s.Get("/missing",
              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server_.Start();
    }

    std::string Url(const std::string& path) const { return server_.BaseUrl() + path; }
    std::string ReadyPage() const {
        return "<a class=\"dl\" href=\"" + Url("/files/update.exe") + "\">get</a>";
    }

    // The script text with every "{base}" replaced by the server's address.
    std::string Script(std::string text) const {
        // The 6 is the length of "{base}". The search resumes at the start of the inserted
        // address, which holds no "{base}" itself, so the loop ends.
        for (std::size_t at = text.find("{base}"); at != std::string::npos;
             at = text.find("{base}", at)) {
            text.replace(at, 6, server_.BaseUrl());
        }
        return text;
    }

    // Declared before the stage, so the server is destroyed after the client that talks to it.
    LoopbackHttpServer server_;
    ParserStage stage_;
};

// The client follows the redirect that answers the login post, so the script sees status 200 and
// the page of "/ready". The link on that page becomes DirectUrl, and its last segment,
// "update.exe", becomes PatchName. The echo request at the end runs on the stage's client after
// the script is over, so headers and cookies must survive the run.
TEST_F(ParserHostSiteTest, ScriptWalksTheSiteAndLeavesItsStateForTheTransfer) {
    const ParserStageResult result = stage_.Run(Script(R"pas(
var
  page, token: string;
begin
  page := Http.Get('{base}/landing');
  token := GetDataFromShit(page, 'name="token" value="([^"]*)"', nil);
  StrPost.Add('token=' + token);
  Http.Request.Referer := 'http://site.invalid/landing';
  page := Http.Post('{base}/login', StrPost);
  ShowMessage(IntToStr(Http.ResponseCode) + ' ' + Http.Response.ContentType);
  ShowMessage(GetCookie(0).CookieName + '=' + GetCookie(0).Value + ' ' + GetCookie(0).Path);
  Http.Request.UserAgent := 'ParserAgent/1.0';
  Http.Request.CustomHeaders.Values['X-Token'] := token;
  DirectUrl := GetDataFromShit(page, 'href="(.*?)"', nil);
  PatchName := ExtractUrlFileName(DirectUrl);
  Post.AddFormField('name', 'Пр', 'windows-1251');
  ShowMessage(Http.Post('{base}/multipart', Post));
  Http.Disconnect;
  PatchLinks[0].Tried := True;
end.
)pas"));
    EXPECT_TRUE(result.ok) << result.ResultText << " / " << result.PaxExceptionMsg;
    EXPECT_EQ(result.DirectUrl, Url("/files/update.exe"));
    EXPECT_EQ(result.ResultText, "");
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"200 text/html", "session=s1 /",
                                        "name=2;text/plain; charset=windows-1251"}));
    // The shared variables keep what the script gave them.
    EXPECT_EQ(stage_.variables.patchName, "update.exe");
    EXPECT_TRUE(stage_.variables.patchLinks.at(0).Tried);
    // The worker's transfer goes out with the script's headers and cookies.
    const std::string echoed = stage_.http.Get(Url("/echo"));
    EXPECT_EQ(echoed, "User-Agent=ParserAgent/1.0\nX-Token=abc123\nCookie=session=s1\n");
}

TEST_F(ParserHostSiteTest, RedirectsCanBeReadInsteadOfFollowed) {
    const ParserStageResult result = stage_.Run(Script(R"pas(
begin
  Http.HandleRedirects := False;
  Http.Head('{base}/go');
  ShowMessage(IntToStr(Http.Response.ResponseCode) + ' ' + Http.Response.Location);
  Http.HandleRedirects := True;
  Http.Get('{base}/go');
  ShowMessage(IntToStr(Http.ResponseCode) + ' ' + IntToStr(Http.Response.ContentLength));
  ShowMessage(Http.Response.RawHeaders.Values['content-type']);
end.
)pas"));
    // With redirects off the script reads the 302 and the Location just as it was sent, still
    // relative. With them on it gets the final page and its length. The last message shows that a
    // header is found by name whatever its case.
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"302 /ready", "200 " + std::to_string(ReadyPage().size()),
                                        "text/html"}));
}

// The same request fails twice. The first failure is caught and the response code can still be
// read; the second is not caught and ends the run.
TEST_F(ParserHostSiteTest, FailedRequestIsAnExceptionTheScriptCanCatch) {
    const ParserStageResult result = stage_.Run(Script(R"pas(
begin
  try
    Http.Get('{base}/missing');
  except
    on E: EIdHTTPProtocolException do
      ShowMessage(E.ClassName + ' ' + IntToStr(Http.ResponseCode));
  end;
  ParserResultCode := 404;
  Http.Get('{base}/missing');
end.
)pas"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messages, std::vector<std::string>{"EIdHTTPProtocolException 404"});
    EXPECT_NE(result.PaxExceptionMsg.find("404"), std::string::npos) << result.PaxExceptionMsg;
    // The code in the text is what the script put into ParserResultCode, not the HTTP status;
    // without that assignment it would be 0, as the table below shows.
    EXPECT_EQ(result.ResultText,
              "Could not get a direct link (Error: " + result.PaxExceptionMsg + "; Code: 404).");
}

// The judging of a run, row by row.
TEST(ParserStageTest, RunsAreJudgedByDirectUrlAndTheLastException) {
    struct Case {
        const char* script;
        bool ok;
        const char* resultText;
        const char* paxExceptionMsg;
    };
    // DirectUrl alone decides ok: 7 characters are too few and 8 are enough. An exception raised
    // after a good DirectUrl is still recorded, but the run stays ok and ResultText stays empty.
    // Line breaks inside a message turn into ", ", so 'two' and 'lines' read "two, lines".
    const Case cases[] = {
        {"begin DirectUrl := '1234567'; end.", false, "Could not get a direct link.", ""},
        {"begin DirectUrl := '12345678'; end.", true, "", ""},
        {"begin end.", false, "Could not get a direct link.", ""},
        {"begin ParserResultCode := 12; raise Exception.Create('two' + #13#10 + 'lines'); end.",
         false, "Could not get a direct link (Error: two, lines; Code: 12).", "two, lines"},
        {"begin DirectUrl := 'http://x/f'; raise Exception.Create('late'); end.", true, "", "late"},
        // A caught exception is recorded too, and a later one replaces it.
        {"begin try raise Exception.Create('first'); except end; end.", false,
         "Could not get a direct link (Error: first; Code: 0).", "first"},
        {"begin DirectUrl := 'short'; StrToInt('x'); end.", false,
         "Could not get a direct link (Error: 'x' is not a valid integer value; Code: 0).",
         "'x' is not a valid integer value"},
        // Storage of the stage: never a value of the program's.
        {"begin AllowSSLForDownloadUpdate := True; if UpdaterVersion = '' then "
         "DirectUrl := 'http://empty-version'; end.",
         true, "", ""},
        {"begin DirectUrl := ; end.", false, "Unable to compile a parser.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ParserStage stage;
        // Needed for the last row only. The others still notice an unwanted compile error, because
        // their ResultText would differ.
        stage.compileErrorsExpected = true;
        bool shown = false;
        stage.showMessage = [&shown](const std::string&) { shown = true; };
        const ParserStageResult result = stage.Run(c.script);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.ResultText, c.resultText);
        EXPECT_EQ(result.PaxExceptionMsg, c.paxExceptionMsg);
        EXPECT_FALSE(shown);  // no compile report without /USEPARSERPAS
    }
}

TEST(ParserStageTest, ParserPasIsReadAnewAndItsCompileReportShown) {
    ParserStage stage;
    stage.useParserPas = true;
    stage.compileErrorsExpected = true;
    std::vector<std::string> shown;
    stage.showMessage = [&shown](const std::string& text) { shown.push_back(text); };
    {
        // The stream is a temporary, so the file is closed and complete at the end of the
        // statement, before the run reads it. The text holds one unused variable for a warning and
        // one number assigned to a string for an error.
        std::ofstream(stage.updatesDir / "Parser.pas")
            << "procedure P;\nvar\n  unused: Integer;\nbegin\nend;\nbegin\n  DirectUrl := 5;\nend.";
    }
    const ParserStageResult failed = stage.Run("begin DirectUrl := 'http://from-buffer'; end.");
    EXPECT_EQ(failed.ResultText, "Unable to compile a parser.");
    ASSERT_EQ(shown.size(), 1U);
    ASSERT_EQ(failed.compileErrors.size(), 1U);
    EXPECT_EQ(shown[0], "ERRORS:\n" + failed.compileErrors[0].message +
                            "\n\n  DirectUrl := 5;\n\nWARNINGS:\n" +
                            failed.compileWarnings.at(0).message + "\n\n  unused: Integer;\n\n");
    // The buffer holds the file's code now.
    EXPECT_NE(stage.code.find("DirectUrl := 5"), std::string::npos);

    // The script passed in would succeed by itself, so a failure here proves that a missing
    // Parser.pas does not fall back to the buffer.
    std::filesystem::remove(stage.updatesDir / "Parser.pas");
    const ParserStageResult unreadable = stage.Run("begin DirectUrl := 'http://from-buffer'; end.");
    EXPECT_FALSE(unreadable.ok);
    EXPECT_NE(unreadable.ResultText.find("Parser.pas"), std::string::npos) << unreadable.ResultText;
}

TEST(ParserStageTest, RoutinesBehaveAsScriptsExpect) {
    ParserStage stage;
    const ParserStageResult result = stage.Run(R"pas(
var
  list: TStringList;
begin
  ShowMessage(StringReplace('aAa', 'a', 'b', [0, 1]) + ' ' + StringReplace('aAa', 'a', 'b', [0]) +
    ' ' + StringReplace('aAa', 'a', 'b', []) + ' ' + StringReplace('Привет ПРИВЕТ', 'привет', 'x', [0, 1]));
  ShowMessage(ExtractUrlFilePath('a/b/c.rar') + ' ' + ExtractUrlFileName('a/b/c.rar') + ' [' +
    ExtractUrlFilePath('c.rar') + '] ' + ExtractUrlFileName('c.rar'));
  ShowMessage(IntToStr(-5) + ' ' + IntToStr(MaxInt));
  if (GetCookie(-1) = nil) and (GetCookie(0) = nil) and (GetCookie(1) = nil) then
    ShowMessage('no cookies');
  if IsRegComp('hd_textures') and not IsRegComp('other') then
    ShowMessage('components');
  ShowMessage(IntToStr(UpdateVer) + ' ' + IntToStr(GameVer) + ' ' + PatchName + ' ' +
    IntToStr(PatchSize) + ' ' + GameGUID + ' ' + IntToStr(MirrorIndex) + ' ' +
    PatchLinks[MirrorIndex].MirrorName + ' ' + BoolToStr(AllowSSL, True));
  GameVer := 99;
  SetLength(PatchLinks, 2);
  PatchLinks[1].Url := StringOfChar('u', 300);
  list := TStringList.Create;
  list.Text := 'one' + #13#10 + 'two' + #10 + 'three' + #13#10;
  ShowMessage(IntToStr(list.Count) + ' ' + list[2] + ' ' + IntToStr(Length(list.Text)));
end.
)pas");
    // In StringReplace, flag 0 replaces every occurrence and flag 1 ignores case, so 'aAa' gives
    // "bbb" with both, "bAb" with 0 and "bAa" with none; the Cyrillic pair shows that case folding
    // goes beyond ASCII. The list splits at both kinds of line break but writes each line back
    // with CR LF, which makes its text 5 + 5 + 7 = 17 characters although 16 went in.
    EXPECT_EQ(
        result.messages,
        (std::vector<std::string>{
            "bbb bAb bAa x x", "a/b/ c.rar [] c.rar", "-5 2147483647", "no cookies", "components",
            "12 11 Update_12.exe 3500 {A1B2C3D4-0000-1111-2222-333344445555} 0 first True",
            "3 three 17"}))
        << result.PaxExceptionMsg;
    EXPECT_EQ(stage.variables.gameVer, 99);
    ASSERT_EQ(stage.variables.patchLinks.size(), 2U);
    // A mirror's Url holds at most 255 characters; the script assigned 300 and the rest was cut
    // off without an error.
    EXPECT_EQ(stage.variables.patchLinks[1].Url, std::string(255, 'u'));
}

TEST(ParserStageTest, GetDataFromShitTakesGroupOneWithTheScriptsSettings) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* first;  // with nil
        const char* all;    // the count of lines, ":" and the lines joined by "|"
    };
    // For "(x)?" the text "abc" has an empty match at each of the positions 0 to 3, hence four
    // empty lines and the three separators between them. A search that stopped at an empty match,
    // or never moved past it, would not give this count.
    const Case cases[] = {
        {"<a>1</a><a>2</a>", "<a>(.*?)</a>", "1", "2:1|2"},
        {"<a>1</a><a>2</a>", "<a>(.*)</a>", "1</a><a>2", "1:1</a><a>2"},  // greedy
        {"x\r\ny", "x(.)", "\r", "1:\r"},                                 // dot takes line breaks
        {"Key=1 key=2", "key=(\\d)", "2", "1:2"},                         // case matters
        {"a\nb", "^(b)", "", "0:"},                                       // "^" only at the start
        {"a\n", "(a)$", "", "0:"},     // "$" only at the very end
        {"ab", "a", "", "1:"},         // no group: empty text
        {"abc", "(x)?", "", "4:|||"},  // empty matches go on
        {"none", "(z)", "", "0:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ParserStage stage;
        // The texts reach the script through two shared variables.
        stage.variables.patchName = c.text;
        stage.variables.gameGuid = c.pattern;
        // With nil the function returns group one of the first match. With a list it drops the old
        // lines, here 'stale', adds one line per match and returns an empty text. The script puts
        // the returned text before the count, so anything returned would show up in front of it.
        const ParserStageResult result = stage.Run(R"pas(
var
  l: TStringList;
  s: string;
  i: Integer;
begin
  l := TStringList.Create;
  l.Add('stale');
  ShowMessage(GetDataFromShit(PatchName, GameGUID, nil));
  s := GetDataFromShit(PatchName, GameGUID, l) + IntToStr(l.Count) + ':';
  for i := 0 to l.Count - 1 do
  begin
    if i > 0 then s := s + '|';
    s := s + l[i];
  end;
  ShowMessage(s);
end.
)pas");
        EXPECT_EQ(result.messages, (std::vector<std::string>{c.first, c.all}))
            << result.PaxExceptionMsg << result.ResultText;
    }
}

TEST(ParserStageTest, HostileAndBrokenExpressionsFailAsExceptions) {
    ParserStage stage;
    // The first expression can divide the 5000 letters in exponentially many ways before the final
    // 'b' defeats it, the second repeats its group a million times, and the third does not
    // compile. All three have to reach the script as the same exception class, so 'matched' must
    // not appear.
    const ParserStageResult result = stage.Run(R"pas(
procedure Probe(const Text, Expression: string);
begin
  try
    GetDataFromShit(Text, Expression, nil);
    ShowMessage('matched');
  except
    on E: Exception do ShowMessage(E.ClassName);
  end;
end;
begin
  Probe(StringOfChar('a', 5000) + 'b', '(a+)+$');
  Probe(StringOfChar('a', 1000000), '(a|b)*$');
  Probe('abc', '(unclosed');
end.
)pas");
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"ERegularExpressionError", "ERegularExpressionError",
                                        "ERegularExpressionError"}));
}

// An expression that needs much work on a 100 KB page, asked again and again: the work of
// all the run's matches together runs out, and every later match fails at once.
TEST(ParserStageTest, RegularExpressionWorkIsBoundedForTheWholeRun) {
    struct Case {
        const char* name;
        const char* script;
    };
    // The first script repeats one costly search 100 times on a page with neither 'b' nor 'c',
    // catching each failure. The second makes a single call that collects about 4348 matches, and
    // before each 'b' the first alternative has to fail on 22 letters, which split into ones and
    // twos in 28657 ways. No single one of those matches is large; only their sum reaches the
    // bound.
    const Case cases[] = {
        {"CaughtAndAskedAgain", R"pas(
var page: string; i: Integer;
begin
  page := StringOfChar('a', 100000);
  for i := 1 to 100 do
    try
      GetDataFromShit(page, '(a|aa)*[bc]', nil);
    except
      on E: ERegularExpressionError do PaxLast := E.Message;
    end;
  ShowMessage(PaxLast);
end.
)pas"},
        {"EveryMatchOfAList", R"pas(
var page: string; l: TStringList;
begin
  page := '';
  while Length(page) < 100000 do page := page + StringOfChar('a', 22) + 'b';
  l := TStringList.Create;
  try
    GetDataFromShit(page, '(?:a|aa)*c|(b)', l);
  except
    on E: ERegularExpressionError do PaxLast := E.Message;
  end;
  ShowMessage(PaxLast);
end.
)pas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParserStage stage;
        std::string script = c.script;
        // Declares the variable that both scripts use to carry the last exception's text out of
        // the except block. In the first script each failure overwrites it, so the message shown
        // is from the latest one.
        script.insert(0, "var PaxLast: string;\n");
        const ParserStageResult result = stage.Run(script);
        EXPECT_EQ(result.messages,
                  std::vector<std::string>{
                      "The regular expressions of this script have done all the work one run "
                      "may do"});
    }
}

// Pages kept in the host's objects (a string list, the request's StrPost, a form, the headers
// of a request) count in the same bound as the script's own strings: past it EOutOfMemory,
// which the script catches, and what it lets go is room again.
TEST(ParserStageTest, PagesKeptInHostObjectsStopAtTheRunsMemoryBound) {
    struct Case {
        const char* keep;   // one more page, in Pascal
        const char* clear;  // lets go of them all
    };
    // Each row must pile pages up rather than replace one, which is why the fifth row makes a new
    // header name from i. The last row splits the load between an array of the script and a list
    // of the host, so the bound is met only if both are added together.
    const Case cases[] = {
        {"l.Add(page)", "l.Clear"},
        {"StrPost.Add(page)", "StrPost.Clear"},
        {"Post.AddFormField('f', page, '')", "Post.Clear"},
        {"r.CustomHeaders.Add('X-Page: ' + page)", "r.CustomHeaders.Clear"},
        {"Http.Request.CustomHeaders.Values['X-Page-' + IntToStr(i)] := page",
         "Http.Request.CustomHeaders.Clear"},
        {"begin SetLength(a, Length(a) + 1); a[High(a)] := page + '!'; l.Add(page); end",
         "begin SetLength(a, 0); l.Clear; end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        ParserStage stage;
        // 8 MiB has room for at most 32 pages of 256 KiB, so the loop of 100 cannot finish.
        stage.memoryLimit = std::size_t{8} << 20;
        // The keep statement is pasted in twice, in the loop and once more after the clearing. The
        // second stands outside the try, so if the memory were not given back, the exception would
        // end the script before 'again'.
        const std::string script = std::string(R"pas(
var page: string; i: Integer; l: TStringList; r: TIdHTTPRequest; a: array of string;
begin
  page := StringOfChar('a', 262144);
  l := TStringList.Create;
  r := TIdHTTPRequest.Create(Http);
  try
    for i := 1 to 100 do
      )pas") + c.keep + R"pas(;
    ShowMessage('kept them all');
  except
    on E: EOutOfMemory do ShowMessage(E.Message);
  end;
  )pas" + c.clear + R"pas(;
  )pas" + c.keep + R"pas(;
  ShowMessage('again');
end.
)pas";
        const ParserStageResult result = stage.Run(script);
        EXPECT_EQ(result.messages,
                  (std::vector<std::string>{"Out of memory: the script's strings and arrays "
                                            "would take more than 8 MiB",
                                            "again"}));
    }
}

// The time limit stops a script that loops, and one that waits for a silent server, as the
// user's Cancel would; the error says so.
TEST(ParserStageTest, TheTimeLimitStopsTheScript) {
    FaultyPeer server(FaultyPeer::Kind::Silent);
    // The second script swallows every exception it can catch and asks again, so the limit has to
    // end the run in a way that an except block cannot hold up.
    const std::string scripts[] = {
        "begin while True do ; end.",
        "begin while True do try Http.Get('" + server.BaseUrl() + "stall'); except end; end.",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        ParserStage stage;
        stage.readTimeout = 120s;  // only the time limit can end the request
        stage.timeLimit = 300ms;
        auto running = stage.Start(script);
        // The wait lies well above the 300 ms limit and below the 120 s read timeout, so a request
        // that ended only by its own timeout would fail here.
        ASSERT_EQ(running.wait_for(60s), std::future_status::ready);
        const ParserStageResult result = running.get();
        EXPECT_TRUE(result.timedOut);
        EXPECT_FALSE(result.cancelled);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.ResultText,
                  "Could not get a direct link (Error: The parser script stopped at the time "
                  "limit of 300 ms; Code: 0).");
    }
}

// What goes into a form part's header (the field's name, its charset) refuses a line break
// or a NUL as the request's header setters do; the value is the part's body.
TEST(ParserStageTest, FormFieldHeadersRefuseLineBreaks) {
    struct Case {
        const char* arguments;  // of AddFormField, in Pascal
        const char* outcome;
    };
    const Case cases[] = {
        {"'na' + #13#10 + 'Content-Type: text/html', 'v', ''", "EIdException"},
        {"'na' + #10 + 'me', 'v', ''", "EIdException"},
        {"'na' + #13 + 'me', 'v', ''", "EIdException"},
        {"'na' + #0 + 'me', 'v', ''", "EIdException"},
        {"'name', 'v', 'utf-8' + #13#10 + 'X-Injected: 1'", "EIdException"},
        {"'name', 'v', 'utf-8' + #10", "EIdException"},
        {"'name', 'v', #0", "EIdException"},
        {"'name', 'line one' + #13#10 + 'line two', 'utf-8'", "added"},
        {"'name', 'v', 'windows-1251'", "added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ParserStage stage;
        // The arguments are pasted in as Pascal source, so #13#10 becomes a line break only when
        // the script is compiled. The first literal ends right after the opening parenthesis of
        // the call and the next one begins with the closing one.
        const ParserStageResult result = stage.Run(std::string(R"pas(
begin
  try
    Post.AddFormField()pas") + c.arguments + R"pas();
    ShowMessage('added');
  except
    on E: Exception do ShowMessage(E.ClassName);
  end;
end.
)pas");
        EXPECT_EQ(result.messages, std::vector<std::string>{c.outcome});
    }
}

TEST(ParserStageTest, ScriptFilesStayInTheUpdatesFolder) {
    ParserStage stage;
    const ParserStageResult result = stage.Run(R"pas(
procedure Save(const Name: string);
begin
  try
    StrPost.SaveToFile(Name);
    ShowMessage('saved ' + Name);
  except
    on E: EFCreateError do ShowMessage('refused');
  end;
end;
var
  back: TStringList;
begin
  StrPost.Add('line one');
  StrPost.Add('строка');
  Save('page.txt');
  Save('../escape.txt');
  Save('sub/page.txt');
  Save('/tmp/abs.txt');
  Save('C:escape.txt');
  Save('..');
  back := TStringList.Create;
  back.LoadFromFile('page.txt');
  ShowMessage(back.Text);
  try back.LoadFromFile('..\page.txt'); except on E: EFOpenError do ShowMessage('no'); end;
end.
)pas");
    // Only the first of the six names is a plain file name; the others climb up, name a subfolder,
    // are absolute or carry a drive. Reading follows the same rule, and a backslash counts as a
    // separator there too. The text read back has CR LF after each line and its Cyrillic
    // unchanged.
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"saved page.txt", "refused", "refused", "refused",
                                        "refused", "refused", "line one\r\nстрока\r\n", "no"}))
        << result.PaxExceptionMsg;
    EXPECT_TRUE(std::filesystem::exists(stage.updatesDir / "page.txt"));
    EXPECT_FALSE(std::filesystem::exists(stage.updatesDir.Path().parent_path() / "escape.txt"));
}

// Whatever someone left at a script file's name: a link is replaced by the script's file
// and never written or read through, a FIFO is never waited on.
TEST(ParserStageTest, ScriptFilesNeverGoThroughALinkNorWaitOnAFifo) {
    namespace fs = std::filesystem;
    ParserStage stage;
    testing::TempDir outsideDir;
    const fs::path outside = outsideDir / "outside.txt";
    testing::WriteBytes(outside, "not the script's\r\n");
    fs::create_symlink(outside, stage.updatesDir / "link.txt");
    // A link to a file that does not exist: writing through it would create nowhere.txt in the
    // other folder, which is checked below.
    fs::create_symlink(outsideDir / "nowhere.txt", stage.updatesDir / "dead.txt");
    const fs::path fifo = stage.updatesDir / "fifo.txt";
    ASSERT_TRUE(testing::MakeFifo(fifo));
    ParserStageResult result;
    // Opening a FIFO normally blocks until the other end is opened, so a run that opened it
    // plainly would hang instead of failing.
    ASSERT_TRUE(testing::FinishesWithoutWaitingOn(fifo, [&] {
        result = stage.Run(R"pas(
procedure Probe(const Name: string);
var
  back: TStringList;
begin
  back := TStringList.Create;
  try back.LoadFromFile(Name); ShowMessage('read ' + back.Text);
  except on E: EFOpenError do ShowMessage('not read'); end;
  StrPost.SaveToFile(Name);
  back.LoadFromFile(Name);
  ShowMessage(back.Text);
end;
begin
  StrPost.Add('the script''s');
  Probe('link.txt');
  Probe('dead.txt');
  Probe('fifo.txt');
end.
)pas");
    }));
    const std::string saved = "the script's\r\n";
    // Each name gives two messages. The first load is refused because the name is a link or a
    // FIFO; after the save it is an ordinary file, and the second load returns the script's own
    // line.
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"not read", saved, "not read", saved, "not read", saved}))
        << result.PaxExceptionMsg;
    EXPECT_EQ(testing::ReadBytes(outside), "not the script's\r\n");
    EXPECT_FALSE(fs::exists(outsideDir / "nowhere.txt"));
    for (const char* name : {"link.txt", "dead.txt", "fifo.txt"}) {
        // symlink_status looks at the name itself. A check that followed links would also accept a
        // link that was left in place and points to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stage.updatesDir / name))) << name;
    }

    // The author's Parser.pas in the same place.
    const fs::path pas = stage.updatesDir / "Parser.pas";
    ASSERT_TRUE(testing::MakeFifo(pas));
    stage.useParserPas = true;
    // The empty script could not produce an error that names Parser.pas, so that name in the text
    // shows the failure came from reading the file.
    ASSERT_TRUE(testing::FinishesWithoutWaitingOn(pas, [&] { result = stage.Run(""); }));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.ResultText.find("Parser.pas"), std::string::npos) << result.ResultText;
}

TEST(ScriptFilePathTest, OnlyPlainNamesInTheFolderAreAllowed) {
    const std::filesystem::path folder = "/updates";
    // Device names are refused in any case and with any extension, judged by the part before the
    // first dot: "aux.tar.gz" falls under this, while "console.txt" and "com10" further down are
    // different words and pass. A dot or space at the end is refused as well.
    for (const char* name :
         {"", ".", "..", "a/b", "a\\b", "C:x", "x:stream", "/abs", "trail.", "trail ", "a*b",
          "tab\tname", "a?b", "CON", "nul.txt", "Com1.log", "lpt9", "conin$", "aux.tar.gz"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ScriptFilePath(folder, name).has_value());
    }
    EXPECT_FALSE(ScriptFilePath(folder, std::string(256, 'n')).has_value());
    // Joining an empty folder with a name would give a path relative to the working directory, so
    // it yields no path at all.
    EXPECT_FALSE(ScriptFilePath("", "page.txt").has_value());
    EXPECT_EQ(ScriptFilePath(folder, "page..txt").value(), folder / "page..txt");
    EXPECT_EQ(ScriptFilePath(folder, "console.txt").value(), folder / "console.txt");
    EXPECT_EQ(ScriptFilePath(folder, "com10").value(), folder / "com10");
    // The name comes in as UTF-8, which is why the expected path is built with u8path.
    EXPECT_EQ(ScriptFilePath(folder, "страница.htm").value(),
              folder / std::filesystem::u8path("страница.htm"));
}

TEST(ParserStageTest, CancelStopsABusyScript) {
    ParserStage stage;
    std::promise<void> looping;
    // Tells the test that the script is really running before it is cancelled. A promise can be
    // set only once, so the script must show exactly one message.
    stage.showMessage = [&looping](const std::string&) { looping.set_value(); };
    auto result = stage.Start("begin ShowMessage('go'); while True do ; end.");
    looping.get_future().wait();
    stage.cancel.Cancel();
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
    const ParserStageResult ended = result.get();
    EXPECT_TRUE(ended.cancelled);
    EXPECT_FALSE(ended.ok);
}

TEST(ParserStageTest, CancelEndsAScriptsRequestAndTheScript) {
    FaultyPeer server(FaultyPeer::Kind::Silent);
    ParserStage stage;
    stage.readTimeout = 120s;  // only the cancel can end the request
    auto result = stage.Start("begin while True do try Http.Get('" + server.BaseUrl() +
                              "stall'); except end; end.");
    // Waits until the request has reached the server, so the cancel lands in the middle of it and
    // not before.
    ASSERT_TRUE(server.WaitForRequests(1));
    stage.cancel.Cancel();
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(result.get().cancelled);
    // The empty except block would send the loop into another request; a count of 1 shows that the
    // script itself stopped too.
    EXPECT_EQ(server.Requests(), 1);
}

TEST(ParserStageTest, RequestsOfTheScriptCarryTheReadTimeout) {
    FaultyPeer server(FaultyPeer::Kind::Silent);
    ParserStage stage;
    // Far below the default time limit, so it is the request that gives up. Unlike the time limit,
    // this reaches the script as an exception that it can catch by class.
    stage.readTimeout = 200ms;
    const ParserStageResult result =
        stage.Run("begin try Http.Get('" + server.BaseUrl() +
                  "stall'); except on E: EIdReadTimeout do ShowMessage(E.ClassName); end; end.");
    EXPECT_EQ(result.messages, std::vector<std::string>{"EIdReadTimeout"});
}

TEST(ParserStageTest, PackagedCodeIsCompiledAgainstTheHostInterface) {
    const ParserCompileResult good = CompileParserScript(
        "begin Http.Request.UserAgent := 'x'; DirectUrl := Http.Get('http://a'); end.");
    EXPECT_TRUE(good.errors.empty());
    const ParserCompileResult bad =
        CompileParserScript("begin\n  DirectUrl := Http.Fetch('http://a');\nend.");
    ASSERT_EQ(bad.errors.size(), 1U);
    EXPECT_EQ(bad.errors[0].line, 2);
}

}  // namespace
}  // namespace corvane
