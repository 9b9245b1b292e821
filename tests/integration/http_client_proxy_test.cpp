/*
 * Drives the HTTP client through a real tinyproxy process that demands a login, towards a loopback
 * server behind it. The fixture starts the proxy and the target, and the tests vary the proxy
 * settings on one client to see which requests pass and how refusals are reported. Plain HTTP and
 * an HTTPS tunnel are both covered, as are switching the proxy off and proxy host strings that
 * must be refused.
 */
#include <gtest/gtest.h>

#include <memory>

#include "net/http_client.h"
#include "net/tls_support.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"
#include "support/test_certificates.h"
#include "support/tinyproxy_process.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;

constexpr char kUser[] = "corvane";
constexpr char kPassword[] = "s3cret-pass";

class HttpClientProxyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::TinyproxyProcess::Available()) {
            // A skip in SetUp also keeps the test body from running, so the tests can use proxy_
            // without a null check.
            GTEST_SKIP() << "tinyproxy is not installed";
        }
        proxy_ = std::make_unique<testing::TinyproxyProcess>(folder_.Path(), kUser, kPassword);
        ASSERT_TRUE(proxy_->Running()) << proxy_->Log();
        // The header is appended to the body, so a leaked login would break the exact comparison
        // with "via proxy".
        target_.Server().Get("/file", [](const httplib::Request& req, httplib::Response& res) {
            // The proxy must not pass its credentials on to the server.
            res.set_content("via proxy" + req.get_header_value("Proxy-Authorization"),
                            "text/plain");
        });
        target_.Start();
        client_.SetConnectTimeout(5000ms);
        client_.SetReadTimeout(5000ms);
    }

    HttpProxyConfig Proxy(std::string login, std::string password) const {
        return {"127.0.0.1", proxy_->Port(), std::move(login), std::move(password)};
    }

    HttpError ExpectFailure(const std::string& url) {
        try {
            client_.Get(url);
        } catch (const HttpError& error) {
            return error;
        }
        ADD_FAILURE() << "the request through the proxy succeeded";
        // ADD_FAILURE does not stop the test, so a placeholder error is returned for the caller to
        // go on with.
        return HttpError(HttpErrorKind::Other, "", "");
    }

    // Declared before proxy_ and so destroyed after it: the process object goes while its folder
    // still exists.
    testing::TempDir folder_;
    std::unique_ptr<testing::TinyproxyProcess> proxy_;
    LoopbackHttpServer target_;
    HttpClient client_;
};

TEST_F(HttpClientProxyTest, RightPasswordPasses) {
    client_.SetProxy(Proxy(kUser, kPassword));
    EXPECT_EQ(client_.Get(target_.BaseUrl() + "/file"), "via proxy") << proxy_->Log();
}

TEST_F(HttpClientProxyTest, ProxyRefusalsAreHttpStatuses) {
    struct Case {
        const char* name;
        std::string login;
        std::string password;
        int status;
    };
    // Authentication is offered only with both halves; a login alone sends none.
    const Case cases[] = {
        {"wrong password", kUser, "wrong", 401},
        {"no credentials", "", "", 407},
        {"login without password", kUser, "", 407},
        {"password without login", "", kPassword, 407},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client_.SetProxy(Proxy(c.login, c.password));
        const HttpError error = ExpectFailure(target_.BaseUrl() + "/file");
        EXPECT_EQ(error.Kind(), HttpErrorKind::HttpStatus) << error.what();
        EXPECT_EQ(error.StatusCode(), c.status) << error.what();
    }
}

TEST_F(HttpClientProxyTest, NoProxyAfterItIsSwitchedOff) {
    client_.SetProxy(Proxy("", ""));
    // The refusal proves that the proxy was in use, so the success below can only come from going
    // direct.
    EXPECT_THROW(client_.Get(target_.BaseUrl() + "/file"), HttpError);
    client_.SetProxy(std::nullopt);
    EXPECT_EQ(client_.Get(target_.BaseUrl() + "/file"), "via proxy");
}

TEST_F(HttpClientProxyTest, HttpsGoesThroughATunnel) {
    if (!CurlSupportsTls()) {
        GTEST_SKIP() << "libcurl has no TLS here";
    }
    testing::TestCertificates certificates(folder_.Path());
    LoopbackHttpServer secure(certificates.ServerCert().string(),
                              certificates.ServerKey().string());
    secure.Server().Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("tunnelled", "text/plain");
    });
    secure.Start();
    client_.SetCaFile(certificates.CaFile());

    client_.SetProxy(Proxy(kUser, kPassword));
    EXPECT_EQ(client_.Get(secure.BaseUrl() + "/file"), "tunnelled") << proxy_->Log();

    // The tunnel opened with the right password must not serve this request, or it would succeed.
    // The proxy's refusal comes before any TLS with the target, yet is still reported as an HTTP
    // status.
    client_.SetProxy(Proxy(kUser, "wrong"));
    const HttpError error = ExpectFailure(secure.BaseUrl() + "/file");
    EXPECT_EQ(error.Kind(), HttpErrorKind::HttpStatus) << error.what();
    EXPECT_EQ(error.StatusCode(), 401) << error.what();
    // The TLS server outlives no open connection of ours.
    client_.Disconnect();
}

TEST_F(HttpClientProxyTest, ProxyHostThatCouldChangeTheProxyKindIsRefused) {
    // A scheme, a user part and a path: each would make the host more than a bare name, and each
    // has to fail as TransportSetup.
    for (const std::string host : {"socks5://127.0.0.1", "user@127.0.0.1", "127.0.0.1/x"}) {
        SCOPED_TRACE(host);
        client_.SetProxy(HttpProxyConfig{host, proxy_->Port(), "", ""});
        EXPECT_EQ(ExpectFailure(target_.BaseUrl() + "/file").Kind(), HttpErrorKind::TransportSetup);
    }
}

}  // namespace
}  // namespace corvane
