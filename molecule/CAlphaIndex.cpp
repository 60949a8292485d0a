// The chain-aware residue lookup of the C-alpha list.
#include "molecule/CAlphaIndex.h"

#include <functional>

namespace {

size_t ChainSlot(char chainId) {
    return static_cast<unsigned char>(chainId);
}

}  // namespace

size_t CCAlphaIndex::KeyHash::operator()(const Key& k) const {
    const uint64_t packed = (uint64_t{k.run} << 32) | static_cast<uint32_t>(k.residueNumber);
    return std::hash<uint64_t>()(packed) ^
           (static_cast<size_t>(static_cast<unsigned char>(k.insertionCode)) * 0x9e3779b97f4a7c15u);
}

CCAlphaIndex::CCAlphaIndex(const std::vector<CAlphaRecord>& cAlphas) {
    first_.reserve(cAlphas.size());
    uint32_t run = 0;
    for (size_t i = 0; i < cAlphas.size(); ++i) {
        const CAlphaRecord& c = cAlphas[i];
        if (i == 0 || c.chainId != cAlphas[i - 1].chainId) {
            run = i == 0 ? 0 : run + 1;
            chainRuns_[ChainSlot(c.chainId)].push_back(run);
        }
        first_.try_emplace(Key{run, c.residueNumber, c.insertionCode}, static_cast<int32_t>(i));
    }
}

int32_t CCAlphaIndex::Find(uint32_t run, const ResidueKey& residue) const {
    const auto it = first_.find(Key{run, residue.residueNumber, residue.insertionCode});
    return it != first_.end() ? it->second : kNoCAlpha;
}

CAlphaSpan CCAlphaIndex::Resolve(const ResidueKey& first, const ResidueKey& last) const {
    if (first.chainId != last.chainId) {
        return {};
    }
    for (uint32_t run : chainRuns_[ChainSlot(first.chainId)]) {
        const int32_t f = Find(run, first);
        if (f == kNoCAlpha) {
            continue;
        }
        const int32_t l = Find(run, last);
        return l == kNoCAlpha ? CAlphaSpan{} : CAlphaSpan{f, l};
    }
    return {};
}
