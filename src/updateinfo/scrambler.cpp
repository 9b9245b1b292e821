/*
 * Scrambles and unscrambles parser code by XORing each byte with the high half of a running 16-bit
 * key. Both directions start from the same key and step it with NextKey on the plain byte, so they
 * need equal parameters.
 */
#include "updateinfo/scrambler.h"

#include "updateinfo/retrieval_build_config.h"

namespace corvane {
namespace {

// The key runs on the plain byte on both sides, so the two directions stay in step.
std::uint16_t NextKey(std::uint16_t key, unsigned char plain, const ScramblerParams& params) {
    // Only the key's low byte counts in the sum. With multiplier 3, addend 5, key 258 and plain
    // byte 10, the sum is 268 % 256 = 12 and the next key 12 * 3 + 5 = 41.
    const unsigned sum = (static_cast<unsigned>(plain) + key) % 256U;
    return static_cast<std::uint16_t>((sum * params.multiplier + params.addend) % 65536U);
}

}  // namespace

ScramblerParams BuiltInScramblerParams() {
    return {build_config::kScrambleMultiplier, build_config::kScrambleAddend,
            build_config::kScrambleStartKey};
}

bool UnscrambleBytes(const unsigned char* source, std::size_t sourceLength, unsigned char* dest,
                     std::uint16_t multiplier, std::uint16_t addend, std::uint16_t startKey,
                     std::size_t destLength) {
    if (sourceLength != destLength) {
        return false;
    }
    const ScramblerParams params{multiplier, addend, startKey};
    std::uint16_t key = startKey;
    for (std::size_t i = 0; i < sourceLength; ++i) {
        // Held in a local because dest may be source: the key must step on the plain byte,
        // whichever buffer it went to.
        const auto plain = static_cast<unsigned char>(source[i] ^ (key >> 8));
        dest[i] = plain;
        key = NextKey(key, plain, params);
    }
    return true;
}

std::string ScrambleBytes(std::string_view plain, const ScramblerParams& params) {
    std::string scrambled(plain.size(), '\0');
    std::uint16_t key = params.startKey;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto byte = static_cast<unsigned char>(plain[i]);
        scrambled[i] = static_cast<char>(byte ^ (key >> 8));
        key = NextKey(key, byte, params);
    }
    return scrambled;
}

}  // namespace corvane
