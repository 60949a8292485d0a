// Chain names to chain identifiers.
#include "molecule/ChainCodes.h"

// Returns one-character names as they stand and gives longer ones bytes from a counter, 0x80 to
// 0xFF and round again, remembering each name's byte.
char CChainCodes::CodeFor(std::string_view name) {
    if (name.empty()) {
        return ' ';
    }
    if (name.size() == 1) {
        return name[0];
    }
    if (name == lastName_) {
        return lastCode_;
    }
    auto [it, added] = longNames_.try_emplace(std::string(name), ' ');
    if (added) {
        it->second = static_cast<char>(0x80 + next_ % 128);
        ++next_;
    }
    lastName_ = name;
    lastCode_ = it->second;
    return lastCode_;
}
