// The chain-aware residue lookup of the C-alpha list.
#include "molecule/CAlphaIndex.h"

#include <functional>

namespace {

// Finds the C-alpha indices of an element's two ends through two hash maps filled in one pass over
// the list. The constructor numbers the runs and notes where each residue first stands in each
// run, and which run holds it first. Resolve picks the run by the first end, then looks up both
// ends in it.
uint64_t ResidueWord(char chainId, int32_t residueNumber, char insertionCode) {
    return (uint64_t{static_cast<unsigned char>(chainId)} << 40) |
           (uint64_t{static_cast<unsigned char>(insertionCode)} << 32) |
           static_cast<uint32_t>(residueNumber);
}

}  // namespace

size_t CCAlphaIndex::KeyHash::operator()(const Key& k) const {
    // Without the cast to uint32_t a negative number's sign bits would cover the run.
    const uint64_t packed = (uint64_t{k.run} << 32) | static_cast<uint32_t>(k.residueNumber);
    return std::hash<uint64_t>()(packed) ^
           (static_cast<size_t>(static_cast<unsigned char>(k.insertionCode)) * 0x9e3779b97f4a7c15u);
}

CCAlphaIndex::CCAlphaIndex(const std::vector<CAlphaRecord>& cAlphas) {
    first_.reserve(cAlphas.size());
    uint32_t run = 0;
    for (size_t i = 0; i < cAlphas.size(); ++i) {
        const CAlphaRecord& c = cAlphas[i];
        // Chains A, A, B, A give runs 0, 0, 1, 2.
        if (i > 0 && c.chainId != cAlphas[i - 1].chainId) {
            ++run;
        }
        // try_emplace leaves an existing entry alone, so the earliest record wins in both maps.
        first_.try_emplace(Key{run, c.residueNumber, c.insertionCode}, static_cast<int32_t>(i));
        firstRun_.try_emplace(ResidueWord(c.chainId, c.residueNumber, c.insertionCode), run);
    }
}

int32_t CCAlphaIndex::Find(uint32_t run, const ResidueKey& residue) const {
    const auto it = first_.find(Key{run, residue.residueNumber, residue.insertionCode});
    return it != first_.end() ? it->second : kNoCAlpha;
}

CAlphaSpan CCAlphaIndex::Resolve(const ResidueKey& first, const ResidueKey& last) const {
    const auto run =
        firstRun_.find(ResidueWord(first.chainId, first.residueNumber, first.insertionCode));
    if (run == firstRun_.end() || first.chainId != last.chainId) {
        return {};
    }
    const int32_t l = Find(run->second, last);
    // The first end is sure to be found: firstRun_ and first_ were filled together.
    return l == kNoCAlpha ? CAlphaSpan{} : CAlphaSpan{Find(run->second, first), l};
}
