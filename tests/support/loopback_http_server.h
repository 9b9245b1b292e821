#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace corvane::testing {

// Runs a cpp-httplib server (plain or TLS) on 127.0.0.1 with a port the system picks.
// Register the handlers on Server() before Start().
class LoopbackHttpServer {
  public:
    LoopbackHttpServer();
    // A TLS server with the given PEM certificate chain and key.
    LoopbackHttpServer(const std::string& certificateFile, const std::string& keyFile);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    httplib::Server& Server() { return *server_; }
    void Start();
    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" (or https), without a trailing slash.
    std::string BaseUrl() const;

  private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace corvane::testing
