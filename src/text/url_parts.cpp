/*
 * Splits an address at its last "/", so path and name joined give the address again. A "/" inside
 * a query counts like any other.
 */
#include "text/url_parts.h"

namespace corvane {

std::string ExtractUrlFilePath(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    return std::string(url.substr(0, slash + 1));
}

std::string ExtractUrlFileName(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

}  // namespace corvane
