#include "support/loopback_http_server.h"

#include <chrono>
#include <stdexcept>

namespace corvane::testing {

LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackHttpServer::LoopbackHttpServer(const std::string& certificateFile,
                                       const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str())),
      tls_(true) {
    if (!server_->is_valid()) {
        throw std::runtime_error("the TLS test server could not load its certificate");
    }
}

LoopbackHttpServer::~LoopbackHttpServer() {
    if (thread_.joinable()) {
        // stop() does nothing until the accept loop runs, so wait for it first.
        for (int i = 0; i < 5000 && !server_->is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server_->stop();
        thread_.join();
    }
}

void LoopbackHttpServer::Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the test server could not bind a loopback port");
    }
    // The socket listens from here on; connections wait in the backlog until the loop runs.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

std::string LoopbackHttpServer::BaseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace corvane::testing
