// Reads single PDB lines into a block: the record kind from the first word, then the record's
// fixed columns. Knows nothing of files or of serial numbers across lines.
#pragma once

#include <string_view>

#include "molecule/ResidueCache.h"
#include "molecule/readers/PdbBlock.h"

class CAminoAcidTable;

class CPdbLineParser {
public:
    // A first word is read like scanf "%79s".
    static constexpr size_t kMaxRecordWord = 79;
    // Atom and residue names keep at most this many characters (their fields hold 3 or 4).
    static constexpr size_t kMaxNameLength = 3;

    explicit CPdbLineParser(const CAminoAcidTable& residues) : residues_(residues) {}

    // Adds what line holds to block. MODEL and ENDMDL lines become marks; after an ENDMDL line
    // block.ended is set and only atom lines and further marks are taken.
    void ParseLine(std::string_view line, PdbBlock& block);

private:
    void ParseAtomLine(std::string_view line, std::string_view word, PdbBlock& block);

    CResidueCache residues_;
};
