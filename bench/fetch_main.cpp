// corvane-fetch-bench serve DIR: serves the files of DIR on 127.0.0.1, prints the port and
// runs until its standard input closes.
// corvane-fetch-bench fetch URL...: fetches each address into memory the way the update
// check does (a fresh connection each, 3000 ms time-outs, the 64 MiB cap). Timed from
// outside (bench/fetch-vs-curl), side by side with curl.
#include <httplib.h>

#include <iostream>
#include <string>
#include <thread>

#include "net/http_client.h"

namespace {

int Serve(const std::string& folder) {
    httplib::Server server;
    if (!server.set_mount_point("/", folder)) {
        std::cerr << "no such folder: " << folder << '\n';
        return 2;
    }
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "cannot bind a loopback port\n";
        return 1;
    }
    std::cout << port << std::endl;
    std::thread stopper([&] {
        std::string ignored;
        while (std::getline(std::cin, ignored)) {
        }
        while (!server.is_running()) {
            std::this_thread::yield();
        }
        server.stop();
    });
    server.listen_after_bind();
    stopper.join();
    return 0;
}

int Fetch(int count, char** urls) {
    using namespace std::chrono_literals;
    corvane::HttpClient client;
    client.SetConnectTimeout(3000ms);
    client.SetReadTimeout(3000ms);
    for (int i = 0; i < count; ++i) {
        client.Disconnect();
        try {
            if (client.Get(urls[i]).empty()) {
                std::cerr << "empty reply from " << urls[i] << '\n';
                return 1;
            }
        } catch (const corvane::HttpError& error) {
            std::cerr << error.what() << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "serve" && argc == 3) {
        return Serve(argv[2]);
    }
    if (mode == "fetch" && argc >= 3) {
        return Fetch(argc - 2, argv + 2);
    }
    std::cerr << "usage: corvane-fetch-bench serve DIR | fetch URL...\n";
    return 2;
}
