/*
 * Builds a link whose three texts are each cut to kMaxLinkTextBytes, so an overlong one is
 * shortened instead of refused.
 */
#include "updateinfo/update_info.h"

#include "text/encoding.h"

namespace corvane {

TLink MakeLink(std::string_view mirrorName, std::string_view url, std::string_view userAgent) {
    TLink link;
    link.MirrorName = TruncateUtf8(mirrorName, kMaxLinkTextBytes);
    link.Url = TruncateUtf8(url, kMaxLinkTextBytes);
    link.UserAgent = TruncateUtf8(userAgent, kMaxLinkTextBytes);
    return link;
}

}  // namespace corvane
