#include "updateinfo/patch_links.h"

#include "text/delimited_list.h"
#include "text/encoding.h"

namespace corvane {

TLink MakeLink(std::string_view mirrorName, std::string_view url, std::string_view userAgent) {
    TLink link;
    link.MirrorName = TruncateUtf8(mirrorName, kMaxLinkTextBytes);
    link.Url = TruncateUtf8(url, kMaxLinkTextBytes);
    link.UserAgent = TruncateUtf8(userAgent, kMaxLinkTextBytes);
    return link;
}

std::string ExtractField(char separator, std::string_view text, int n) {
    // The separator the text is taken to end with, while it has not been passed yet.
    bool closingSeparatorAhead = text.empty() || text.back() != separator;
    std::string_view rest = text;
    std::string_view field;
    for (int i = 0; i < n; ++i) {
        const auto pos = rest.find(separator);
        if (pos != std::string_view::npos) {
            field = rest.substr(0, pos);
            rest.remove_prefix(pos + 1);
        } else if (closingSeparatorAhead) {
            field = rest;
            rest = {};
            closingSeparatorAhead = false;
        } else {
            // Past the last field: every further field is empty as well.
            return {};
        }
    }
    return std::string(field);
}

TPatchLinks ParsePatchLinks(std::string_view text) {
    TPatchLinks links;
    for (const std::string& item : SplitDelimitedList(text, '|', kMaxPatchLinks)) {
        links.push_back(MakeLink(ExtractField(';', item, 1), ExtractField(';', item, 2)));
    }
    return links;
}

}  // namespace corvane
