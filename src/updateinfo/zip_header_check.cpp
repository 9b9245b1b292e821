/*
 * Verifies that a ZIP archive tells the same story in both places where it describes its entries,
 * and throws an UpdateInfoError of kind Package at the first disagreement. The end record is
 * located from the back of the archive and leads to the central directory, whose records are then
 * walked in order; each one points to a local header that is compared with it field by field.
 * Where 32-bit fields are saturated the ZIP64 values are used to find the way, and where a local
 * header leaves sums at zero the data descriptor behind the data must supply them. All reads go
 * through a bounds-checked view, so a damaged offset ends in the same kind of error.
 */
#include "updateinfo/zip_header_check.h"

#include <cstdint>
#include <string>

#include "text/text_format.h"

namespace corvane {
namespace {

// Record signatures as little-endian numbers: the low bytes 0x50 0x4b come first in the archive
// and are the letters "PK".
constexpr std::uint32_t kEndOfCentralDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kZip64EndOfCentralDirectory = 0x06064b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDataDescriptor = 0x08074b50;
// Sizes of the fixed parts only. Names, extra fields and comments of variable length follow them
// and have to be added.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

// Little-endian fields with bounds checks: a short archive is a damaged one.
class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}

    // Subtracts instead of adding offset and length, whose sum could wrap around for huge 64-bit
    // values. In 100 bytes, offset 90 with length 10 fits and length 11 does not.
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    std::uint64_t Read(std::uint64_t offset, int width) const {
        if (!Has(offset, static_cast<std::uint64_t>(width))) {
            throw UpdateInfoError(UpdateInfoErrorKind::Package,
                                  "a header runs past the end of the archive");
        }
        // Goes from the last byte to the first, so the bytes 50 4B give 0x4B50. The cast matters:
        // a plain char may be signed, and a byte above 0x7F would then fill the upper bits with
        // ones.
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(data_[offset + i]);
        }
        return value;
    }
    std::uint16_t U16(std::uint64_t offset) const {
        return static_cast<std::uint16_t>(Read(offset, 2));
    }
    std::uint32_t U32(std::uint64_t offset) const {
        return static_cast<std::uint32_t>(Read(offset, 4));
    }
    std::uint64_t U64(std::uint64_t offset) const { return Read(offset, 8); }
    // The result is a view into the archive, not a copy. The check comes first because substr
    // would quietly shorten a length that is too large.
    std::string_view Slice(std::uint64_t offset, std::uint64_t length) const {
        if (!Has(offset, length)) {
            throw UpdateInfoError(UpdateInfoErrorKind::Package,
                                  "a header runs past the end of the archive");
        }
        return data_.substr(offset, length);
    }
    std::size_t Size() const { return data_.size(); }

  private:
    std::string_view data_;
};

// Being noreturn, it can end functions that have a result to return, such as FindDirectory,
// without a dummy value.
[[noreturn]] void Fail(std::string_view reason) {
    throw UpdateInfoError(UpdateInfoErrorKind::Package, std::string(reason));
}

// The number of central records, and the position of the first one counted from the start of the
// archive.
struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t offset = 0;
};

Directory FindDirectory(const Bytes& bytes) {
    // Keeps the subtraction below from wrapping around in a shorter archive.
    if (bytes.Size() < kEndRecordSize) {
        Fail("no end of central directory record");
    }
    const std::size_t last = bytes.Size() - kEndRecordSize;
    // A comment of up to 65535 bytes may follow the end record, so its start can lie that far
    // before the last possible position.
    const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    // Visits last down to first, both included, and takes the signature nearest the end. Testing
    // before decrementing lets an unsigned position reach 0: a 22-byte archive has last = first =
    // 0 and is tried once.
    for (std::size_t pos = last + 1; pos-- > first;) {
        if (bytes.U32(pos) != kEndOfCentralDirectory) {
            continue;
        }
        Directory directory{bytes.U16(pos + 10), bytes.U32(pos + 16)};
        // A field with all bits set says that the real value is in the ZIP64 record. Its locator
        // takes the 20 bytes just before the end record and holds the record's position at offset
        // 8; testing pos < 20 first prevents a wrap.
        if (directory.entries == 0xFFFF || directory.offset == 0xFFFFFFFF) {
            if (pos < 20 || bytes.U32(pos - 20) != kZip64Locator) {
                Fail("the ZIP64 end of central directory is missing");
            }
            const std::uint64_t record = bytes.U64(pos - 20 + 8);
            if (bytes.U32(record) != kZip64EndOfCentralDirectory) {
                Fail("the ZIP64 end of central directory is missing");
            }
            directory.entries = bytes.U64(record + 32);
            directory.offset = bytes.U64(record + 48);
        }
        return directory;
    }
    Fail("no end of central directory record");
}

// The 64-bit fields of a central record's ZIP64 extra field, in their order there; each one
// is present only when its 32-bit field in the record is saturated.
enum class Zip64Field { Size, CompressedSize, LocalHeaderOffset };

// Expects the wanted field to be saturated in the central record, as CentralValue has established.
// Otherwise its 64-bit value would be absent and another one could be read in its place.
std::uint64_t Zip64Value(const Bytes& bytes, std::uint64_t central, Zip64Field wanted) {
    const struct {
        Zip64Field field;
        std::uint64_t recordOffset;
    } fields[] = {{Zip64Field::Size, 24},
                  {Zip64Field::CompressedSize, 20},
                  {Zip64Field::LocalHeaderOffset, 42}};
    const std::uint64_t extra = central + kCentralHeaderSize + bytes.U16(central + 28);
    const std::uint64_t extraEnd = extra + bytes.U16(central + 30);
    // Each block in the extra field is an id and a size of two bytes each, then that many bytes of
    // data. The step is at least 4, so the loop ends even with blocks of size 0.
    for (std::uint64_t field = extra; field + 4 <= extraEnd;) {
        const std::uint16_t id = bytes.U16(field);
        const std::uint16_t size = bytes.U16(field + 2);
        if (id == kZip64ExtraId) {
            std::uint64_t at = field + 4;
            for (const auto& candidate : fields) {
                if (candidate.field == wanted) {
                    if (at + 8 > field + 4 + size) {
                        break;
                    }
                    return bytes.U64(at);
                }
                // Earlier fields take up 8 bytes only if they are saturated. With size and local
                // offset saturated but not the compressed size, the size is at field + 4 and the
                // offset at field + 12.
                at += bytes.U32(central + candidate.recordOffset) == 0xFFFFFFFF ? 8 : 0;
            }
            break;
        }
        field += 4 + size;
    }
    Fail("the ZIP64 extra field of an entry is missing");
}

// A 32-bit field of the central record, or its 64-bit value when it is saturated.
std::uint64_t CentralValue(const Bytes& bytes, std::uint64_t central, std::uint64_t recordOffset,
                           Zip64Field field) {
    const std::uint64_t value = bytes.U32(central + recordOffset);
    return value == 0xFFFFFFFF ? Zip64Value(bytes, central, field) : value;
}

// Writers that stream (zip writing to a pipe, Python's zipfile on an unseekable file, the
// ZIP writers of Java and Go) set the data-descriptor flag, leave CRC-32 and sizes in the
// local header at zero and write them behind the data. Those are then the local values, and
// they must agree with the central record as the header's would. The descriptor may or may
// not begin with its signature, and its sizes are 4 or 8 bytes wide: a reading of it that
// gives the central values is taken.
void CheckDataDescriptor(const Bytes& bytes, std::string_view name, std::uint64_t dataStart,
                         std::uint64_t central) {
    const std::uint64_t crc = bytes.U32(central + 16);
    const std::uint64_t compressed = CentralValue(bytes, central, 20, Zip64Field::CompressedSize);
    const std::uint64_t size = CentralValue(bytes, central, 24, Zip64Field::Size);
    // Must precede the addition below: once the data is known to fit, dataStart + compressed
    // cannot overflow.
    if (!bytes.Has(dataStart, compressed)) {
        Fail(FormatText("the data of \"%s\" runs past the end of the archive", {name}));
    }
    const std::uint64_t descriptor = dataStart + compressed;
    // Tries up to four readings, with and without signature, each with 4-byte and 8-byte sizes.
    // The pass without signature also covers a CRC that happens to equal the signature's value.
    for (const bool signature : {true, false}) {
        for (const int width : {4, 8}) {
            std::uint64_t at = descriptor;
            if (signature) {
                if (!bytes.Has(at, 4) || bytes.U32(at) != kDataDescriptor) {
                    continue;
                }
                at += 4;
            }
            // The length is checked first, so a reading that would run past the end counts as no
            // match instead of throwing, and the remaining readings get their turn. After the
            // signature a descriptor takes 4 + 2 * 4 = 12 or 4 + 2 * 8 = 20 bytes.
            if (bytes.Has(at, 4 + 2 * static_cast<std::uint64_t>(width)) && bytes.U32(at) == crc &&
                bytes.Read(at + 4, width) == compressed &&
                bytes.Read(at + 4 + width, width) == size) {
                return;
            }
        }
    }
    Fail(FormatText("the data descriptor of \"%s\" does not match the central directory", {name}));
}

void CompareField(std::string_view name, std::string_view field, std::uint64_t local,
                  std::uint64_t central) {
    if (local != central) {
        Fail(FormatText("the local header of \"%s\" does not match the central directory (%s)",
                        {name, field}));
    }
}

}  // namespace

// An empty archive is accepted without a look. For any other, returning normally means that every
// record the directory counts has passed.
void CheckZipHeaders(std::string_view archive) {
    if (archive.empty()) {
        return;
    }
    const Bytes bytes(archive);
    const Directory directory = FindDirectory(bytes);
    std::uint64_t central = directory.offset;
    // The count comes from the archive and may be far too large, but each round needs a signature
    // inside the archive and moves on by at least 46 bytes, so a wrong count ends in an error.
    for (std::uint64_t index = 0; index < directory.entries; ++index) {
        if (bytes.U32(central) != kCentralHeader) {
            Fail("a central directory record is missing");
        }
        const std::uint16_t nameLength = bytes.U16(central + 28);
        const std::string_view name = bytes.Slice(central + kCentralHeaderSize, nameLength);
        const std::uint16_t versionNeeded = bytes.U16(central + 6);
        // The number is ten times the version, so 45 is shown as 4.5.
        if (versionNeeded > kMaxVersionNeededToExtract) {
            Fail(FormatText("\"%s\" needs ZIP version %d.%d to extract",
                            {name, versionNeeded / 10, versionNeeded % 10}));
        }

        const std::uint64_t local = CentralValue(bytes, central, 42, Zip64Field::LocalHeaderOffset);
        if (bytes.U32(local) != kLocalHeader) {
            Fail(FormatText("the local header of \"%s\" is missing", {name}));
        }
        const std::uint16_t flags = bytes.U16(central + 8);
        CompareField(name, "version needed", bytes.U16(local + 4), versionNeeded);
        CompareField(name, "flags", bytes.U16(local + 6), flags);
        CompareField(name, "time", bytes.U16(local + 10), bytes.U16(central + 12));
        CompareField(name, "date", bytes.U16(local + 12), bytes.U16(central + 14));
        // With a data descriptor the local header may leave CRC and sizes at zero; the
        // descriptor then has to give them.
        const bool mayDefer = (flags & kDataDescriptorFlag) != 0;
        bool deferred = false;
        // The central offsets are two higher than the local ones because a central record has one
        // more two-byte field near its start, the version that made it.
        const struct {
            const char* field;
            std::uint64_t localOffset;
            std::uint64_t centralOffset;
        } sums[] = {{"CRC-32", 14, 16}, {"compressed size", 18, 20}, {"size", 22, 24}};
        for (const auto& sum : sums) {
            const std::uint32_t localValue = bytes.U32(local + sum.localOffset);
            const std::uint32_t centralValue = bytes.U32(central + sum.centralOffset);
            // Decided for each field by itself. A local 0 against a central 7 is left to the
            // descriptor, a local 5 against 7 fails at once, and 0 against 0 is plain agreement
            // that needs no descriptor.
            if (mayDefer && localValue == 0 && centralValue != 0) {
                deferred = true;
                continue;
            }
            CompareField(name, sum.field, localValue, centralValue);
        }
        const std::uint16_t localNameLength = bytes.U16(local + 26);
        // Compares length and bytes together, as the local header states its own name length.
        if (bytes.Slice(local + kLocalHeaderSize, localNameLength) != name) {
            Fail(
                FormatText("the local header of \"%s\" does not match the central directory "
                           "(name)",
                           {name}));
        }
        if (deferred) {
            // The data starts behind the local header's own name and extra field. The extra length
            // is read from the local header, since it may differ from the central one.
            CheckDataDescriptor(bytes, name,
                                local + kLocalHeaderSize + localNameLength + bytes.U16(local + 28),
                                central);
        }
        // The next record follows the name, the extra field and the comment of this one: with an
        // 8-byte name and neither of the others it is 46 + 8 = 54 bytes on.
        central +=
            kCentralHeaderSize + nameLength + bytes.U16(central + 30) + bytes.U16(central + 32);
    }
}

}  // namespace corvane
