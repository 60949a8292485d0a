// The distance bond search written out plainly, as the reference the fast search is checked
// against: every atom that starts a search scans the following ones until the residue number
// moves more than 1 or the chain changes, and enters each partner within both limits
// (inclusive) that neither atom names yet, while it has a free entry.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "molecule/MoleculeRecords.h"

namespace reference {

inline void PlainBonds(std::vector<AtomRecord>& atoms, float maxDistance, float minDistance) {
    const auto holds = [](const AtomRecord& a, int32_t p) {
        return a.bonds[0] == p || a.bonds[1] == p || a.bonds[2] == p || a.bonds[3] == p;
    };
    for (size_t i = 1; i < atoms.size(); ++i) {
        AtomRecord& a = atoms[i];
        if (a.serial == 0 || a.element[0] == 'H' || std::strcmp(a.residueName, "HOH") == 0)
            continue;
        for (size_t j = i + 1; j < atoms.size(); ++j) {
            const AtomRecord& b = atoms[j];
            if (b.serial == 0)
                continue;
            if (std::llabs(int64_t{b.residueNumber} - a.residueNumber) > 1 ||
                b.chainId != a.chainId)
                break;
            const float dx = b.position.x - a.position.x;
            const float dy = b.position.y - a.position.y;
            const float dz = b.position.z - a.position.z;
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (!(d <= maxDistance && d >= minDistance) || holds(a, static_cast<int32_t>(j)) ||
                holds(b, static_cast<int32_t>(i)))
                continue;
            for (int32_t& e : a.bonds) {
                if (e == -1) {
                    e = static_cast<int32_t>(j);
                    ++a.bondCount;
                    break;
                }
            }
        }
    }
}

}  // namespace reference
