#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updateinfo/version_document_choice.h"
#include "updateinfo/zip_header_check.h"
#include "updateinfo/zip_package_reader.h"

// A package from a mirror is outside input: whatever its bytes, the test either passes or
// throws ZipPackageError, and a package that passed can be listed and read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        corvane::CheckZipHeaders(bytes);
    } catch (const corvane::ZipPackageError&) {
    }
    try {
        const corvane::ZipPackageReader reader(bytes, "fuzz.zip");
        reader.TestAllEntries(1 << 20);
        const auto names = reader.EntryNames();
        if (const auto chosen = corvane::ChooseVersionDocument(names, 5)) {
            const auto index = reader.FindEntry(*chosen, false);
            if (!index) {
                std::abort();
            }
            reader.ReadEntry(*index, 1 << 20);
        }
    } catch (const corvane::ZipPackageError&) {
    }
    return 0;
}
