// What the reader gathers from one stretch of a PDB file before the atoms get their serials:
// compact atom fields, the C-alpha and water atoms by position in the stretch, and the other
// records in file order. Stretches are read side by side and joined in file order afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Vec3.h"
#include "molecule/MoleculeRecords.h"
#include "molecule/readers/PdbTexts.h"

// An ATOM or HETATM line as read; half the size of an atom slot, so a large file is not held
// twice over at full size while its serials are worked out.
struct PdbAtomFields {
    int32_t serial = 0;  // as read from columns 7-11 (0 when it does not convert); then final
    int32_t residueNumber = 0;
    Vec3 position;
    char element[4] = {};  // zero-terminated, at most 3 characters
    char residueName[4] = {};
    char chainId = ' ';
    uint16_t bFactor = 0;  // hundredths, see BFactor.h
};
static_assert(sizeof(PdbAtomFields) == 32, "half an atom slot");

// A C-alpha atom, named by its place in the block's atoms until its serial is known.
struct PdbCAlpha {
    uint32_t atom = 0;
    int32_t residueNumber = 0;
    uint32_t color = 0;
    uint32_t property = 0;
    char chainId = ' ';
    char insertionCode = ' ';
    uint32_t chain = 0;  // as CAlphaRecord::chain
};

// The highest serial an atom can have: the molecule counts its slots, one more than that, in an
// int32.
constexpr int32_t kMaxSerial = INT32_MAX - 1;

// The serial rule: a serial that is 0 or below the highest so far becomes the highest plus one,
// so serials never decrease. Worked out in 64 bits, where it cannot overflow; a reader refuses a
// result above kMaxSerial before anything is placed by it.
inline int64_t ApplySerialRule(int64_t read, int64_t highest) {
    return read == 0 || read < highest ? highest + 1 : read;
}

// Thrown while the blocks are gathered when their atoms would take serials past kMaxSerial.
struct PdbSerialRangeError {
    std::string message;
};

// The serial rule over one block's atoms, summed up so that the blocks can be chained in file
// order without visiting their atoms. With m the highest serial before the block, the block's
// first atom that keeps its own serial is the first k with serial(k) > 0 and
// serial(k) >= m + k (every atom before it takes the next number). From that atom on the block
// numbers its atoms as it would after m = 0, so every m up to the highest serial(k) - k ends the
// block on one and the same serial; a larger m numbers every atom upwards from m + 1.
struct PdbSerialRun {
    int64_t keepLimit = INT64_MIN;  // highest serial(k) - k over the positive serials
    int64_t lastFromZero = 0;       // the block's last serial when it follows m = 0
    int64_t count = 0;

    // The highest serial after the block when m is the highest before it.
    int64_t HighestAfter(int64_t m) const { return m <= keepLimit ? lastFromZero : m + count; }
};

// A MODEL or ENDMDL line, by how many atoms, C-alphas, waters and HETATM lines of the block
// came before it: the models are told apart when the blocks are joined in file order.
struct PdbModelMark {
    uint32_t atoms = 0;
    uint32_t cAlphas = 0;
    uint32_t waters = 0;
    int32_t hetAtoms = 0;
    bool end = false;  // ENDMDL; MODEL otherwise
};

struct PdbBlock {
    std::vector<PdbAtomFields> atoms;
    std::vector<PdbCAlpha> cAlphas;
    std::vector<uint32_t> waters;  // places in atoms
    std::vector<SheetRecord> sheets;
    std::vector<HelixRecord> helices;
    std::vector<TurnRecord> turns;
    std::vector<ConectRecord> conects;
    std::string title;  // the texts as an mmCIF file gives them
    std::string compound;
    std::string author;
    std::string remark350;  // REMARK 350 lines, each ended by '\n'
    PdbTextLines texts;     // a PDB file's text lines, joined when the blocks are
    int32_t hetAtoms = 0;
    // An ENDMDL line came: only atom lines and model marks are taken after it (the other
    // records belong to the first model's read).
    bool ended = false;
    std::vector<PdbModelMark> marks;
    PdbSerialRun serials;  // set by SumUpSerials

    // An atom list taken over whole may have one unused place for this many atoms.
    static constexpr size_t kAtomsPerSparePlace = 8;

    // Set while the blocks are joined: the highest serial before this block, and how many
    // C-alpha and water atoms come before it in the file.
    int32_t serialBase = 0;
    size_t cAlphaBase = 0;
    size_t waterBase = 0;

    void Clear();
    // Takes other's records into this block with little spare capacity: the atoms' storage
    // itself when it has little to spare (other is then left with none), else copies, like
    // everything else. other keeps its capacity for the next stretch otherwise.
    void AssignCompact(PdbBlock& other);
    // Fills serials from the atoms as read.
    void SumUpSerials();
};
