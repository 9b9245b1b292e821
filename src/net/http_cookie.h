#pragma once

#include <string>

namespace corvane {

// One cookie of the client's store.
struct HttpCookie {
    std::string domain;
    std::string path;
    bool secure = false;
    bool httpOnly = false;
    std::string name;
    std::string value;
};

}  // namespace corvane
