// Emptying and compacting a block of read records.
#include "molecule/PdbBlock.h"

void PdbBlock::Clear() {
    atoms.clear();
    cAlphas.clear();
    waters.clear();
    sheets.clear();
    helices.clear();
    turns.clear();
    conects.clear();
    title.clear();
    compound.clear();
    author.clear();
    hetAtoms = 0;
    ended = false;
}

void PdbBlock::AssignCompact(const PdbBlock& other) {
    // Vectors built by assign from a range get exactly that many elements of capacity.
    const auto copy = [](auto& to, const auto& from) {
        to = {};
        to.assign(from.begin(), from.end());
    };
    copy(atoms, other.atoms);
    copy(cAlphas, other.cAlphas);
    copy(waters, other.waters);
    copy(sheets, other.sheets);
    copy(helices, other.helices);
    copy(turns, other.turns);
    copy(conects, other.conects);
    title = other.title;
    compound = other.compound;
    author = other.author;
    hetAtoms = other.hetAtoms;
    ended = other.ended;
}
