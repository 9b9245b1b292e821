#pragma once

#include <cstdint>
#include <string>

#include "model/update_info.h"

namespace corvane {

// The program's own variables that a parser script shares: what the script assigns to them
// stays for the rest of the run (a new PatchName is the name the update is integrated under).
struct ParserSharedVariables {
    std::int32_t& UpdateVer;  // the offered update's Version
    std::int32_t& GameVer;    // the installed release's version
    bool& AllowSSL;           // whether the TLS libraries are there
    std::string& PatchName;
    std::int32_t& PatchSize;
    std::string& GameGUID;
    std::int32_t& MirrorIndex;  // the index in PatchLinks of the chosen link; not range-checked
    TPatchLinks& PatchLinks;    // at most kMaxPatchLinks are taken back, texts cut to 255 bytes
};

// The values behind ParserSharedVariables, for a worker that runs the script on copies of
// the program's own and hands back what the script left in them.
struct ParserSharedValues {
    std::int32_t UpdateVer = 0;
    std::int32_t GameVer = 0;
    bool AllowSSL = false;
    std::string PatchName;
    std::int32_t PatchSize = 0;
    std::string GameGUID;
    std::int32_t MirrorIndex = 0;
    TPatchLinks PatchLinks;

    ParserSharedVariables Bind() {
        return {UpdateVer, GameVer,  AllowSSL,    PatchName,
                PatchSize, GameGUID, MirrorIndex, PatchLinks};
    }
    bool operator==(const ParserSharedValues&) const = default;
};

}  // namespace corvane
