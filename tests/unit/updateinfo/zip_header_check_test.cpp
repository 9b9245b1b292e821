// The ZIP test's comparison of local headers with the central directory, on packages built
// byte by byte: as a seekable writer makes them, as streaming writers make them (zip writing
// to a pipe, Python's zipfile on an unseekable file), and damaged.
#include "updateinfo/zip_header_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "updateinfo/zip_package_reader.h"

namespace corvane {
namespace {

std::uint32_t Crc32(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

void Put(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

enum class Descriptor { None, WithSignature, WithoutSignature };
// In place of a local header's value: the true one.
constexpr std::optional<std::uint32_t> kTrue;

// One stored entry "v0.ini". The local header's CRC-32 and sizes are as given; a descriptor
// with the true values goes behind the data when asked for.
struct StoredEntry {
    bool descriptorFlag;
    std::optional<std::uint32_t> localCrc;
    std::optional<std::uint32_t> localCompressedSize;
    std::optional<std::uint32_t> localSize;
    Descriptor descriptor;
    std::uint32_t descriptorCrcChange;  // xor-ed into the descriptor's CRC-32
};

std::string BuildPackage(const StoredEntry& entry) {
    const std::string name = "v0.ini";
    const std::string data = "[Game]\r\nVersion=3\r\n";
    const std::uint32_t crc = Crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    const unsigned flags = entry.descriptorFlag ? 0x0008 : 0;

    std::string zip;
    Put(zip, 0x04034b50, 4);
    Put(zip, 20, 2);     // version needed
    Put(zip, flags, 2);  // flags
    Put(zip, 0, 2);      // stored
    Put(zip, 0x6000, 2);
    Put(zip, 0x5A21, 2);
    Put(zip, entry.localCrc.value_or(crc), 4);
    Put(zip, entry.localCompressedSize.value_or(size), 4);
    Put(zip, entry.localSize.value_or(size), 4);
    Put(zip, name.size(), 2);
    Put(zip, 0, 2);
    zip += name;
    zip += data;
    if (entry.descriptor == Descriptor::WithSignature) {
        Put(zip, 0x08074b50, 4);
    }
    if (entry.descriptor != Descriptor::None) {
        Put(zip, crc ^ entry.descriptorCrcChange, 4);
        Put(zip, size, 4);
        Put(zip, size, 4);
    }

    const std::size_t centralStart = zip.size();
    Put(zip, 0x02014b50, 4);
    Put(zip, 0x031E, 2);  // made by
    Put(zip, 20, 2);
    Put(zip, flags, 2);
    Put(zip, 0, 2);
    Put(zip, 0x6000, 2);
    Put(zip, 0x5A21, 2);
    Put(zip, crc, 4);
    Put(zip, size, 4);
    Put(zip, size, 4);
    Put(zip, name.size(), 2);
    Put(zip, 0, 2);  // extra
    Put(zip, 0, 2);  // comment
    Put(zip, 0, 2);  // disk
    Put(zip, 0, 2);  // internal attributes
    Put(zip, 0, 4);  // external attributes
    Put(zip, 0, 4);  // local header offset
    zip += name;
    const std::size_t centralSize = zip.size() - centralStart;

    Put(zip, 0x06054b50, 4);
    Put(zip, 0, 2);
    Put(zip, 0, 2);
    Put(zip, 1, 2);
    Put(zip, 1, 2);
    Put(zip, centralSize, 4);
    Put(zip, centralStart, 4);
    Put(zip, 0, 2);
    return zip;
}

// Streaming writers are common (Python's zipfile on an unseekable file, and the ZIP writers
// of Java and Go, leave CRC-32 and both sizes in the local header at zero; Info-ZIP's zip
// writing to a pipe leaves CRC-32 and compressed size at zero), so their packages pass when
// their data descriptor agrees with the central directory.
TEST(ZipHeaderCheck, AcceptsDeferredValuesThatTheDataDescriptorGives) {
    struct Case {
        const char* name;
        StoredEntry entry;
        bool readByTheLibrary;  // libzip's own check at open refuses some zeros, version by version
    };
    const Case cases[] = {
        {"seekable writer", {false, kTrue, kTrue, kTrue, Descriptor::None, 0}, true},
        {"zipfile on an unseekable file", {true, 0, 0, 0, Descriptor::WithSignature, 0}, true},
        {"descriptor without signature", {true, 0, 0, 0, Descriptor::WithoutSignature, 0}, true},
        {"flag set, values in the header too",
         {true, kTrue, kTrue, kTrue, Descriptor::WithSignature, 0},
         true},
        {"zip writing to a pipe", {true, 0, 0, kTrue, Descriptor::WithSignature, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = BuildPackage(c.entry);
        EXPECT_NO_THROW(CheckZipHeaders(package));
        if (c.readByTheLibrary) {
            ZipPackageReader reader(package, "streamed.zip");
            EXPECT_NO_THROW(reader.TestAllEntries(1 << 20));
            EXPECT_EQ(reader.ReadEntry(0, 1 << 20), "[Game]\r\nVersion=3\r\n");
        }
    }
}

TEST(ZipHeaderCheck, RefusesLocalValuesThatDisagreeWithTheCentralDirectory) {
    struct Case {
        const char* name;
        StoredEntry entry;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"zeros without the flag", {false, 0, 0, 0, Descriptor::WithSignature, 0}, "(CRC-32)"},
        {"size without the flag", {false, kTrue, kTrue, 7, Descriptor::None, 0}, "(size)"},
        {"compressed size without the flag",
         {false, kTrue, 9, kTrue, Descriptor::None, 0},
         "(compressed size)"},
        {"another CRC-32 with the flag",
         {true, 0x1234, 0, 0, Descriptor::WithSignature, 0},
         "(CRC-32)"},
        {"flag without descriptor", {true, 0, 0, 0, Descriptor::None, 0}, "data descriptor"},
        {"descriptor with another CRC-32",
         {true, 0, 0, 0, Descriptor::WithSignature, 0x10},
         "data descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CheckZipHeaders(BuildPackage(c.entry));
            ADD_FAILURE() << "accepted";
        } catch (const UpdateInfoError& error) {
            EXPECT_EQ(error.Kind(), UpdateInfoErrorKind::Package);
            EXPECT_NE(std::string(error.what()).find(c.reasonPart), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace corvane
