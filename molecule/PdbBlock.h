// What the reader gathers from one stretch of a PDB file before the atoms get their serials:
// compact atom fields, the C-alpha and water atoms by position in the stretch, and the other
// records in file order. Stretches are read side by side and joined in file order afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Vec3.h"
#include "molecule/MoleculeRecords.h"

// An ATOM or HETATM line as read; half the size of an atom slot, so a large file is not held
// twice over at full size while its serials are worked out.
struct PdbAtomFields {
    int32_t serial = 0;  // as read from columns 7-11 (0 when it does not convert); then final
    int32_t residueNumber = 0;
    Vec3 position;
    char element[4] = {};  // zero-terminated, at most 3 characters
    char residueName[4] = {};
    char chainId = ' ';
};
static_assert(sizeof(PdbAtomFields) == 32, "half an atom slot");

// A C-alpha atom, named by its place in the block's atoms until its serial is known.
struct PdbCAlpha {
    uint32_t atom = 0;
    int32_t residueNumber = 0;
    uint32_t color = 0;
    uint32_t property = 0;
};

struct PdbBlock {
    std::vector<PdbAtomFields> atoms;
    std::vector<PdbCAlpha> cAlphas;
    std::vector<uint32_t> waters;  // places in atoms
    std::vector<SheetRecord> sheets;
    std::vector<HelixRecord> helices;
    std::vector<TurnRecord> turns;
    std::vector<ConectRecord> conects;
    std::string title;
    std::string compound;
    std::string author;
    int32_t hetAtoms = 0;
    bool ended = false;  // an ENDMDL line ended this block and the read

    void Clear();
    // Copies other into this block with no spare capacity.
    void AssignCompact(const PdbBlock& other);
};
