/*
 * Runs a TCP server on loopback that hands each connection to a handler on its own thread, for
 * replies that a regular HTTP server would not give. A pipe serves as the stop signal: blocking
 * steps poll it together with their socket, so the destructor can end them and join the threads.
 * Two further helpers give a port whose connection attempts hang and a port where nobody listens.
 */
#include "support/raw_socket_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace corvane::testing {

namespace {

// Leaves the port in the address at 0, so bind picks a free one unless the caller fills it in.
int LoopbackSocket(sockaddr_in& address) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket() failed");
    }
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd;
}

int BoundPort(int fd) {
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.sin_port);
}

int ListenOnLoopback(int backlog, int& port) {
    sockaddr_in address{};
    const int fd = LoopbackSocket(address);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd, backlog) != 0) {
        close(fd);
        throw std::runtime_error("cannot listen on a loopback port");
    }
    // The system chose the port during bind, so it has to be asked for afterwards.
    port = BoundPort(fd);
    return fd;
}

// Waits until fd is ready for `events` or the stop pipe is readable; false on stop.
bool WaitReady(int fd, int stopFd, short events) {
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    while (true) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Stop wins even when the socket is ready too. A hang-up or error on the socket counts as
        // ready, and the following recv or send reports it.
        if (ready < 0 || (fds[1].revents & POLLIN) != 0) {
            return false;
        }
        return true;
    }
}

}  // namespace

RawConnection::~RawConnection() {
    Close();
}

// Returns whatever has arrived when the peer closes or the server stops, so an empty result means
// that nothing came. Bytes after the blank line may be included.
std::string RawConnection::ReadRequestHead() {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (!WaitReady(fd_, stopFd_, POLLIN)) {
            return head;
        }
        const ssize_t got = recv(fd_, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return head;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

bool RawConnection::Send(std::string_view data) {
    while (!data.empty()) {
        if (fd_ < 0 || !WaitReady(fd_, stopFd_, POLLOUT)) {
            return false;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
        // end the test process. A partial send is continued by the loop.
        const ssize_t sent = send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void RawConnection::Reset() {
    if (fd_ >= 0) {
        // Linger switched on with a time of 0 makes close() send a reset instead of an orderly
        // end.
        const linger hard{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        close(fd_);
        // Marks the descriptor as closed, so the destructor does not close a number that may
        // already belong to another socket.
        fd_ = -1;
    }
}

void RawConnection::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void RawConnection::WaitUntilPeerCloses() {
    char buffer[4096];
    while (fd_ >= 0 && WaitReady(fd_, stopFd_, POLLIN)) {
        if (recv(fd_, buffer, sizeof(buffer), 0) <= 0) {
            return;
        }
    }
}

RawSocketServer::RawSocketServer(Handler handler) : handler_(std::move(handler)) {
    // The pipe and the listening socket exist before the thread starts, since AcceptLoop polls
    // both from its first step.
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe() failed");
    }
    listenFd_ = ListenOnLoopback(16, port_);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

RawSocketServer::~RawSocketServer() {
    const char stop = 1;
    // The byte is never read, so the pipe stays readable and this one write wakes all waiting
    // threads.
    [[maybe_unused]] const ssize_t written = write(stopPipe_[1], &stop, 1);
    // The accept thread is joined first because it adds to connections_; after that the list no
    // longer changes. The descriptors are closed last, as the threads still poll them.
    acceptThread_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

void RawSocketServer::AcceptLoop() {
    while (WaitReady(listenFd_, stopPipe_[0], POLLIN)) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] {
            RawConnection connection(fd, stopPipe_[0]);
            handler_(connection);
        });
    }
}

void RawSocketServer::NoteRequest() {
    {
        std::lock_guard lock(requestMutex_);
        ++requests_;
    }
    requestSeen_.notify_all();
}

// The count is cumulative, so requests seen before the call also satisfy it.
bool RawSocketServer::WaitForRequests(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(requestMutex_);
    return requestSeen_.wait_for(lock, timeout, [&] { return requests_ >= count; });
}

int RawSocketServer::Requests() const {
    std::lock_guard lock(requestMutex_);
    return requests_;
}

FullBacklogListener::FullBacklogListener() {
    listenFd_ = ListenOnLoopback(0, port_);
    // The accept queue of a backlog of 0 holds one connection; a few more make sure it is
    // full, and later handshakes then get no answer.
    for (int i = 0; i < 3; ++i) {
        sockaddr_in address{};
        const int fd = LoopbackSocket(address);
        // Non-blocking, so connect() returns at once even for a filler whose handshake gets no
        // answer. The fillers stay open to keep the queue full.
        fcntl(fd, F_SETFL, O_NONBLOCK);
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers_.push_back(fd);
    }
}

FullBacklogListener::~FullBacklogListener() {
    for (const int fd : fillers_) {
        close(fd);
    }
    close(listenFd_);
}

// Binds a port to learn a free number and closes it again, so a connection there is refused as
// long as nobody else takes it.
int UnusedLoopbackPort() {
    int port = 0;
    const int fd = ListenOnLoopback(1, port);
    close(fd);
    return port;
}

}  // namespace corvane::testing
