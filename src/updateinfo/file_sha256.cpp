#include "updateinfo/file_sha256.h"

#include <sodium.h>

#include <array>
#include <fstream>
#include <stdexcept>

#include "text/path_text.h"

namespace corvane {

std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes) {
    if (sodium_init() < 0) {
        throw std::runtime_error("the cryptography library cannot be initialised");
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return HexText(std::string_view(reinterpret_cast<const char*>(hash.data()), hash.size()));
}

bool Sha256OfFile(const std::filesystem::path& path, FileDigest& digest, std::string& errorText) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        errorText = "cannot read " + PathToUtf8(path) + ": it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errorText = "cannot read " + PathToUtf8(path) +
                    (std::filesystem::exists(path, error) ? ": access denied" : ": no such file");
        return false;
    }
    if (sodium_init() < 0) {
        errorText = "the cryptography library cannot be initialised";
        return false;
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<char, std::size_t{256} * 1024> buffer{};
    std::uint64_t size = 0;
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                  count);
        size += count;
    }
    if (in.bad()) {
        errorText = "cannot read " + PathToUtf8(path) + ": read error";
        return false;
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256_final(&state, hash.data());
    digest.Size = size;
    digest.Sha256 =
        HexText(std::string_view(reinterpret_cast<const char*>(hash.data()), hash.size()));
    return true;
}

}  // namespace corvane
