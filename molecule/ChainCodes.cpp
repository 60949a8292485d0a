// Chain names to chain identifiers.
#include "molecule/ChainCodes.h"

#include "molecule/MoleculeRecords.h"

// Numbers long chain names in first-met order. CodeFor folds that number into a byte and
// IdentityFor keeps it whole, so the two agree on a name whichever is asked first.
uint32_t CChainCodes::Ordinal(std::string_view name) {
    if (name == lastName_) {
        return lastOrdinal_;
    }
    const auto [it, added] =
        longNames_.try_emplace(std::string(name), static_cast<uint32_t>(longNames_.size()));
    lastName_ = name;
    lastOrdinal_ = it->second;
    return lastOrdinal_;
}

char CChainCodes::CodeFor(std::string_view name) {
    if (name.empty()) {
        return ' ';
    }
    if (name.size() == 1) {
        return name[0];
    }
    // Ordinal 0 gives 0x80, 127 gives 0xFF, and 128 gives 0x80 again.
    return static_cast<char>(0x80 + Ordinal(name) % 128);
}

uint32_t CChainCodes::IdentityFor(std::string_view name) {
    return name.size() <= 1 ? 0 : kFirstChainIdentity + Ordinal(name);
}
