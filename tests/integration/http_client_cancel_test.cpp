#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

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
    CancelToken cancel;
    client.SetCancelToken(&cancel);
    EXPECT_EQ(client.Get(server.Url("/ok")), "ok");
    cancel.Cancel();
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
