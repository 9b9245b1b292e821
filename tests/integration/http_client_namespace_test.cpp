/*
 * Checks that a host name and a proxy name that cannot be resolved are both reported as
 * HostNotFound. Both requests run on one client inside a private network, and the test is skipped
 * with the reason given if that network cannot be set up.
 */
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "support/private_network.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Names under ".invalid" never exist; the lookups run where no resolver can be reached.
TEST(HttpClientNamespaceTest, UnknownHostAndUnknownProxyAreHostNotFound) {
    std::string whyNot;
    const bool ran = testing::RunInPrivateNetwork(
        [] {
            HttpClient client;
            client.SetConnectTimeout(5000ms);
            const std::string url = "http://corvane-mirror.invalid/package.zip";
            try {
                client.Get(url);
                ADD_FAILURE() << "the lookup succeeded";
            } catch (const HttpError& error) {
                EXPECT_EQ(error.Kind(), HttpErrorKind::HostNotFound) << error.what();
                EXPECT_NE(std::string(error.what()).find("corvane-mirror.invalid"),
                          std::string::npos)
                    << error.what();
            }

            // The target is now a numeric address, which leaves the proxy's name as the one thing
            // to look up, so HostNotFound must come from it.
            client.SetProxy(HttpProxyConfig{"corvane-proxy.invalid", 3128, "", ""});
            try {
                client.Get("http://127.0.0.1:9/package.zip");
                ADD_FAILURE() << "the proxy lookup succeeded";
            } catch (const HttpError& error) {
                EXPECT_EQ(error.Kind(), HttpErrorKind::HostNotFound) << error.what();
            }
        },
        whyNot);
    if (!ran) {
        GTEST_SKIP() << whyNot;
    }
}

}  // namespace
}  // namespace corvane
