#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "updateinfo/version_document_choice.h"
#include "updateinfo/zip_header_check.h"
#include "updateinfo/zip_package_reader.h"

// A package from a mirror is outside input: whatever its bytes, the test either passes or
// throws the package kind of UpdateInfoError, and a package that passed can be listed and read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        corvane::CheckZipHeaders(bytes);
    } catch (const corvane::UpdateInfoError& error) {
        if (error.Kind() != corvane::UpdateInfoErrorKind::Package) {
            throw;
        }
    }
    try {
        corvane::ZipPackageReader reader(bytes, "fuzz.zip");
        const auto names = reader.EntryNames();
        const auto chosen = corvane::ChooseVersionDocument(names, 5);
        const auto index = chosen ? reader.FindEntry(*chosen, false) : std::nullopt;
        if (chosen && !index) {
            std::abort();
        }
        // The chosen entry is kept by the test, as the retrieval keeps it; reading it twice
        // takes the kept bytes and then the archive's.
        reader.TestAllEntries(
            1 << 20, index ? std::vector<std::size_t>{*index} : std::vector<std::size_t>{});
        if (index) {
            if (reader.ReadEntry(*index, 1 << 20) != reader.ReadEntry(*index, 1 << 20)) {
                std::abort();
            }
        }
    } catch (const corvane::UpdateInfoError& error) {
        if (error.Kind() != corvane::UpdateInfoErrorKind::Package) {
            throw;
        }
    }
    return 0;
}
