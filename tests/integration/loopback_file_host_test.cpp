// The file host that the download tests and the sample parser scripts walk: its cookie,
// its hidden token and its redirect must hold, or a parser that skips a step would pass.
#include "support/loopback_file_host.h"

#include <gtest/gtest.h>

#include "net/http_client.h"
#include "support/file_host_walk.h"

namespace corvane {
namespace {

using testing::FileFault;
using testing::HostedFile;
using testing::LoopbackFileHost;

HttpClient& Browser(HttpClient& client) {
    client.SetCookiesEnabled(true);
    client.SetFollowRedirects(true);
    return client;
}

int StatusOf(HttpClient& client, const std::string& url) {
    try {
        client.Get(url);
        return client.ResponseCode();
    } catch (const HttpError& error) {
        return error.StatusCode();
    }
}

TEST(LoopbackFileHostTest, TheWalkEndsAtTheFileThroughTheRedirectWithTheSessionCookie) {
    LoopbackFileHost host(HostedFile::Pattern(100000, 7));
    HttpClient client;
    const std::string direct = testing::WalkToDirectUrl(Browser(client), host.LandingUrl());
    EXPECT_TRUE(direct.starts_with(host.BaseUrl() + "/d/")) << direct;

    EXPECT_EQ(client.Get(direct), host.File().Bytes());
    EXPECT_TRUE(client.EffectiveUrl().starts_with(host.BaseUrl() + "/s/"));
    const auto fileRequests = host.RequestsTo("/s/");
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_NE(fileRequests[0].cookie.find("lsid="), std::string::npos);
    // The same walk with a fresh session gives another link; the old one stays usable.
    HttpClient other;
    EXPECT_NE(testing::WalkToDirectUrl(Browser(other), host.LandingUrl()), direct);
}

TEST(LoopbackFileHostTest, AnEndlessBodyGoesOnPastTheFile) {
    LoopbackFileHost host(HostedFile::Pattern(1000, 3));
    host.SetFault(FileFault::Endless);
    HttpClient client;
    try {
        client.Get(host.OpenFileUrl(), 100000);
        ADD_FAILURE() << "the body ended";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.Kind(), HttpErrorKind::SizeCapExceeded) << error.what();
    }
}

TEST(LoopbackFileHostTest, EachMissingStepIsRefused) {
    LoopbackFileHost host(HostedFile::Pattern(1000));
    HttpClient walker;
    const std::string direct = testing::WalkToDirectUrl(Browser(walker), host.LandingUrl());
    const std::string ticketUrl = host.LandingUrl() + "/ticket";

    // Without the session cookie: neither the file nor the form post.
    HttpClient stranger;
    stranger.SetFollowRedirects(true);
    EXPECT_EQ(StatusOf(stranger, direct), 403);
    try {
        stranger.Post(ticketUrl, std::vector<std::string>{"op=download2", "token=x"});
        ADD_FAILURE() << "a post without the session was taken";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.StatusCode(), 403);
    }

    // With the cookie but a token that is not the form's.
    HttpClient guesser;
    Browser(guesser).Get(host.LandingUrl() + "/free");
    try {
        guesser.Post(ticketUrl, std::vector<std::string>{"op=download2", "token=guess"});
        ADD_FAILURE() << "a wrong token was taken";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.StatusCode(), 403);
    }

    // The host that refuses its own cookie, and the file that is gone.
    host.SetFault(FileFault::WrongCookie);
    EXPECT_EQ(StatusOf(walker, direct), 403);
    host.SetFault(FileFault::NotFound);
    EXPECT_EQ(StatusOf(walker, direct), 404);
    host.SetFault(FileFault::None);
    EXPECT_EQ(StatusOf(walker, direct), 200);
}

}  // namespace
}  // namespace corvane
