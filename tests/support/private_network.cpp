#include "support/private_network.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace corvane::testing {

namespace {

// Only lookups through /etc/hosts and DNS sockets are bound to the namespace; a cache
// daemon or systemd-resolved would be asked through a file socket and answer from outside.
bool ResolverStaysInNamespace(std::string& whyNot) {
    if (std::filesystem::exists("/var/run/nscd/socket") ||
        std::filesystem::exists("/run/nscd/socket")) {
        whyNot = "nscd is running";
        return false;
    }
    std::ifstream nsswitch("/etc/nsswitch.conf");
    std::string line;
    while (std::getline(nsswitch, line)) {
        if (line.rfind("hosts:", 0) != 0) {
            continue;
        }
        std::istringstream sources(line.substr(6));
        std::string source;
        while (sources >> source) {
            if (source.starts_with("#")) {
                break;
            }
            if (source != "files" && source != "dns" && source != "myhostname" &&
                !source.starts_with("[")) {
                whyNot = "the hosts line of nsswitch.conf uses " + source;
                return false;
            }
        }
    }
    return true;
}

bool BringLoopbackUp(std::string& whyNot) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        whyNot = "no socket in the new namespace";
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!up) {
        whyNot = std::string("cannot bring the loopback interface up: ") + std::strerror(errno);
    }
    close(fd);
    return up;
}

}  // namespace

bool RunInPrivateNetwork(const std::function<void()>& body, std::string& whyNot) {
    if (!ResolverStaysInNamespace(whyNot)) {
        return false;
    }
    bool ran = false;
    std::exception_ptr failure;
    // A network namespace belongs to the thread that unshares it; a thread of our own
    // keeps the rest of the test process where it was.
    std::thread worker([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            whyNot = std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
            return;
        }
        if (!BringLoopbackUp(whyNot)) {
            return;
        }
        ran = true;
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return ran;
}

}  // namespace corvane::testing
