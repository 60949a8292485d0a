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
    bool operator==(const CAlphaRecord&) const = default;
};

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
