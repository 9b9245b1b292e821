/*
 * Supplies the addresses a check downloads from: the configured ones, and those picked out of a
 * downloaded reserve list. ReserveListMirrors splits the text into lines, then keeps the ones that
 * pass IsMirrorAddress.
 */
#include "updateinfo/mirror_list.h"

#include "text/base64.h"
#include "text/string_utils.h"
#include "updateinfo/retrieval_build_config.h"

namespace corvane {
namespace {

bool IsMirrorAddress(std::string_view line) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (line.size() > scheme.size() && StartsWithIgnoreCase(line, scheme)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ClearMirrorList(MirrorList& list) {
    list.clear();
}

void AddMirror(MirrorList& list, std::string baseAddress) {
    list.push_back(std::move(baseAddress));
}

TStrArr BuiltInMirrors() {
    return {build_config::kBuiltInMirrors.begin(), build_config::kBuiltInMirrors.end()};
}

std::string_view BuiltInReserveListUrlBase64() {
    return build_config::kReserveListUrlBase64;
}

std::string DecodeReserveListUrl(std::string_view base64Text) {
    return Base64Decode(base64Text).value_or(std::string());
}

TStrArr SplitReserveList(std::string_view text) {
    TStrArr lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one break: in "a\r\nb" the CR is at 1, start becomes 2 and then 3,
        // giving "a" and "b". In "a\n\nb" the second LF yields an empty line.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

TStrArr ReserveListMirrors(std::string_view text) {
    TStrArr mirrors;
    for (std::string& line : SplitReserveList(text)) {
        // Counts accepted addresses, so skipped lines use up none of the limit.
        if (mirrors.size() == kReserveListMaxMirrors) {
            break;
        }
        if (IsMirrorAddress(line)) {
            mirrors.push_back(std::move(line));
        }
    }
    return mirrors;
}

}  // namespace corvane
