#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// One cookie of the client's store.
struct HttpCookie {
    std::string domain;
    bool includeSubdomains = false;
    std::string path;
    bool secure = false;
    bool httpOnly = false;
    std::int64_t expires = 0;  // seconds since 1970; 0 for a session cookie
    std::string name;
    std::string value;
};

}  // namespace corvane
