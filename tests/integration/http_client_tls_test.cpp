/*
 * Requests one file over TLS from servers on this machine and checks which certificates the client
 * accepts. The certificates are created once for the suite in a temporary folder and shared
 * through static members. Each test then starts a server with one of them, gives a fresh client
 * the test CA or leaves it out, and looks at the content returned or the HttpError thrown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "net/http_client.h"
#include "net/tls_support.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"
#include "support/test_certificates.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;

class HttpClientTlsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<testing::TempDir>();
        try {
            certificates_ = std::make_unique<testing::TestCertificates>(folder_->Path());
        } catch (const std::exception& error) {
            // The text is kept because certificates_ stays null here; SetUp then fails each test
            // with it.
            setupError_ = error.what();
        }
    }
    static void TearDownTestSuite() {
        // The certificates were built from the folder's path, so they go before the folder.
        certificates_.reset();
        folder_.reset();
    }
    void SetUp() override {
        if (!CurlSupportsTls()) {
            GTEST_SKIP() << "libcurl has no TLS here";
        }
        // A fatal failure in SetUp keeps the test body from running, so the bodies may dereference
        // certificates_ without a check.
        ASSERT_TRUE(certificates_) << setupError_;
    }

    // A TLS server with the given certificate that answers "/file".
    static std::unique_ptr<LoopbackHttpServer> StartServer(const std::filesystem::path& cert,
                                                           const std::filesystem::path& key) {
        auto server = std::make_unique<LoopbackHttpServer>(cert.string(), key.string());
        server->Server().Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure content", "application/octet-stream");
        });
        server->Start();
        return server;
    }

    HttpError ExpectTlsFailure(HttpClient& client, const std::string& url) {
        try {
            client.Get(url);
        } catch (const HttpError& error) {
            return error;
        }
        ADD_FAILURE() << "the request to " << url << " succeeded";
        // Reached only when no error came; the kind Other also fails a caller that compares with
        // TlsFailure.
        return HttpError(HttpErrorKind::Other, "", "");
    }

    static inline std::unique_ptr<testing::TempDir> folder_;
    static inline std::unique_ptr<testing::TestCertificates> certificates_;
    static inline std::string setupError_;
};

TEST_F(HttpClientTlsTest, TrustedCertificateForTheHostIsAccepted) {
    auto server = StartServer(certificates_->ServerCert(), certificates_->ServerKey());
    HttpClient client;
    client.SetCaFile(certificates_->CaFile());
    EXPECT_EQ(client.Get(server->BaseUrl() + "/file"), "secure content");
}

TEST_F(HttpClientTlsTest, CertificatesThatDoNotFitAreRefused) {
    struct Case {
        const char* name;
        std::filesystem::path cert;
        std::filesystem::path key;
        bool trustTestCa;
    };
    // The last row serves the same certificate that the test above accepts and only leaves out the
    // CA file, so trust alone decides it.
    const Case cases[] = {
        {"other host name", certificates_->OtherHostCert(), certificates_->OtherHostKey(), true},
        {"self-signed", certificates_->SelfSignedCert(), certificates_->SelfSignedKey(), true},
        {"test CA not trusted", certificates_->ServerCert(), certificates_->ServerKey(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = StartServer(c.cert, c.key);
        HttpClient client;
        if (c.trustTestCa) {
            client.SetCaFile(certificates_->CaFile());
        }
        const std::string url = server->BaseUrl() + "/file";
        const HttpError error = ExpectTlsFailure(client, url);
        EXPECT_EQ(error.Kind(), HttpErrorKind::TlsFailure) << error.what();
        EXPECT_NE(std::string(error.what()).find(url), std::string::npos) << error.what();
    }
}

TEST_F(HttpClientTlsTest, PlainHttpSpokenToATlsServerFails) {
    auto server = StartServer(certificates_->ServerCert(), certificates_->ServerKey());
    HttpClient client;
    client.SetReadTimeout(2000ms);
    // Built from the port to force plain http against a server that expects a TLS handshake. Any
    // HttpError will do, be it a closed connection or the 2 s timeout.
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + "/file";
    EXPECT_THROW(client.Get(url), HttpError);
}

}  // namespace
}  // namespace corvane
