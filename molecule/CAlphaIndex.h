// Where the residues that sheet and helix ends name stand in the C-alpha list. The list is in
// file order, so each chain's C-alphas form runs of consecutive records: usually one, more when
// a chain's ligands follow other chains or when a PDB file uses its chain letters again for
// later chains. Both ends of an element are looked up in one run, so a band never reaches into
// another chain, and chains numbered alike each keep their own elements. Chains go by ChainKey:
// a long mmCIF name or a copy of an assembly by its own identity, so there is no limit to how
// many stay apart. Built once for a molecule, so resolving every end stays linear in practice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "molecule/MoleculeRecords.h"

// A residue as a sheet or helix end names it.
struct ResidueKey {
    uint32_t chain = ' ';  // ChainKey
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

    // The runs of first's chain that hold both ends, in file order.
    std::vector<uint32_t> Candidates(const ResidueKey& first, const ResidueKey& last) const;
    // The first C-alpha index of both ends within one run; both kNoCAlpha unless both are
    // there (the last end's chain must be the first end's).
    CAlphaSpan In(uint32_t run, const ResidueKey& first, const ResidueKey& last) const;
    // The C-alpha index a run starts at.
    int32_t RunStart(uint32_t run) const { return runStarts_[run]; }

    // The span in the first run holding both ends, as Candidates gives them.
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
    struct WordHash {
        size_t operator()(uint64_t w) const;
    };
    // The first C-alpha of a residue within one run, kNoCAlpha when there is none.
    int32_t Find(uint32_t run, const ResidueKey& residue) const;

    // Runs are numbered in file order. first_: the first C-alpha of a residue within each run;
    // firstRun_: the first run holding a residue, by chain, insertion code and number;
    // laterRuns_: the further runs holding it, only for the residues more than one run holds.
    std::vector<int32_t> runStarts_;
    std::unordered_map<Key, int32_t, KeyHash> first_;
    std::unordered_map<uint64_t, uint32_t, WordHash> firstRun_;
    std::unordered_map<uint64_t, std::vector<uint32_t>, WordHash> laterRuns_;
};

// Chooses the run for each element of a file, in file order, where a chain id names more than
// one run holding its ends (a PDB file whose chain letters repeat):
//  - a record that follows such a run in the file (the latest one before it) resolves into it;
//  - otherwise (a record in the header, or one whose run was taken already by an identical
//    record) it takes the first such run after it that no identical record took: the n-th of
//    identical header records goes to the n-th run;
//  - when every run is taken, it shares the run the first rule or the first run gives (the
//    band is drawn once).
class CRunChooser {
public:
    explicit CRunChooser(const CCAlphaIndex& index) : index_(index) {}
    CAlphaSpan Choose(const ResidueKey& first, const ResidueKey& last, int32_t cAlphasBefore);

private:
    struct Taken {
        uint32_t firstChain;
        int32_t first;
        int32_t last;
        char firstInsertion;
        char lastInsertion;
        uint32_t run;
        bool operator==(const Taken&) const = default;
    };
    struct TakenHash {
        size_t operator()(const Taken& t) const;
    };
    const CCAlphaIndex& index_;
    std::unordered_map<Taken, bool, TakenHash> taken_;
};
