/*
 * Builds package addresses by joining text; nothing is escaped or checked, and a base address must
 * bring its own closing "/".
 */
#include "updateinfo/package_address.h"

namespace corvane {

std::string GuidWithoutBraces(std::string_view guid) {
    // Below two characters size() - 2 would wrap around. "{AB}" gives "AB", and "{}" gives the
    // empty text.
    if (guid.size() < 2) {
        return {};
    }
    return std::string(guid.substr(1, guid.size() - 2));
}

std::string InfoPackageUrl(std::string_view baseAddress, std::string_view guid) {
    return std::string(baseAddress) + GuidWithoutBraces(guid) + ".zip";
}

std::string ParserPackageUrl(std::string_view infoPackageUrl) {
    return ExtractUrlFilePath(infoPackageUrl) + "Parser.zip";
}

std::string TestServerPackageUrl(std::string_view host, std::string_view guid) {
    const std::string_view server = host.empty() ? std::string_view("localhost") : host;
    return "http://" + std::string(server) + "/" + GuidWithoutBraces(guid) + ".zip";
}

}  // namespace corvane
