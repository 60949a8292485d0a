// What Load derives after reading: centring, distance bonds, unbonded marks and the C-alpha
// indices of sheet and helix ends.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"

namespace {

bool IsWater(const AtomRecord& a) {
    return std::strcmp(a.residueName, "HOH") == 0;
}

bool Holds(const AtomRecord& a, int32_t partner) {
    return a.bonds[0] == partner || a.bonds[1] == partner || a.bonds[2] == partner ||
           a.bonds[3] == partner;
}

// First index in cAlphas of each residue number, so resolving many ends stays linear.
std::unordered_map<int32_t, int32_t> FirstCAlphaIndices(const std::vector<CAlphaRecord>& list) {
    std::unordered_map<int32_t, int32_t> first;
    first.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        first.try_emplace(list[i].residueNumber, static_cast<int32_t>(i));
    }
    return first;
}

int32_t Lookup(const std::unordered_map<int32_t, int32_t>& first, int32_t residueNumber) {
    const auto it = first.find(residueNumber);
    return it != first.end() ? it->second : 0;
}

}  // namespace

void CMolecule::CenterAtoms() {
    bool any = false;
    Vec3 lo;
    Vec3 hi;
    for (const AtomRecord& a : atoms) {
        if (a.serial == 0) {
            continue;
        }
        const Vec3& p = a.position;
        if (!any) {
            lo = hi = p;
            any = true;
            continue;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (!any) {
        return;  // nothing to centre on
    }
    // Halves first: the same value as halving the sum, without overflowing for huge coordinates.
    const Vec3 centre{lo.x * 0.5f + hi.x * 0.5f, lo.y * 0.5f + hi.y * 0.5f,
                      lo.z * 0.5f + hi.z * 0.5f};
    for (AtomRecord& a : atoms) {
        a.position -= centre;
    }
}

void CMolecule::FindBonds(const EngineSettings& settings) {
    const float maxDistance = settings.MOLECULE_MAX_BONDDISTANCE;
    const float minDistance = settings.MOLECULE_MIN_BONDDISTANCE;
    // Squared bounds with a margin rule out most pairs without a square root; the limits
    // themselves are tested on the distance, so both stay inclusive exactly.
    const float maxSquared = maxDistance * maxDistance * 1.0001f;
    const float minSquared = minDistance * minDistance * 0.9999f;
    const size_t n = atoms.size();
    for (size_t i = 1; i < n; ++i) {
        const AtomRecord& a = atoms[i];
        if (a.serial == 0 || a.element[0] == 'H' || IsWater(a)) {
            continue;  // hydrogens and water start no search
        }
        for (size_t j = i + 1; j < n; ++j) {
            const AtomRecord& b = atoms[j];
            if (b.serial == 0) {
                continue;
            }
            const int64_t residueGap = int64_t{b.residueNumber} - int64_t{a.residueNumber};
            if (std::llabs(residueGap) > 1 || b.chainId != a.chainId) {
                break;
            }
            const float dx = b.position.x - a.position.x;
            const float dy = b.position.y - a.position.y;
            const float dz = b.position.z - a.position.z;
            const float squared = dx * dx + dy * dy + dz * dz;
            if (squared > maxSquared || squared < minSquared) {
                continue;
            }
            const float d = std::sqrt(squared);
            if (d <= maxDistance && d >= minDistance) {
                AddBond(static_cast<int32_t>(i), static_cast<int32_t>(j));
            }
        }
    }
}

void CMolecule::AddBond(int32_t a, int32_t b) {
    AtomRecord& first = atoms[static_cast<size_t>(a)];
    if (Holds(first, b) || Holds(atoms[static_cast<size_t>(b)], a)) {
        return;
    }
    for (int32_t& entry : first.bonds) {
        if (entry == -1) {
            entry = b;
            ++first.bondCount;
            return;
        }
    }
    // All four entries in use: the bond is dropped.
}

void CMolecule::MarkUnbondedAtoms() {
    // One pass marks every atom some bonded atom names as its partner; the partners were
    // checked when they were entered, so each names an occupied slot.
    std::vector<bool> named(atoms.size(), false);
    for (const AtomRecord& a : atoms) {
        if (a.serial == 0 || a.bondCount <= 0) {
            continue;
        }
        for (int32_t partner : a.bonds) {
            if (partner > 0 && static_cast<size_t>(partner) < named.size()) {
                named[static_cast<size_t>(partner)] = true;
            }
        }
    }
    for (size_t i = 0; i < atoms.size(); ++i) {
        AtomRecord& a = atoms[i];
        if (a.serial != 0 && a.bondCount == 0 && !IsWater(a) && !named[i]) {
            a.bondCount = -1;
        }
    }
}

int32_t CMolecule::FindCAlphaIndex(int32_t residueNumber) const {
    for (size_t i = 0; i < cAlphas.size(); ++i) {
        if (cAlphas[i].residueNumber == residueNumber) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

void CMolecule::ResolveSheetResidues() {
    const auto first = FirstCAlphaIndices(cAlphas);
    for (SheetRecord& s : sheets) {
        s.first = Lookup(first, s.first);
        s.last = Lookup(first, s.last);
    }
}

void CMolecule::ResolveHelixResidues() {
    const auto first = FirstCAlphaIndices(cAlphas);
    for (HelixRecord& h : helices) {
        h.first = Lookup(first, h.first);
        h.last = Lookup(first, h.last);
    }
}
