/*
 * Starts tinyproxy on a free loopback port and waits until it really serves there. The constructor
 * makes up to ten rounds, each writing a configuration, starting the child and polling its log and
 * port. port_ and process_ are set only on success, so Running() stays false when every round
 * failed.
 */
#include "support/tinyproxy_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/raw_socket_server.h"

namespace corvane::testing {

namespace {

// Tries one connection and closes it at once; a refused one gives false.
bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

}  // namespace

bool TinyproxyProcess::Available() {
    // The second test finds a proxy whose folder is not on PATH; the constructor chooses its
    // program the same way.
    return ProgramAvailable("tinyproxy") || std::filesystem::exists("/usr/bin/tinyproxy");
}

TinyproxyProcess::TinyproxyProcess(const std::filesystem::path& folder, const std::string& user,
                                   const std::string& password)
    : folder_(folder) {
    const std::string program = ProgramAvailable("tinyproxy") ? std::string("tinyproxy")
                                                              : std::string("/usr/bin/tinyproxy");
    for (int attempt = 0; attempt < 10 && !process_; ++attempt) {
        const int port = UnusedLoopbackPort();
        const std::filesystem::path config = folder_ / "tinyproxy.conf";
        // A log left by an earlier round could already hold "listening on" and make the new proxy
        // look ready too soon.
        std::filesystem::remove(folder_ / "tinyproxy.log");
        std::ofstream(config) << "Port " << port << "\n"
                              << "Listen 127.0.0.1\n"
                              << "Timeout 30\n"
                              << "MaxClients 20\n"
                              << "LogLevel Info\n"
                              << "Allow 127.0.0.1\n"
                              << "BasicAuth " << user << " " << password << "\n";
        auto process = std::make_unique<ChildProcess>(
            std::vector<std::string>{program, "-d", "-c", config.string()},
            folder_ / "tinyproxy.log");
        // 500 waits of 10 ms give a round about five seconds; a proxy that exits ends it sooner.
        for (int wait = 0; wait < 500 && process->Running(); ++wait) {
            // The log line tells that the proxy itself bound the port, not a program that
            // took it in between (the proxy then ends, and the next round picks another).
            if (Log().find("listening on") != std::string::npos && Accepts(port) &&
                process->Running()) {
                port_ = port;
                // This also ends the outer loop. Without it the local pointer destroys the child
                // at the end of the round.
                process_ = std::move(process);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// Reads the file afresh at each call; the text is empty while there is no log yet.
std::string TinyproxyProcess::Log() const {
    std::ifstream in(folder_ / "tinyproxy.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace corvane::testing
