// Where the residues that sheet and helix ends name stand in the C-alpha list. The list is in
// file order, so each chain's C-alphas form runs of consecutive records: usually one, more when
// a chain's ligands follow other chains. Both ends of an element are looked up in one run, so a
// band never reaches into another chain, and chains numbered alike each keep their own elements.
// Built once for a molecule, so resolving every end stays linear however many there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "molecule/MoleculeRecords.h"

// A residue as a sheet or helix end names it.
struct ResidueKey {
    char chainId = ' ';
    int32_t residueNumber = 0;
    char insertionCode = ' ';
};

// The C-alpha indices of an element's two ends, both kNoCAlpha when it has none.
struct CAlphaSpan {
    int32_t first = kNoCAlpha;
    int32_t last = kNoCAlpha;
};

class CCAlphaIndex {
public:
    explicit CCAlphaIndex(const std::vector<CAlphaRecord>& cAlphas);

    // first: the first C-alpha of that residue, in the first run of its chain that holds one;
    // last: the first C-alpha of its residue in that same run (the last end's chain must be the
    // first end's). Both kNoCAlpha unless both are found.
    CAlphaSpan Resolve(const ResidueKey& first, const ResidueKey& last) const;

private:
    struct Key {
        uint32_t run;
        int32_t residueNumber;
        char insertionCode;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    // The first C-alpha of a residue within one run, kNoCAlpha when there is none.
    int32_t Find(uint32_t run, const ResidueKey& residue) const;

    // Runs are numbered in file order. first_: the first C-alpha of a residue within each run;
    // firstRun_: the first run holding a residue, by chain, insertion code and number.
    std::unordered_map<Key, int32_t, KeyHash> first_;
    std::unordered_map<uint64_t, uint32_t> firstRun_;
};
