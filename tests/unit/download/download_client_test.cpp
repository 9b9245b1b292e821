/*
 * Checks how ClientProxy turns the user's settings into an optional proxy configuration, and which
 * user agent DownloadUserAgent picks for a link. The proxy cases form a table that covers both the
 * returned value and the change made to the settings.
 */
#include "download/download_client.h"

#include <gtest/gtest.h>

#include "download/client_proxy.h"

namespace corvane {
namespace {

TEST(ClientProxyTest, TheSettingsBecomeTheClientsProxy) {
    struct Case {
        const char* name;
        ProxySettings settings;
        std::optional<HttpProxyConfig> proxy;
        // ClientProxy writes a replaced port back into the settings: 0 and -5 both become 80,
        // while 3128 stays. Without a proxy even 0 is left alone.
        std::int32_t portAfter;
    };
    const std::vector<Case> cases = {
        {"switched off", {false, "10.0.0.1", 3128, "u", "p"}, std::nullopt, 3128},
        {"no address", {true, "", 0, "u", "p"}, std::nullopt, 0},
        {"login and password",
         {true, "proxy.lan", 3128, "u", "p"},
         {{"proxy.lan", 3128, "u", "p"}},
         3128},
        {"port 0 is 80, also in the settings",
         {true, "proxy.lan", 0, "", ""},
         {{"proxy.lan", 80, "", ""}},
         80},
        {"a login without a password sends none",
         {true, "proxy.lan", -5, "u", ""},
         {{"proxy.lan", 80, "", ""}},
         80},
        {"a password without a login sends none",
         {true, "proxy.lan", 8080, "", "p"},
         {{"proxy.lan", 8080, "", ""}},
         8080},
    };
    // A copy for each round, since ClientProxy changes the settings it is given and the table is
    // const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<HttpProxyConfig> proxy = ClientProxy(c.settings);
        // Must stop the test on a mismatch, because the checks below dereference c.proxy whenever
        // proxy is set.
        ASSERT_EQ(proxy.has_value(), c.proxy.has_value());
        if (proxy) {
            EXPECT_EQ(proxy->host, c.proxy->host);
            EXPECT_EQ(proxy->port, c.proxy->port);
            EXPECT_EQ(proxy->login, c.proxy->login);
            EXPECT_EQ(proxy->password, c.proxy->password);
        }
        EXPECT_EQ(c.settings.ProxyPort, c.portAfter);
    }
}

TEST(DownloadUserAgentTest, TheLinksOwnOrTheDefault) {
    // An empty agent in the link selects the default text.
    EXPECT_EQ(DownloadUserAgent(TLink{"m", "http://h/", "", false}), "Firefox/11.0 YB/6.7.0");
    EXPECT_EQ(DownloadUserAgent(TLink{"m", "http://h/", "Agent/2", false}), "Agent/2");
}

}  // namespace
}  // namespace corvane
