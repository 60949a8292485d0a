// The one-character chain identifier an atom slot keeps, for chain names of any length. mmCIF
// names chains with up to four characters ("A", "AA", "B1", "xyz"); a one-character name keeps
// its character, as the PDB file has it, and each longer name gets a byte no PDB chain uses
// (0x80 and up), in the order the names are first met. Past 128 long names the bytes are used
// again: chains next to each other in a file still differ, which is what the bond search and
// the ribbons' chain runs look at.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

class CChainCodes {
public:
    // A blank or empty name (no chain) is ' '.
    char CodeFor(std::string_view name);

private:
    std::unordered_map<std::string, char> longNames_;
    unsigned next_ = 0;
    std::string lastName_;  // the last long name asked for, and its code: rows come in runs
    char lastCode_ = ' ';
};
