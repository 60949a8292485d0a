// Plain records of one molecule: atom slots, C-alpha chain, secondary structure, CONECT bonds.
#pragma once

#include <cstdint>

#include "geometry/Vec3.h"

struct AtomRecord {
    int32_t serial = 0;        // equals the slot index; 0 marks an empty slot
    char element[4] = {};      // PDB atom name without digits (CA, OD, HB), zero-terminated
    char residueName[4] = {};  // ALA, HOH, ... zero-terminated
    char chainId = ' ';        // blank where the file has none
    uint16_t bFactor = 0;      // hundredths, see BFactor.h
    int32_t residueNumber = 0;
    Vec3 position;           // angstrom; centred on the bounding box after Load
    float vdwRadius = 0.0f;  // angstrom
    float charge = 0.0f;
    uint32_t color = 0;  // packed 0x00RRGGBB
    // Partners entered; can exceed 4 after repeated CONECT lines; -1 marks an unbonded atom.
    int32_t bondCount = 0;
    int32_t bonds[4] = {-1, -1, -1, -1};  // partner serials (slot indices); -1 is empty
};
static_assert(sizeof(AtomRecord) == 64, "an atom slot is 64 bytes; large files keep millions");

struct CAlphaRecord {
    int32_t atomSerial = 0;
    int32_t residueNumber = 0;
    uint32_t color = 0;     // residue colour
    uint32_t property = 0;  // residue property bits; carried, read by nothing
    // Which residue of which chain, with residueNumber: sheet and helix ends name them so.
    char chainId = ' ';
    char insertionCode = ' ';  // blank where the file has none
    // The chain's own identity where one character cannot hold its name (see ChainKey); 0 for
    // a one-character name, which chainId holds.
    uint32_t chain = 0;
    bool operator==(const CAlphaRecord&) const = default;
};

// Which chain a C-alpha or an element end belongs to: the identity a long name (or a copy of
// an assembly) was given, else the one-character id. Identities start above every character,
// so the two never meet.
constexpr uint32_t kFirstChainIdentity = 256;
constexpr uint32_t ChainKey(char chainId, uint32_t chain) {
    return chain != 0 ? chain : static_cast<unsigned char>(chainId);
}

// first and last: residue numbers when read; after Load the C-alpha indices of the two ends
// within one chain's run of C-alphas, or both kNoCAlpha when an end names no C-alpha there.
// The chains and insertion codes say which residue each number means.
constexpr int32_t kNoCAlpha = -1;

struct SheetRecord {
    int32_t strand = 0;
    int32_t sheetId = 0;
    int32_t strandCount = 0;
    int32_t first = 0;
    int32_t last = 0;
    int32_t sense = 0;
    char firstChainId = ' ';
    char firstInsertionCode = ' ';
    char lastChainId = ' ';
    char lastInsertionCode = ' ';
    uint32_t firstChain = 0;  // the ends' chain identities, as CAlphaRecord::chain
    uint32_t lastChain = 0;
    // How many C-alphas the file holds before this record: which runs of a repeated chain id
    // it follows (0 for a record in the header).
    int32_t cAlphasBefore = 0;
    bool operator==(const SheetRecord&) const = default;
};

struct HelixRecord {
    int32_t serial = 0;
    int32_t first = 0;
    int32_t last = 0;
    int32_t helixClass = 0;
    int32_t length = 0;
    char firstChainId = ' ';
    char firstInsertionCode = ' ';
    char lastChainId = ' ';
    char lastInsertionCode = ' ';
    uint32_t firstChain = 0;  // the ends' chain identities, as CAlphaRecord::chain
    uint32_t lastChain = 0;
    // How many C-alphas the file holds before this record: which runs of a repeated chain id
    // it follows (0 for a record in the header).
    int32_t cAlphasBefore = 0;
    bool operator==(const HelixRecord&) const = default;
};

struct TurnRecord {
    int32_t serial = 0;
    int32_t first = 0;  // residue numbers, always
    int32_t last = 0;
    bool operator==(const TurnRecord&) const = default;
};

struct ConectRecord {
    int32_t serial = 0;
    int32_t partners[4] = {-1, -1, -1, -1};
};
