// Emptying and compacting a block of read records, and summing up its serials.
#include "molecule/readers/PdbBlock.h"

#include <algorithm>
#include <utility>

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
    remark350.clear();
    texts.Clear();
    hetAtoms = 0;
    ended = false;
    serials = {};
}

void PdbBlock::AssignCompact(PdbBlock& other) {
    // Vectors built by assign from a range get exactly that many elements of capacity.
    const auto copy = [](auto& to, const auto& from) {
        to = {};
        to.assign(from.begin(), from.end());
    };
    // The atoms are most of a block: their storage changes hands rather than being copied,
    // unless that would keep much unused room until the slots are built.
    if (other.atoms.capacity() - other.atoms.size() <= other.atoms.size() / kAtomsPerSparePlace) {
        atoms = std::move(other.atoms);
        other.atoms = {};
    } else {
        copy(atoms, other.atoms);
    }
    copy(cAlphas, other.cAlphas);
    copy(waters, other.waters);
    copy(sheets, other.sheets);
    copy(helices, other.helices);
    copy(turns, other.turns);
    copy(conects, other.conects);
    title = other.title;
    compound = other.compound;
    author = other.author;
    remark350 = other.remark350;
    texts = other.texts;
    hetAtoms = other.hetAtoms;
    ended = other.ended;
    serials = other.serials;
}

void PdbBlock::SumUpSerials() {
    serials = {};
    int64_t highest = 0;
    int64_t k = 0;
    for (const PdbAtomFields& a : atoms) {
        if (a.serial > 0) {
            serials.keepLimit = std::max(serials.keepLimit, int64_t{a.serial} - k);
        }
        highest = ApplySerialRule(a.serial, highest);
        ++k;
    }
    serials.lastFromZero = highest;
    serials.count = static_cast<int64_t>(atoms.size());
}
