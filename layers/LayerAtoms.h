// Lookups the layers share. Serial numbers in the molecule's lists (bond partners, C-alphas,
// waters) are used as slot indices; these give the atom only when the slot exists and is
// occupied, so that no list entry can make a layer read outside the atom array.
#pragma once

#include <cstddef>
#include <cstdint>

#include "molecule/Molecule.h"

namespace layers {

inline const AtomRecord* OccupiedAtom(const CMolecule& molecule, int32_t serial) {
    if (serial <= 0 || static_cast<size_t>(serial) >= molecule.atoms.size())
        return nullptr;
    const AtomRecord& atom = molecule.atoms[static_cast<size_t>(serial)];
    return atom.serial != 0 ? &atom : nullptr;
}

// A count field, but never more than its list holds.
inline int32_t Bounded(int32_t count, size_t held) {
    if (count <= 0)
        return 0;
    return static_cast<size_t>(count) < held ? count : static_cast<int32_t>(held);
}
inline int32_t CAlphaCount(const CMolecule& m) {
    return Bounded(m.cAlphaCount, m.cAlphas.size());
}
inline int32_t WaterCount(const CMolecule& m) {
    return Bounded(m.waterCount, m.waters.size());
}
inline int32_t SheetCount(const CMolecule& m) {
    return Bounded(m.sheetCount, m.sheets.size());
}
inline int32_t HelixCount(const CMolecule& m) {
    return Bounded(m.helixCount, m.helices.size());
}

// The atom of C-alpha record k, or none when k is outside the list or names no atom.
inline const AtomRecord* CAlphaAtom(const CMolecule& molecule, int32_t k) {
    if (k < 0 || k >= CAlphaCount(molecule))
        return nullptr;
    return OccupiedAtom(molecule, molecule.cAlphas[static_cast<size_t>(k)].atomSerial);
}

// The slots the layers visit: slotCount, but never more than the array holds.
inline size_t SlotCount(const CMolecule& molecule) {
    const size_t count = molecule.slotCount > 0 ? static_cast<size_t>(molecule.slotCount) : 0;
    return count < molecule.atoms.size() ? count : molecule.atoms.size();
}

}  // namespace layers
