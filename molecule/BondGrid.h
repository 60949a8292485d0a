// Finds the atoms near a given place without looking at all of them: occupied slots in cubic
// cells at least one maximum bond distance wide, so every atom within that distance lies in one
// of the 27 cells around. Atoms at exactly the same place form one site, tested by distance once
// for all of them: thousands of atoms piled on one spot (blank coordinates) then cost no more
// than one. Short pieces of a row of cells along z start at a bucket mixed from all three cell
// coordinates, and the piece's cells follow one another from there: neighbouring cells mostly
// stay side by side in memory, and no layout of the cells, however far apart some lie, folds
// whole rows or planes into one bucket.
// Used where the bond search would otherwise compare an atom with a long run of atoms that share
// its residue number: FindLongRunBonds searches those atoms' partners through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "molecule/BondRules.h"
#include "molecule/MoleculeRecords.h"

class CBondGrid {
public:
    CBondGrid(const std::vector<AtomRecord>& atoms, float maxDistance);

    struct Cell {
        int32_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    // Atoms whose positions are identical bit for bit.
    struct Site {
        Vec3 position;
        Cell cell;
        uint32_t first;  // its slots are Slots()[first .. first + count), ascending
        uint32_t count;
    };

    // Every site, bucket by bucket: visiting atoms in this order keeps the sites of one cell
    // together.
    const std::vector<Site>& Sites() const { return sites_; }
    const std::vector<int32_t>& Slots() const { return slots_; }
    // The sites in the 27 cells around site s, s itself among them. Every atom within
    // maxDistance of s is in one of them; others may be too.
    void SitesNear(const Site& s, std::vector<const Site*>& out) const;
    // The most sites that share one bucket: small for every layout of the cells.
    size_t LargestBucket() const;

private:
    Cell CellOf(const Vec3& p) const;
    size_t Bucket(const Cell& c) const;
    static uint64_t RowKey(int32_t x, int32_t y);
    size_t BucketInRow(uint64_t row, int32_t z) const;

    float inverseCellSize_;
    size_t mask_;
    std::vector<uint32_t> starts_;  // bucket b holds sites_[starts_[b] .. starts_[b + 1])
    std::vector<Site> sites_;
    std::vector<int32_t> slots_;
};

// The distance bonds of the atoms whose plain scan would be long: every atom i that starts a
// search and whose scan would stop more than longRun slots on (ends[i] - i > longRun) gets the
// bonds the scan would enter, in the same entry order: the partners within reach above i and
// below ends[i], in ascending order, until its entries are full. Atoms are searched on several
// threads when there are many places to search from.
void FindLongRunBonds(std::vector<AtomRecord>& atoms, const std::vector<uint32_t>& ends,
                      size_t longRun, const bonds::Reach& reach);
