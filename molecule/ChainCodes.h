// Chain names of any length to what the molecule keeps of them. mmCIF names chains with up to
// four characters ("A", "AA", "B1", "xyz"). A one-character name keeps its character, as the PDB
// file has it. Each longer name gets an identity of its own (kFirstChainIdentity and up, in the
// order the names are first met), which C-alphas and element ends carry, so any number of chains
// stay apart; its atoms keep a byte no PDB chain uses (0x80 and up) besides. Past 128 long names
// those bytes are used again: chains next to each other in a file still differ, which is all the
// bond search looks at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class CChainCodes {
public:
    // A blank or empty name (no chain) is ' '.
    char CodeFor(std::string_view name);
    // 0 for an empty or one-character name, else the name's own identity.
    uint32_t IdentityFor(std::string_view name);

private:
    // The long name's place in first-met order.
    uint32_t Ordinal(std::string_view name);

    std::unordered_map<std::string, uint32_t> longNames_;
    std::string lastName_;  // the last long name asked for, and its place: rows come in runs
    uint32_t lastOrdinal_ = 0;
};
