/*
 * Exercises the HTTP client against local servers, first well-behaved ones and then broken ones.
 * The fixture registers routes that echo what they receive, so tests can compare what was sent as
 * well as what came back. The fault tests use raw sockets to close, reset, stall, trickle or
 * overrun a reply, and check that each ends as the right error kind. Several tests reuse one
 * client after a failure or another kind of request, to show that nothing is carried over.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "support/loopback_http_server.h"
#include "support/raw_socket_server.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using testing::RawConnection;
using testing::RawSocketServer;

// Runs a request that must fail and returns its error.
template <typename Request>
HttpError ExpectFailure(Request&& request) {
    // Only HttpError is caught. An exception of another type leaves the helper and fails the test
    // in the framework.
    try {
        request();
    } catch (const HttpError& error) {
        return error;
    }
    ADD_FAILURE() << "the request succeeded";
    return HttpError(HttpErrorKind::Other, "", "");
}

// Holds one server and one client per test, so settings made on the client do not reach other
// tests.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = server_.Server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            // matches[1] is the run of digits in the path, so "/status/404" answers with 404.
            res.status = std::stoi(req.matches[1]);
            res.set_content("<html>error page</html>", "text/html");
        });
        s.Get("/echo-headers", [](const httplib::Request& req, httplib::Response& res) {
            std::string text;
            for (const char* name :
                 {"User-Agent", "Accept", "Accept-Language", "Referer", "X-Custom", "Cookie"}) {
                // A header that was not sent reads as an empty value, so "Cookie=\n" in the reply
                // means that no cookie went out.
                text += std::string(name) + "=" + req.get_header_value(name) + "\n";
            }
            res.set_content(text, "text/plain");
        });
        s.Get("/redirect",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        s.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
            // A local file on the other side of a redirect, which the client must refuse to open.
            res.set_redirect("file:///etc/passwd");
        });
        s.Get("/redirect-loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/redirect-loop");
        });
        s.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            // Reads the member when a request comes; it is filled further down, before the server
            // starts.
            res.set_content(bigBody_, "application/octet-stream");
        });
        s.Get("/set-cookies", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "first=one; Path=/");
            // The headers are a multimap, so both Set-Cookie lines go out instead of the second
            // replacing the first.
            res.headers.emplace("Set-Cookie", "second=two; Path=/; HttpOnly");
            res.set_content("ok", "text/plain");
        });
        s.Get("/cp1251", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\xCF\xF0\xE8\xE2\xE5\xF2"),
                            "text/html; charset=windows-1251");
        });
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            // 33 is the length of "application/x-www-form-urlencoded". For a multipart type it
            // keeps "multipart/form-data; boundary" (29 characters), the "=" and three characters
            // of the boundary, whose value changes from request to request.
            std::string text = "type=" + req.get_header_value("Content-Type").substr(0, 33) + "\n";
            if (req.is_multipart_form_data()) {
                for (const auto& [name, file] : req.files) {
                    // The part's own content type follows the semicolon and is empty when the part
                    // carried none.
                    text += name + "=" + file.content + ";" + file.content_type + "\n";
                }
            } else {
                text += "body=" + req.body + "\n";
            }
            res.set_content(text, "text/plain");
        });
        s.Post("/echo-bytes", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        s.Get("/head", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Marker", "present");
            // The server answers HEAD from its GET routes with the headers alone, so 1234 is
            // announced without a body following.
            res.set_content(std::string(1234, 'x'), "application/zip");
        });
        // 3145745 bytes; the odd 17 leaves a last piece that does not fill a round buffer size.
        bigBody_.resize(3 * 1024 * 1024 + 17);
        for (std::size_t i = 0; i < bigBody_.size(); ++i) {
            // The cast keeps the low 8 bits. With i * 7 alone the pattern would repeat every 256
            // bytes; i / 251 shifts it, so a lost or swapped block shows. At i = 251 the sum is
            // 1757 + 1 = 1758, which leaves 222.
            bigBody_[i] = static_cast<char>(i * 7 + i / 251);
        }
        // Started last, once the routes and the body they serve are in place.
        server_.Start();
        client_.SetConnectTimeout(5000ms);
        client_.SetReadTimeout(5000ms);
    }

    std::string Url(const std::string& path) const { return server_.BaseUrl() + path; }

    // Declared before client_, so at the end of a test the client is destroyed while the server
    // still exists.
    LoopbackHttpServer server_;
    HttpClient client_;
    std::string bigBody_;
};

TEST_F(HttpClientTest, GetReturnsTheBodyAndKeepsTheReply) {
    EXPECT_EQ(client_.Get(Url("/hello")), "hello world");
    EXPECT_EQ(client_.ResponseCode(), 200);
    // The server sends "Content-Type"; the lookup has to ignore the case of the name.
    EXPECT_EQ(client_.ResponseHeader("content-type").value_or(""), "text/plain");
    EXPECT_EQ(client_.EffectiveUrl(), Url("/hello"));
}

TEST_F(HttpClientTest, ErrorStatusesThrowWithTheirNumberAndAddress) {
    // The 407 here comes from the target itself with no proxy set, and must be reported like any
    // other status.
    for (const int status : {400, 403, 404, 407, 500, 503}) {
        SCOPED_TRACE(status);
        const std::string url = Url("/status/" + std::to_string(status));
        const HttpError error = ExpectFailure([&] { client_.Get(url); });
        EXPECT_EQ(error.Kind(), HttpErrorKind::HttpStatus);
        EXPECT_EQ(error.StatusCode(), status);
        EXPECT_EQ(error.Url(), url);
        const std::string message = error.what();
        EXPECT_NE(message.find(std::to_string(status)), std::string::npos) << message;
        EXPECT_NE(message.find(url), std::string::npos) << message;
    }
}

TEST_F(HttpClientTest, ErrorReplyNeverReachesTheStream) {
    std::ostringstream out;
    // The route sends an HTML page with its 404, so the empty stream shows that the status is
    // judged before body bytes are handed on.
    const HttpError error = ExpectFailure([&] { client_.GetToStream(Url("/status/404"), out); });
    EXPECT_EQ(error.StatusCode(), 404);
    EXPECT_TRUE(out.str().empty());
}

TEST_F(HttpClientTest, RedirectsAreFollowedOverHttpOnly) {
    EXPECT_EQ(client_.Get(Url("/redirect")), "hello world");
    EXPECT_EQ(client_.EffectiveUrl(), Url("/hello"));

    // A redirect must not make the client read local files.
    const HttpError toFile = ExpectFailure([&] { client_.Get(Url("/redirect-to-file")); });
    // The same kind as for a file address given directly: the scheme is refused, not the file
    // found missing.
    EXPECT_EQ(toFile.Kind(), HttpErrorKind::TransportSetup) << toFile.what();

    // The route redirects to itself, so the request ends only because the client limits the number
    // of hops.
    const HttpError loop = ExpectFailure([&] { client_.Get(Url("/redirect-loop")); });
    EXPECT_EQ(loop.Kind(), HttpErrorKind::Other);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesAreFetched) {
    // Nothing needs to listen at these addresses, because the scheme is refused before any
    // connection.
    for (const std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(ExpectFailure([&] { client_.Get(url); }).Kind(), HttpErrorKind::TransportSetup);
    }
}

TEST_F(HttpClientTest, SendsTheConfiguredRequestHeaders) {
    client_.SetUserAgent(
        "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:19.0) Gecko/20100101 Firefox/19.0");
    client_.SetAccept("text/html,*/*;q=0.8");
    client_.SetAcceptLanguage("ru-RU,ru;q=0.8");
    client_.SetReferer("http://example.invalid/page");
    client_.SetCustomHeader("X-Custom", "first");
    client_.SetCustomHeader("x-custom", "second");  // replaces, whatever the case
    const std::string echoed = client_.Get(Url("/echo-headers"));
    EXPECT_NE(echoed.find("User-Agent=Mozilla/5.0 (Windows NT 6.1; WOW64; rv:19.0) Gecko/20100101 "
                          "Firefox/19.0\n"),
              std::string::npos)
        << echoed;
    EXPECT_NE(echoed.find("Accept=text/html,*/*;q=0.8\n"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("Accept-Language=ru-RU,ru;q=0.8\n"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("Referer=http://example.invalid/page\n"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("X-Custom=second\n"), std::string::npos) << echoed;

    client_.RemoveCustomHeader("X-CUSTOM");
    // An empty referer means that the header is left out, as the empty echo below shows.
    client_.SetReferer("");
    const std::string plain = client_.Get(Url("/echo-headers"));
    EXPECT_NE(plain.find("X-Custom=\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Referer=\n"), std::string::npos) << plain;
}

TEST_F(HttpClientTest, CookiesAreStoredSentAndIndexed) {
    client_.SetCookiesEnabled(true);
    EXPECT_FALSE(client_.GetCookie(0).has_value());
    client_.Get(Url("/set-cookies"));
    ASSERT_EQ(client_.CookieCount(), 2u);
    // Collected in a set, so the test does not depend on the order in which the cookies are
    // stored.
    std::set<std::string> names;
    for (int i = 0; i < 2; ++i) {
        const auto cookie = client_.GetCookie(i);
        ASSERT_TRUE(cookie.has_value());
        names.insert(cookie->name + "=" + cookie->value);
        // This holds for the HttpOnly cookie too, although libcurl's cookie list puts "#HttpOnly_"
        // before the domain of such a cookie.
        EXPECT_EQ(cookie->domain, "127.0.0.1");
        EXPECT_EQ(cookie->path, "/");
        EXPECT_EQ(cookie->httpOnly, cookie->name == "second");
    }
    EXPECT_EQ(names, (std::set<std::string>{"first=one", "second=two"}));
    // Valid indexes run from 0 to CookieCount() - 1; one below and one above give an empty
    // optional, not an error.
    EXPECT_FALSE(client_.GetCookie(-1).has_value());
    EXPECT_FALSE(client_.GetCookie(2).has_value());

    const std::string echoed = client_.Get(Url("/echo-headers"));
    EXPECT_NE(echoed.find("first=one"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("second=two"), std::string::npos) << echoed;

    // Off: the store is gone and nothing is sent.
    client_.SetCookiesEnabled(false);
    EXPECT_EQ(client_.CookieCount(), 0u);
    EXPECT_NE(client_.Get(Url("/echo-headers")).find("Cookie=\n"), std::string::npos);
}

TEST_F(HttpClientTest, CookiesOffByDefaultStoreNothing) {
    client_.Get(Url("/set-cookies"));
    EXPECT_EQ(client_.CookieCount(), 0u);
    // Asks the server as well as the store: an empty count alone would not show that nothing was
    // sent.
    EXPECT_NE(client_.Get(Url("/echo-headers")).find("Cookie=\n"), std::string::npos);
}

TEST_F(HttpClientTest, PostsMultipartForms) {
    HttpMultipartForm form;
    form.AddFormField("login", "user", "");
    form.AddFormField("name", "\xD0\x9F\xD1\x80\xD0\xB8", "windows-1251");  // "Пр" in UTF-8
    const std::string reply = client_.Post(Url("/form"), form);
    EXPECT_NE(reply.find("type=multipart/form-data; boundary"), std::string::npos) << reply;
    // With an empty charset the part has no content type, so nothing stands between the semicolon
    // and the line end.
    EXPECT_NE(reply.find("login=user;\n"), std::string::npos) << reply;
    // The text is converted to the charset named: six bytes of UTF-8 go in and three bytes arrive,
    // with the charset stated in the part's type.
    EXPECT_NE(reply.find("name=\xCF\xF0\xE8;text/plain; charset=windows-1251\n"), std::string::npos)
        << reply;

    form.Clear();
    EXPECT_TRUE(form.Fields().empty());
}

TEST_F(HttpClientTest, PostsUrlEncodedForms) {
    const std::string reply =
        client_.Post(Url("/form"), std::vector<std::string>{"a=1", "text=x y&z", "flag"});
    EXPECT_NE(reply.find("type=application/x-www-form-urlencoded"), std::string::npos) << reply;
    // Only the value is escaped: the space becomes "+" and "&" becomes "%26", while the first "="
    // stays. An entry without "=" goes out as the bare name.
    EXPECT_NE(reply.find("body=a=1&text=x+y%26z&flag\n"), std::string::npos) << reply;
}

TEST_F(HttpClientTest, UrlEncodedFormsCarryTheContentTypeSet) {
    client_.SetContentType("text/x-form; charset=UTF-8");
    const std::string reply = client_.Post(Url("/form"), std::vector<std::string>{"a=1"});
    // This type has 26 characters, so the route's cut at 33 leaves it whole.
    EXPECT_NE(reply.find("type=text/x-form; charset=UTF-8\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("body=a=1\n"), std::string::npos) << reply;
    // A multipart form keeps its own type with the boundary.
    HttpMultipartForm form;
    form.AddFormField("b", "2", "");
    // The type set above is still in force here, but without the boundary the server could not
    // split the parts.
    EXPECT_NE(client_.Post(Url("/form"), form).find("type=multipart/form-data; boundary"),
              std::string::npos);
}

TEST_F(HttpClientTest, RedirectNotFollowedIsTheReplyWithItsLocation) {
    client_.SetFollowRedirects(false);
    // With following switched off a 302 is a normal reply, not an error status, so Get returns its
    // empty body.
    EXPECT_EQ(client_.Get(Url("/redirect")), "");
    EXPECT_EQ(client_.ResponseCode(), 302);
    EXPECT_EQ(client_.ResponseHeader("Location").value_or(""), "/hello");
}

TEST_F(HttpClientTest, RequestKindsDoNotLeakIntoEachOther) {
    // A HEAD, a POST and a GET in a row on one client: each goes out as what it is.
    client_.Head(Url("/head"));
    EXPECT_EQ(client_.ResponseCode(), 200);
    EXPECT_EQ(client_.ResponseHeader("X-Marker").value_or(""), "present");
    // The length describes a body that HEAD does not deliver. A client that waited for those 1234
    // bytes would run into the read time-out.
    EXPECT_EQ(client_.ResponseHeader("Content-Length").value_or(""), "1234");

    const std::string large(6000,
                            'p');  // above the size where a client might wait for 100 Continue
    // Nothing in the value needs escaping, so the 6002 bytes sent come back unchanged.
    EXPECT_EQ(client_.Post(Url("/echo-bytes"), std::vector<std::string>{"k=" + large}),
              "k=" + large);
    EXPECT_EQ(client_.Get(Url("/hello")), "hello world");
    // HEAD once more, now after a POST and a GET, with a GET behind it: both directions of the
    // switch are covered.
    client_.Head(Url("/head"));
    EXPECT_EQ(client_.ResponseHeader("X-Marker").value_or(""), "present");
    EXPECT_EQ(client_.Get(Url("/hello")), "hello world");
}

TEST_F(HttpClientTest, StreamsIntoAStreamWithProgressEvents) {
    // One callback as recorded: 'b' for begin with the announced size, 'w' for work with the bytes
    // so far, 'e' for end with 0.
    struct Event {
        char what;
        HttpWorkMode mode;
        std::int64_t count;
    };
    std::vector<Event> events;
    // The handlers keep references to the local `events`, while client_ outlives this function;
    // they are cleared at the end of the test.
    client_.SetWorkHandlers({
        [&](HttpWorkMode mode, std::int64_t max) {
            events.push_back({'b', mode, max});
        },
        [&](HttpWorkMode mode, std::int64_t count) {
            events.push_back({'w', mode, count});
        },
        [&](HttpWorkMode mode) {
            events.push_back({'e', mode, 0});
        },
    });
    std::ostringstream out;
    client_.GetToStream(Url("/big"), out);
    // Compared inside EXPECT_TRUE, so that a mismatch does not print two bodies of 3 MB.
    EXPECT_TRUE(out.str() == bigBody_);

    const auto size = static_cast<std::int64_t>(bigBody_.size());
    // An ASSERT, because front() and back() below are undefined on an empty vector.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().what, 'b');
    EXPECT_EQ(events.front().count, size);
    EXPECT_EQ(events.back().what, 'e');
    std::int64_t last = 0;
    // Visits everything between the first and the last event. Each count must be greater than the
    // one before, so the numbers are running totals, not piece sizes, and none is reported twice.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].what, 'w');
        EXPECT_EQ(events[i].mode, HttpWorkMode::Read);
        EXPECT_GT(events[i].count, last);
        last = events[i].count;
    }
    EXPECT_EQ(last, size);

    // A redirect hop is no transfer of its own; an error reply is no transfer at all.
    events.clear();
    // Two replies arrive, the redirect and the page, but one begin event is expected.
    client_.Get(Url("/redirect"));
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const Event& e) { return e.what == 'b'; }),
        1);
    events.clear();
    EXPECT_THROW(client_.Get(Url("/status/404")), HttpError);
    EXPECT_TRUE(events.empty());

    client_.ClearWorkHandlers();
    events.clear();
    client_.Get(Url("/hello"));
    EXPECT_TRUE(events.empty());
}

TEST_F(HttpClientTest, UploadsReportWritingWork) {
    std::vector<std::pair<char, HttpWorkMode>> events;
    client_.SetWorkHandlers({
        [&](HttpWorkMode mode, std::int64_t) { events.emplace_back('b', mode); },
        [&](HttpWorkMode mode, std::int64_t) { events.emplace_back('w', mode); },
        [&](HttpWorkMode mode) { events.emplace_back('e', mode); },
    });
    // 6002 bytes go up and the same bytes come back, so one request has a writing phase and a
    // reading phase, each with one begin and one end.
    client_.Post(Url("/echo-bytes"), std::vector<std::string>{"k=" + std::string(6000, 'u')});
    const auto count = [&](char what, HttpWorkMode mode) {
        return std::count(events.begin(), events.end(), std::make_pair(what, mode));
    };
    EXPECT_EQ(count('b', HttpWorkMode::Write), 1);
    EXPECT_EQ(count('e', HttpWorkMode::Write), 1);
    EXPECT_EQ(count('b', HttpWorkMode::Read), 1);
    EXPECT_EQ(count('e', HttpWorkMode::Read), 1);
}

TEST_F(HttpClientTest, StreamThatCannotBeWrittenFailsTheRequest) {
    std::ostringstream out;
    // With badbit set every write to the stream fails, and the client has to notice this instead
    // of reporting success.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(ExpectFailure([&] { client_.GetToStream(Url("/big"), out); }).Kind(),
              HttpErrorKind::Other);
    // The same client then works with a good stream, so the failed transfer left nothing behind.
    std::ostringstream good;
    client_.GetToStream(Url("/hello"), good);
    EXPECT_EQ(good.str(), "hello world");
}

TEST_F(HttpClientTest, ExceptionOfAProgressHandlerEndsTheRequest) {
    // Begin and end are null, so a handler may be missing. The exception has to reach the caller
    // of Get although libcurl, which is C, runs in between.
    client_.SetWorkHandlers(
        {nullptr, [](HttpWorkMode, std::int64_t) -> void { throw std::runtime_error("stop here"); },
         nullptr});
    EXPECT_THROW(client_.Get(Url("/big")), std::runtime_error);
    client_.ClearWorkHandlers();
    EXPECT_EQ(client_.Get(Url("/hello")), "hello world");
}

TEST_F(HttpClientTest, MemoryCapRefusesALongerBody) {
    // The cap is 1048576 bytes against a body of 3145745.
    const HttpError error = ExpectFailure([&] { client_.Get(Url("/big"), 1024 * 1024); });
    EXPECT_EQ(error.Kind(), HttpErrorKind::SizeCapExceeded);
    // A cap equal to the length passes: the limit is the largest size allowed, not the first one
    // refused.
    EXPECT_EQ(client_.Get(Url("/big"), bigBody_.size()).size(), bigBody_.size());

    client_.SetMemoryCap(10);
    // "hello world" has 11 bytes. The 11 given here overrides the client's cap of 10 for this
    // call, and without it the same page is refused.
    EXPECT_EQ(client_.Get(Url("/hello"), 11), "hello world");
    EXPECT_EQ(ExpectFailure([&] { client_.Get(Url("/hello")); }).Kind(),
              HttpErrorKind::SizeCapExceeded);
}

TEST_F(HttpClientTest, GetTextDecodesByTheReplyCharset) {
    // The six bytes of the windows-1251 reply become twelve in UTF-8, two for each letter.
    EXPECT_EQ(client_.GetText(Url("/cp1251")), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(client_.GetText(Url("/hello")), "hello world");
}

// --- failures that need a server misbehaving on purpose ---

TEST(HttpClientFaultTest, EndlessBodyStopsAtTheSizeCap) {
    RawSocketServer server([](RawConnection& c) {
        c.ReadRequestHead();
        // No length is announced, so the client can find the excess only by counting what arrives.
        c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const std::string chunk(64 * 1024, 'z');
        // Send fails once the client has closed the connection, which is what ends this loop and
        // lets the server finish.
        while (c.Send(chunk)) {
        }
    });
    HttpClient client;
    const HttpError error =
        ExpectFailure([&] { client.Get(server.BaseUrl() + "/endless", 4 << 20); });
    EXPECT_EQ(error.Kind(), HttpErrorKind::SizeCapExceeded);
    // 4 << 20 is 4194304, and the message must name the cap that was hit.
    EXPECT_NE(std::string(error.what()).find("4194304"), std::string::npos) << error.what();
}

TEST(HttpClientFaultTest, AnnouncedLengthAboveTheCapFailsAtOnce) {
    RawSocketServer server([](RawConnection& c) {
        c.ReadRequestHead();
        // The length does not fit into 32 bits. No body follows, so the error must come from the
        // header alone.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n");
        c.WaitUntilPeerCloses();
    });
    HttpClient client;
    EXPECT_EQ(ExpectFailure([&] { client.Get(server.BaseUrl() + "/", 1000); }).Kind(),
              HttpErrorKind::SizeCapExceeded);
}

// One misbehaviour of the server and the error it must turn into. socketCode is 0 for the kinds
// that carry no system error number.
struct FaultCase {
    const char* name;
    std::function<void(RawConnection&)> behaviour;
    HttpErrorKind kind;
    int socketCode;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpClientFaultTableTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HttpClientFaultTableTest, MapsTheFaultToItsKind) {
    const FaultCase& fault = GetParam();
    RawSocketServer server(fault.behaviour);
    HttpClient client;
    client.SetConnectTimeout(5000ms);
    // Short, because the silent cases have to wait for it in full.
    client.SetReadTimeout(300ms);
    const std::string url = server.BaseUrl() + "/package.zip";
    const HttpError error = ExpectFailure([&] { client.Get(url); });
    EXPECT_EQ(error.Kind(), fault.kind) << error.what();
    EXPECT_EQ(error.SocketCode(), fault.socketCode) << error.what();
    EXPECT_NE(std::string(error.what()).find(url), std::string::npos) << error.what();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HttpClientFaultTableTest,
    ::testing::Values(FaultCase{"CloseWithoutReply",
                                [](RawConnection& c) {
                                    c.ReadRequestHead();
                                    // An orderly close before any reply byte, which is told apart
                                    // from the reset further down.
                                    c.Close();
                                },
                                HttpErrorKind::ConnectionClosed, 0},
                      FaultCase{"CloseInsideTheBody",
                                [](RawConnection& c) {
                                    c.ReadRequestHead();
                                    // Five of the 1000 bytes announced arrive, so the close must
                                    // not pass for the end of the body.
                                    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nshort");
                                    c.Close();
                                },
                                HttpErrorKind::ConnectionClosed, 0},
                      FaultCase{"ReplyThatIsNoHttp",
                                [](RawConnection& c) {
                                    c.ReadRequestHead();
                                    // The server closes here too, but a reply has come, so the
                                    // kind is not ConnectionClosed.
                                    c.Send("garbage instead of a status line\r\n\r\n");
                                    c.Close();
                                },
                                HttpErrorKind::Other, 0},
                      FaultCase{"EndlessErrorPage",
                                [](RawConnection& c) {
                                    c.ReadRequestHead();
                                    c.Send("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n");
                                    const std::string chunk(64 * 1024, 'e');
                                    // The page has no end. The request must finish with the status
                                    // from the header instead of reading on to a cap or a
                                    // time-out.
                                    while (c.Send(chunk)) {
                                    }
                                },
                                HttpErrorKind::HttpStatus, 0},
                      FaultCase{"Reset",
                                [](RawConnection& c) {
                                    c.ReadRequestHead();
                                    // Ends the connection with a reset rather than a normal close,
                                    // so the system reports ECONNRESET.
                                    c.Reset();
                                },
                                HttpErrorKind::SocketError, ECONNRESET},
                      FaultCase{"SilentAfterTheRequest",
                                [](RawConnection& c) {
                                    c.ReadRequestHead();
                                    // Keeps the socket open without sending, so the client sees
                                    // silence and not a close.
                                    c.WaitUntilPeerCloses();
                                },
                                HttpErrorKind::ReadTimeout, 0},
                      FaultCase{"StallInsideTheBody",
                                [](RawConnection& c) {
                                    c.ReadRequestHead();
                                    // Seven of 1000 bytes and then silence: the read time-out has
                                    // to work after the body has begun, too.
                                    c.Send(
                                        "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
                                    c.WaitUntilPeerCloses();
                                },
                                HttpErrorKind::ReadTimeout, 0}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

TEST(HttpClientFaultTest, RefusedConnectionIsASocketErrorWithItsCode) {
    HttpClient client;
    const std::string url =
        "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/x";
    const HttpError error = ExpectFailure([&] { client.Get(url); });
    EXPECT_EQ(error.Kind(), HttpErrorKind::SocketError) << error.what();
    // The number is the system's own, so callers can tell a refusal from a reset within the same
    // kind.
    EXPECT_EQ(error.SocketCode(), ECONNREFUSED);
}

TEST(HttpClientFaultTest, HandshakeThatNeverCompletesIsAConnectTimeout) {
    testing::FullBacklogListener listener;
    HttpClient client;
    // Both time-outs are 300 ms, so the duration says nothing; the kind must tell that the
    // connection was never made.
    client.SetConnectTimeout(300ms);
    client.SetReadTimeout(300ms);
    const HttpError error = ExpectFailure([&] { client.Get(listener.BaseUrl() + "/x"); });
    EXPECT_EQ(error.Kind(), HttpErrorKind::ConnectTimeout) << error.what();
}

TEST(HttpClientFaultTest, SlowButSteadyDataIsNoReadTimeout) {
    // Data every 50 ms for well over the read time-out: the time-out counts silence only.
    RawSocketServer server([](RawConnection& c) {
        c.ReadRequestHead();
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\n");
        // 30 bytes at 50 ms each take about 1.5 s, three times the read time-out of 500 ms set
        // below.
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_for(50ms);
            if (!c.Send("x")) {
                return;
            }
        }
        c.WaitUntilPeerCloses();
    });
    HttpClient client;
    client.SetReadTimeout(500ms);
    EXPECT_EQ(client.Get(server.BaseUrl() + "/slow"), std::string(30, 'x'));
}

// Never silent for the read time-out, yet far too slow: the low-speed limit ends it, as the
// read time-out would. The headers count as much as the body.
TEST(HttpClientFaultTest, TrickleBelowTheLowSpeedLimitIsAReadTimeout) {
    const struct {
        const char* name;
        std::string head;
        // Both drops are 10 bytes long. One every 50 ms makes about 200 bytes a second, far under
        // the 1024 required, while the gaps stay well below the read time-out.
        std::string drop;
    } trickles[] = {
        {"body", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", std::string(10, 'x')},
        {"headers", "HTTP/1.1 200 OK\r\n", "X-Pad: 1\r\n"},
    };
    for (const auto& trickle : trickles) {
        SCOPED_TRACE(trickle.name);
        RawSocketServer server([&](RawConnection& c) {
            c.ReadRequestHead();
            if (!c.Send(trickle.head)) {
                return;
            }
            // 200 drops last about 10 s, which bounds the run should the limit not work.
            for (int i = 0; i < 200; ++i) {
                std::this_thread::sleep_for(50ms);
                if (!c.Send(trickle.drop)) {
                    return;
                }
            }
        });
        HttpClient client;
        client.SetReadTimeout(500ms);
        // Less than 1024 bytes a second, kept up for 1000 ms, ends the request.
        client.SetLowSpeedLimit(1024, 1000ms);
        const HttpError error = ExpectFailure([&] { client.Get(server.BaseUrl() + "/trickle"); });
        EXPECT_EQ(error.Kind(), HttpErrorKind::ReadTimeout) << error.what();
        // The kind is shared with plain silence; the limit in the message shows which of the two
        // rules ended the request.
        EXPECT_NE(std::string(error.what()).find("1024"), std::string::npos) << error.what();
    }
}

TEST(HttpClientFaultTest, SlowDataAboveTheLowSpeedLimitArrivesWhole) {
    // About 4 KiB a second for two seconds, against 1 KiB a second.
    RawSocketServer server([](RawConnection& c) {
        c.ReadRequestHead();
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 8000\r\n\r\n");
        // 20 pieces of 400 bytes make up the 8000 announced. One every 100 ms is about 4000 bytes
        // a second, so the limit must leave the transfer alone.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(100ms);
            if (!c.Send(std::string(400, 'y'))) {
                return;
            }
        }
        c.WaitUntilPeerCloses();
    });
    HttpClient client;
    client.SetReadTimeout(5000ms);
    client.SetLowSpeedLimit(1024, 1000ms);
    EXPECT_EQ(client.Get(server.BaseUrl() + "/steady"), std::string(8000, 'y'));
}

}  // namespace
}  // namespace corvane
