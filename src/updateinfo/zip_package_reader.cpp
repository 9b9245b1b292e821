/*
 * Opens a ZIP archive from a memory buffer through libzip and inflates its entries under byte
 * limits. The constructor bounds the number of entries, then opens the archive; an empty buffer
 * leaves the handle null, and the other methods test for that or need an index from an opened
 * archive. TestAllEntries compares the headers, inflates each entry and parks the chosen ones in
 * tested_, from which ReadEntry moves them out. Entry data passes through ReadEntryInto, which
 * enforces the limit, and errors leave through Fail.
 */
#include "updateinfo/zip_package_reader.h"

#include <zip.h>

#include <algorithm>
#include <array>

#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {

// Owns the libzip handle. It is a member of its own, so the handle is also released when the
// constructor throws after opening.
struct ZipPackageReader::Archive {
    zip_t* handle = nullptr;
    ~Archive() {
        if (handle != nullptr) {
            // Discarding frees the handle without trying to write anything back.
            zip_discard(handle);
        }
    }
};

namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

// Copies the text into a string, because libzip's message belongs to the error object; call it
// before zip_error_fini.
std::string ErrorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

constexpr std::string_view kEntryTooLarge = "the entry is too large";

// Every central directory record begins with this signature, so the archive has no more
// entries than it has copies of it. Counting them costs a scan of the bytes; opening an
// archive of a million entries costs the ZIP library hundreds of megabytes first.
bool HasMoreCentralRecordsThan(std::string_view bytes, std::size_t most) {
    constexpr std::string_view kCentralRecordSignature = "PK\x01\x02";
    std::size_t count = 0;
    // Each search resumes behind the last match. With a limit of 4096 the 4097th match ends the
    // scan at once, so a huge directory is not walked to its end.
    for (std::size_t at = bytes.find(kCentralRecordSignature); at != std::string_view::npos;
         at = bytes.find(kCentralRecordSignature, at + kCentralRecordSignature.size())) {
        if (++count > most) {
            return true;
        }
    }
    return false;
}

}  // namespace

ZipPackageReader::ZipPackageReader(std::string_view bytes, std::string packageName)
    : bytes_(bytes), packageName_(std::move(packageName)), archive_(std::make_unique<Archive>()) {
    if (bytes_.empty()) {
        return;
    }
    if (HasMoreCentralRecordsThan(bytes_, kMaxEntries)) {
        Fail({}, FormatText("it holds more than %d entries", {kMaxEntries}));
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It is not copied either, so later reads go
    // straight to the caller's bytes.
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source == nullptr) {
        const std::string reason = ErrorText(&error);
        zip_error_fini(&error);
        Fail({}, reason);
    }
    // On success the archive takes over the source; on failure it still belongs to this function,
    // hence the zip_source_free below. ZIP_CHECKCONS adds libzip's own consistency checks to the
    // opening.
    archive_->handle = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive_->handle == nullptr) {
        zip_source_free(source);
        const std::string reason = ErrorText(&error);
        zip_error_fini(&error);
        Fail({}, reason);
    }
    zip_error_fini(&error);
}

// Defined here because destroying the unique_ptr needs the complete Archive type, which the header
// only declares.
ZipPackageReader::~ZipPackageReader() = default;

// An empty entry name selects the wording for the archive as a whole.
void ZipPackageReader::Fail(std::string_view entry, std::string_view reason) const {
    if (entry.empty()) {
        throw UpdateInfoError(
            UpdateInfoErrorKind::Package,
            FormatText("The package %s is not a valid ZIP archive: %s", {packageName_, reason}));
    }
    throw UpdateInfoError(UpdateInfoErrorKind::Package,
                          FormatText("The package %s is not a valid ZIP archive: \"%s\": %s",
                                     {packageName_, entry, reason}));
}

std::vector<std::string> ZipPackageReader::EntryNames() const {
    std::vector<std::string> names;
    if (archive_->handle == nullptr) {
        return names;
    }
    const zip_int64_t count = zip_get_num_entries(archive_->handle, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_->handle, static_cast<zip_uint64_t>(i), 0);
        // A name libzip cannot give still takes a slot, so that positions in the list stay equal
        // to archive indexes, which FindEntry returns.
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

std::optional<std::size_t> ZipPackageReader::FindEntry(std::string_view name,
                                                       bool ignoreCase) const {
    const auto names = EntryNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (ignoreCase ? EqualsIgnoreCase(names[i], name) : names[i] == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::string ZipPackageReader::EntryName(std::size_t index) const {
    const char* rawName = zip_get_name(archive_->handle, index, 0);
    // The question mark is not empty, so Fail still words the error as one about an entry.
    return rawName != nullptr ? rawName : "?";
}

// Inflates one entry in chunks and passes each to sink, so memory use does not depend on the
// entry's size unless the sink stores the data.
template <typename Sink>
std::uint64_t ZipPackageReader::ReadEntryInto(std::size_t index, std::uint64_t maxBytes,
                                              std::string_view tooLarge, Sink&& sink) const {
    const std::string name = EntryName(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->handle, index, 0, &stat) != 0) {
        Fail(name, zip_strerror(archive_->handle));
    }
    if ((stat.valid & ZIP_STAT_COMP_METHOD) != 0 &&
        zip_compression_method_supported(stat.comp_method, 0) == 0) {
        Fail(name, FormatText("unsupported compression method %d", {stat.comp_method}));
    }
    // Refuses by the stated size before inflating anything. That size may be absent or wrong, so
    // the loop below counts the real bytes as well.
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > maxBytes) {
        Fail(name, tooLarge);
    }
    ZipFile file(zip_fopen_index(archive_->handle, index, 0));
    if (!file) {
        Fail(name, zip_strerror(archive_->handle));
    }
    // Small enough that the reading thread's stack does not grow for it.
    std::array<char, std::size_t{16} * 1024> chunk{};
    std::uint64_t total = 0;
    // Runs until libzip reports the end with 0, not until the stated size is reached: the CRC-32
    // is compared at the end of the data, and a mismatch comes back as a negative result.
    while (true) {
        const zip_int64_t read = zip_fread(file.get(), chunk.data(), chunk.size());
        if (read < 0) {
            Fail(name, zip_file_strerror(file.get()));
        }
        if (read == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(read);
        // Tested before the sink sees the chunk, so the sink gets at most maxBytes. With a limit
        // of 20000, reads of 16384 and 3617 bytes make 20001 and fail; exactly 20000 would pass.
        if (total > maxBytes) {
            Fail(name, tooLarge);
        }
        sink(std::string_view(chunk.data(), static_cast<std::size_t>(read)));
    }
    return total;
}

void ZipPackageReader::TestAllEntries(std::uint64_t maxInflatedBytes,
                                      const std::vector<std::size_t>& keep) {
    if (archive_->handle == nullptr) {
        return;
    }
    try {
        CheckZipHeaders(bytes_);
    } catch (const UpdateInfoError& error) {
        // Only Package errors carry a bare reason that needs the package name put around it; other
        // kinds pass through unchanged.
        if (error.Kind() != UpdateInfoErrorKind::Package) {
            throw;
        }
        Fail({}, error.what());
    }
    const zip_int64_t count = zip_get_num_entries(archive_->handle, 0);
    // One empty slot for each entry, which also drops whatever an earlier test kept. The lower
    // bound of 0 keeps a negative count from turning into a huge size.
    tested_.assign(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)), std::nullopt);
    const std::string tooLarge =
        FormatText("the package inflates to more than %d bytes", {maxInflatedBytes});
    std::uint64_t inflated = 0;
    for (std::size_t i = 0; i < tested_.size(); ++i) {
        // Cannot wrap below zero, since no entry may inflate past what is left. With a limit of
        // 100 and 60 bytes used, the next entry may have 40; after that only empty entries fit.
        const std::uint64_t left = maxInflatedBytes - inflated;
        if (std::find(keep.begin(), keep.end(), i) == keep.end()) {
            // The empty sink drops the data; inflating it is enough to have it checked and
            // counted.
            inflated += ReadEntryInto(i, left, tooLarge, [](std::string_view) {});
            continue;
        }
        tested_[i] = ReadWhole(i, left, tooLarge);
        inflated += tested_[i]->size();
    }
}

// Collects an entry in one string. A failing zip_stat_index only skips the reservation here, as
// ReadEntryInto asks again and reports the error.
std::string ZipPackageReader::ReadWhole(std::size_t index, std::uint64_t maxBytes,
                                        std::string_view tooLarge) const {
    std::string content;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->handle, index, 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size <= maxBytes) {
        // The size the header gives is checked while reading; here it only saves the copies
        // a growing buffer would make. The spare bytes let a caller put a short header in
        // front (a signature's context text) without moving the entry to a new buffer.
        content.reserve(static_cast<std::size_t>(stat.size) + kEntryHeadroom);
    }
    ReadEntryInto(index, maxBytes, tooLarge, [&](std::string_view part) { content.append(part); });
    return content;
}

std::string ZipPackageReader::ReadEntry(std::size_t index, std::uint64_t maxBytes) {
    if (archive_->handle == nullptr) {
        Fail({}, "the archive has no entries");
    }
    // Before any test tested_ is empty, so the index check sends the call on to ReadWhole.
    if (index < tested_.size() && tested_[index]) {
        // An entry over this call's limit stays kept, so a later call with a higher limit can
        // still take it.
        if (tested_[index]->size() > maxBytes) {
            Fail(EntryName(index), kEntryTooLarge);
        }
        // Handed over, not copied: a later read of the entry inflates it again.
        std::string content = std::move(*tested_[index]);
        // Moving from the string leaves the optional filled; without the reset the next read would
        // return the moved-from string instead of inflating the entry.
        tested_[index].reset();
        return content;
    }
    return ReadWhole(index, maxBytes, kEntryTooLarge);
}

}  // namespace corvane
