#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace corvane::testing {

// One accepted connection of a RawSocketServer. Every wait also ends when the server stops.
class RawConnection {
  public:
    RawConnection(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Reads up to the blank line that ends the request head; empty when none came.
    std::string ReadRequestHead();
    // False once the peer is gone or the server stops.
    bool Send(std::string_view data);
    // Closes with a TCP reset instead of an orderly close.
    void Reset();
    void Close();
    // Blocks until the peer closes the connection or the server stops.
    void WaitUntilPeerCloses();

  private:
    int fd_;
    int stopFd_;
};

// A TCP server on 127.0.0.1 (port picked by the system) for what a real HTTP server will not
// do: stay silent, close without a reply, reset, send without end. Each connection runs the
// handler on a thread of its own.
class RawSocketServer {
  public:
    using Handler = std::function<void(RawConnection&)>;

    explicit RawSocketServer(Handler handler);
    ~RawSocketServer();
    RawSocketServer(const RawSocketServer&) = delete;
    RawSocketServer& operator=(const RawSocketServer&) = delete;

    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Called by handlers once they have read a request, so that a test can wait for it.
    void NoteRequest();
    bool WaitForRequests(int count, std::chrono::milliseconds timeout);
    int Requests() const;

  private:
    void AcceptLoop();

    Handler handler_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptThread_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    mutable std::mutex requestMutex_;
    std::condition_variable requestSeen_;
    int requests_ = 0;
};

// A listening socket that never accepts and whose backlog is full, so that a new connection
// attempt hangs in its handshake: the connect time-out without leaving the machine.
class FullBacklogListener {
  public:
    FullBacklogListener();
    ~FullBacklogListener();
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int listenFd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// A loopback port with nothing listening on it (connections are refused).
int UnusedLoopbackPort();

}  // namespace corvane::testing
