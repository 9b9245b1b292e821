#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/string_utils.h"
#include "updateinfo/mirror_list.h"

// The reserve list comes unsigned from the network: whatever its text, the mirrors taken from
// it are at most the cap, each a single line that is an http or https address.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const corvane::TStrArr mirrors = corvane::ReserveListMirrors(text);
    if (mirrors.size() > corvane::kReserveListMaxMirrors) {
        std::abort();
    }
    for (const std::string& mirror : mirrors) {
        const bool web = corvane::StartsWithIgnoreCase(mirror, "http://") ||
                         corvane::StartsWithIgnoreCase(mirror, "https://");
        if (!web || mirror.find_first_of("\r\n") != std::string::npos ||
            text.find(mirror) == std::string_view::npos) {
            std::abort();
        }
    }
    return 0;
}
