// Finds the atoms near a given atom without looking at all of them: occupied slots in cubic
// cells at least one maximum bond distance wide, so every atom within that distance lies in one
// of the 27 cells around. Cells are numbered row by row over the molecule's box and folded into
// a table about twice the atom count, so neighbouring cells mostly sit side by side in memory.
// Used where the bond search would otherwise compare an atom with a long run of atoms that share
// its residue number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "molecule/MoleculeRecords.h"

class CBondGrid {
public:
    CBondGrid(const std::vector<AtomRecord>& atoms, float maxDistance);

    struct Entry {
        int32_t slot;
        Vec3 position;  // a copy, so testing a candidate's distance stays in the grid's memory
    };

    // The occupied slots j with lo < j < hi in the cells around slot i, ascending by slot, no
    // repeats. Every slot within maxDistance of atom i is among them; others may be too.
    void Near(size_t i, size_t lo, size_t hi, std::vector<Entry>& out) const;
    // Every occupied slot, cell by cell: visiting atoms in this order keeps the cells around
    // each in the cache.
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    struct Cell {
        int32_t x, y, z;
    };
    Cell CellOf(const Vec3& p) const;
    size_t Bucket(int32_t x, int32_t y, int32_t z) const;

    const std::vector<AtomRecord>& atoms_;
    float inverseCellSize_;
    size_t mask_;
    Cell origin_{};
    uint64_t strideX_ = 0;
    uint64_t strideY_ = 0;
    std::vector<uint32_t> starts_;  // bucket b holds entries_[starts_[b] .. starts_[b + 1])
    std::vector<Entry> entries_;    // ascending by slot within each bucket
};
