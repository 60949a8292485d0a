// The residue-number lookup of the C-alpha list.
#include "molecule/CAlphaIndex.h"

#include <cstddef>

CCAlphaIndex::CCAlphaIndex(const std::vector<CAlphaRecord>& cAlphas) {
    first_.reserve(cAlphas.size());
    for (size_t i = 0; i < cAlphas.size(); ++i) {
        first_.try_emplace(cAlphas[i].residueNumber, static_cast<int32_t>(i));
    }
}

int32_t CCAlphaIndex::FindCAlphaIndex(int32_t residueNumber) const {
    const auto it = first_.find(residueNumber);
    return it != first_.end() ? it->second : 0;
}
