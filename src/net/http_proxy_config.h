#pragma once

#include <string>

namespace corvane {

// An HTTP proxy for the client. Basic authentication is offered to the proxy only when
// both login and password are non-empty; a port below 1 means the standard port 80.
struct HttpProxyConfig {
    std::string host;
    int port = 80;
    std::string login;
    std::string password;
};

}  // namespace corvane
