#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/posix/wine_registry_file.h"

// Registry files come from the user's Wine prefix, which any program in it can write.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const corvane::WineRegistryFile file(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& key : file.AllKeys()) {
        (void)file.KeyExists(key.path);
        if (const auto found = file.FindKey(key.path)) {
            for (const auto& value : found->values) {
                (void)found->FindValue(value.name);
            }
        }
    }
    (void)file.KeyExists("Software\\Wow6432Node");
    return 0;
}
