#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updateinfo/patch_links.h"
#include "updateinfo/version_info.h"

namespace {

// What every reading must give whatever the text: links only with the flag, texts within
// the short-string length, and the flags derived from the texts they describe.
void CheckInvariants(const corvane::UpdateInfo& info) {
    if ((!info.PatchLinks.empty() && !info.HasPatchLinks) ||
        info.PatchLinks.size() > corvane::kMaxPatchLinks) {
        std::abort();
    }
    for (const auto& link : info.PatchLinks) {
        if (link.MirrorName.size() > corvane::kMaxLinkTextBytes ||
            link.Url.size() > corvane::kMaxLinkTextBytes ||
            link.UserAgent.size() > corvane::kMaxLinkTextBytes || link.Tried) {
            std::abort();
        }
    }
    if (info.HasIntegrateInfo == info.IntegrateInfo.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto mode :
         {corvane::RunMode::UPDATER, corvane::RunMode::SETUP, corvane::RunMode::LAUNCHER}) {
        for (const auto language :
             {corvane::TUpdaterLanguage::ulRus, corvane::TUpdaterLanguage::ulEng}) {
            CheckInvariants(corvane::ParseVersionInfo(text, mode, language));
        }
    }
    return 0;
}
