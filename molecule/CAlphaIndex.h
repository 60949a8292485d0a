// Where each residue number's C-alpha stands in the C-alpha list: the first record with that
// number, whatever its chain. Built once for a molecule, so resolving every sheet and helix end
// stays linear however many there are.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "molecule/MoleculeRecords.h"

class CCAlphaIndex {
public:
    explicit CCAlphaIndex(const std::vector<CAlphaRecord>& cAlphas);

    // The index in the list of the first C-alpha of residueNumber; 0 when there is none (or no
    // C-alpha at all), which is the first C-alpha of the molecule.
    int32_t FindCAlphaIndex(int32_t residueNumber) const;

private:
    std::unordered_map<int32_t, int32_t> first_;
};
