#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "model/cancel_token.h"
#include "net/active_http_client.h"
#include "net/http_client.h"
#include "support/loopback_http_server.h"
#include "support/raw_socket_server.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::RawConnection;
using testing::RawSocketServer;

// A server that answers "/ok" and keeps every other request waiting without a reply.
class StallingServer {
  public:
    StallingServer()
        : server_([this](RawConnection& c) {
              // Keep-alive: the client may send its next request on the same connection.
              for (std::string head = c.ReadRequestHead(); !head.empty();
                   head = c.ReadRequestHead()) {
                  if (!head.starts_with("GET /ok ")) {
                      server_.NoteRequest();
                      c.WaitUntilPeerCloses();
                      return;
                  }
                  c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
              }
          }) {}

    std::string Url(const std::string& path) const { return server_.BaseUrl() + path; }
    bool WaitForStalled(int count, std::chrono::milliseconds timeout = 30s) {
        return server_.WaitForRequests(count, timeout);
    }

  private:
    RawSocketServer server_;
};

// Starts a stalled GET on another thread and returns how it ended.
std::future<HttpErrorKind> StartStalledGet(HttpClient& client, const std::string& url) {
    return std::async(std::launch::async, [&client, url] {
        try {
            client.Get(url);
        } catch (const HttpError& error) {
            return error.Kind();
        }
        return HttpErrorKind::Other;
    });
}

TEST(HttpClientCancelTest, DisconnectFromAnotherThreadEndsTheRequestAsCancelled) {
    StallingServer server;
    HttpClient client;
    // Far beyond the test's waits: only the disconnect ends the request, yet a broken
    // disconnect cannot hang the run.
    client.SetReadTimeout(60s);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        auto result = StartStalledGet(client, server.Url("/stall"));
        ASSERT_TRUE(server.WaitForStalled(round));
        client.Disconnect();
        ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
        EXPECT_EQ(result.get(), HttpErrorKind::Cancelled);
        // Nothing of the cancel is left behind for the next request.
        EXPECT_EQ(client.Get(server.Url("/ok")), "ok");
    }
}

TEST(HttpClientCancelTest, ARequestAfterItsWorkersCancelEndsWithoutReachingTheServer) {
    // The cancel came while no request ran, so its disconnect reached nothing: the token
    // itself must stop the next request.
    StallingServer server;
    HttpClient client;
    client.SetReadTimeout(60s);
    const auto cancel = std::make_shared<CancelToken>();
    client.SetCancelToken(cancel);
    EXPECT_EQ(client.Get(server.Url("/ok")), "ok");
    cancel->Cancel();
    try {
        client.Get(server.Url("/stall"));
        ADD_FAILURE() << "the request ran";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.Kind(), HttpErrorKind::Cancelled);
    }
    EXPECT_FALSE(server.WaitForStalled(1, 200ms));
    // Without the token the client is as before.
    client.SetCancelToken(nullptr);
    EXPECT_EQ(client.Get(server.Url("/ok")), "ok");
}

TEST(HttpClientCancelTest, DisconnectWhileIdleClosesTheConnectionAndNothingElse) {
    // Counts the connections the client has closed.
    RawSocketServer server([&server](RawConnection& c) {
        while (!c.ReadRequestHead().empty()) {
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        }
        server.NoteRequest();
    });
    HttpClient client;
    client.Disconnect();
    EXPECT_EQ(client.Get(server.BaseUrl() + "/"), "ok");
    std::thread([&] { client.Disconnect(); }).join();
    EXPECT_TRUE(server.WaitForRequests(1, 30s));
    client.Disconnect();
    EXPECT_EQ(client.Get(server.BaseUrl() + "/"), "ok");
    EXPECT_EQ(client.Get(server.BaseUrl() + "/"), "ok");
    client.Disconnect();
    EXPECT_TRUE(server.WaitForRequests(2, 30s));
}

TEST(HttpClientCancelTest, ActiveClientGuardReachesTheRunningRequest) {
    StallingServer server;
    ActiveHttpClient active;
    EXPECT_FALSE(active.Disconnect());

    auto client = std::make_shared<HttpClient>();
    client->SetReadTimeout(60s);
    std::future<HttpErrorKind> result;
    {
        ActiveHttpClientScope scope(active, client);
        EXPECT_EQ(active.Get(), client);
        result = StartStalledGet(*client, server.Url("/stall"));
        ASSERT_TRUE(server.WaitForStalled(1));
        EXPECT_TRUE(active.Disconnect());
        ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
    }
    EXPECT_EQ(result.get(), HttpErrorKind::Cancelled);
    EXPECT_EQ(active.Get(), nullptr);
    EXPECT_FALSE(active.Disconnect());
}

// Answers every request with "ok" and counts the requests that reached it.
class CountingServer {
  public:
    CountingServer()
        : server_([this](RawConnection& c) {
              while (!c.ReadRequestHead().empty()) {
                  server_.NoteRequest();
                  c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
              }
          }) {}

    std::string Url() const { return server_.BaseUrl() + "/"; }
    int Requests() const { return server_.Requests(); }

  private:
    RawSocketServer server_;
};

// Every kind of request asks the token before it starts: once it is cancelled (here between
// two requests, with no transfer running that a stop could reach) nothing more goes out.
TEST(HttpClientCancelTest, ACancelledTokenStopsEveryLaterRequestBeforeItStarts) {
    using Request = std::function<void(HttpClient&, const std::string&)>;
    const std::vector<std::pair<const char*, Request>> requests = {
        {"Get", [](HttpClient& c, const std::string& url) { c.Get(url); }},
        {"GetText", [](HttpClient& c, const std::string& url) { c.GetText(url); }},
        {"GetToStream",
         [](HttpClient& c, const std::string& url) {
             std::ostringstream out;
             c.GetToStream(url, out);
         }},
        {"Post", [](HttpClient& c,
                    const std::string& url) { c.Post(url, std::vector<std::string>{"a=b"}); }},
        {"Head", [](HttpClient& c, const std::string& url) { c.Head(url); }},
    };
    for (const auto& [name, request] : requests) {
        SCOPED_TRACE(name);
        CountingServer server;
        auto token = std::make_shared<CancelToken>();
        HttpClient client;
        client.SetCancelToken(token);
        EXPECT_EQ(client.Get(server.Url()), "ok");
        token->Cancel();
        try {
            request(client, server.Url());
            ADD_FAILURE() << "the request went out";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.Kind(), HttpErrorKind::Cancelled) << error.what();
        }
        // A second request stays cancelled too: the token is not used up by the first.
        EXPECT_THROW(client.Get(server.Url()), HttpError);
        EXPECT_EQ(server.Requests(), 1);
    }
}

TEST(HttpClientCancelTest, TheTokenEndsAStalledRequestAndADisconnectAloneIsNotKept) {
    StallingServer server;
    auto token = std::make_shared<CancelToken>();
    HttpClient client;
    client.SetCancelToken(token);
    client.SetReadTimeout(60s);
    // A disconnect between requests only closes the connection: the next request runs.
    client.Disconnect();
    EXPECT_EQ(client.Get(server.Url("/ok")), "ok");

    auto result = StartStalledGet(client, server.Url("/stall"));
    ASSERT_TRUE(server.WaitForStalled(1));
    token->Cancel();
    ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(result.get(), HttpErrorKind::Cancelled);
}

TEST(HttpClientCancelTest, DisconnectsRacingWithTheWorkerNeverMeetAReleasedClient) {
    // The worker creates, uses and releases clients while another thread keeps
    // disconnecting whatever is active. Run under the sanitizers this shows any overlap.
    StallingServer server;
    ActiveHttpClient active;
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done) {
            active.Disconnect();
            std::this_thread::yield();
        }
    });
    int completed = 0;
    for (int i = 0; i < 50; ++i) {
        auto client = std::make_shared<HttpClient>();
        ActiveHttpClientScope scope(active, client);
        try {
            client->Get(server.Url("/ok"));
            ++completed;
        } catch (const HttpError& error) {
            EXPECT_EQ(error.Kind(), HttpErrorKind::Cancelled) << error.what();
        }
        client.reset();
    }
    done = true;
    canceller.join();
    SUCCEED() << completed << " of 50 requests completed";
}

}  // namespace
}  // namespace corvane
