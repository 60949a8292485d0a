// What Load derives after reading: centring, distance bonds, unbonded marks and the C-alpha
// indices of sheet and helix ends.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "config/EngineSettings.h"
#include "molecule/BondGrid.h"
#include "molecule/BondRules.h"
#include "molecule/CAlphaIndex.h"
#include "molecule/Molecule.h"

namespace {

// No further bond can be entered into an atom whose four entries are in use.
bool Full(const AtomRecord& a) {
    return a.bonds[0] != -1 && a.bonds[1] != -1 && a.bonds[2] != -1 && a.bonds[3] != -1;
}

bool Holds(const AtomRecord& a, int32_t partner) {
    return a.bonds[0] == partner || a.bonds[1] == partner || a.bonds[2] == partner ||
           a.bonds[3] == partner;
}

// A scan this long or longer looks for its partners in the cell grid instead.
constexpr size_t kLongRun = 64;

// For every slot, where the bond search from an atom in it stops: the first occupied slot after
// it of another chain or with a residue number more than 1 away, or the end. Consecutive atoms
// of the same chain and residue number stop at the same place, so it is worked out once per such
// group, from the last group to the first. The groups ahead whose residue numbers exceed every
// one nearer (and those falling below) are kept on two stacks; the nearest of them beyond the
// allowed range is where the scan stops.
std::vector<uint32_t> RunEnds(const std::vector<AtomRecord>& atoms) {
    const size_t n = atoms.size();
    std::vector<uint32_t> ends(n, static_cast<uint32_t>(n));
    struct Group {
        size_t start;
        int64_t residue;
    };
    std::vector<Group> rising;   // residue numbers grow from top to bottom
    std::vector<Group> falling;  // residue numbers shrink from top to bottom
    size_t chainChange = n;      // first occupied slot of another chain after the group
    size_t next = n;             // first occupied slot after the group
    for (size_t end = n; end > 1;) {
        size_t start = end - 1;
        if (atoms[start].serial == 0) {
            end = start;
            continue;
        }
        const AtomRecord& head = atoms[start];
        while (start > 1 && (atoms[start - 1].serial == 0 ||
                             (atoms[start - 1].chainId == head.chainId &&
                              atoms[start - 1].residueNumber == head.residueNumber))) {
            --start;
        }
        while (atoms[start].serial == 0) {
            ++start;  // the group begins at its first occupied slot
        }
        if (next < n && atoms[next].chainId != head.chainId) {
            chainChange = next;
            rising.clear();
            falling.clear();
        }
        const int64_t r = head.residueNumber;
        size_t stop = chainChange;
        // Nearest group above r + 1: the stack holds ascending values, nearest on top.
        const auto above = std::partition_point(rising.rbegin(), rising.rend(),
                                                [&](const Group& g) { return g.residue <= r + 1; });
        if (above != rising.rend()) {
            stop = std::min(stop, above->start);
        }
        const auto below = std::partition_point(falling.rbegin(), falling.rend(),
                                                [&](const Group& g) { return g.residue >= r - 1; });
        if (below != falling.rend()) {
            stop = std::min(stop, below->start);
        }
        for (size_t k = start; k < end; ++k) {
            ends[k] = static_cast<uint32_t>(stop);
        }
        while (!rising.empty() && rising.back().residue <= r) {
            rising.pop_back();
        }
        rising.push_back({start, r});
        while (!falling.empty() && falling.back().residue >= r) {
            falling.pop_back();
        }
        falling.push_back({start, r});
        next = start;
        end = start;
    }
    return ends;
}

// Sheet and helix records alike: their ends become C-alpha indices, in file order, as
// CRunChooser picks the run of a repeated chain id.
template <typename Record>
void ResolveEnds(std::vector<Record>& records, const CCAlphaIndex& index) {
    CRunChooser chooser(index);
    for (Record& r : records) {
        const CAlphaSpan span = chooser.Choose(
            {ChainKey(r.firstChainId, r.firstChain), r.first, r.firstInsertionCode},
            {ChainKey(r.lastChainId, r.lastChain), r.last, r.lastInsertionCode}, r.cAlphasBefore);
        r.first = span.first;
        r.last = span.last;
    }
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
    const bonds::Reach reach(settings.MOLECULE_MAX_BONDDISTANCE,
                             settings.MOLECULE_MIN_BONDDISTANCE);
    const size_t n = atoms.size();
    // Many atoms of one chain and residue number in a row (blank residue numbers, large ligands)
    // would make the scan below compare every pair of them; their partners come from the grid.
    std::vector<uint32_t> ends;
    bool longRuns = false;
    if (n > kLongRun) {
        ends = RunEnds(atoms);
    }
    for (size_t i = 1; i < n; ++i) {
        const AtomRecord& a = atoms[i];
        if (a.serial == 0 || !bonds::StartsSearch(a)) {
            continue;
        }
        if (!ends.empty() && ends[i] - i > kLongRun) {
            longRuns = true;  // searched below, from the grid
            continue;
        }
        for (size_t j = i + 1; j < n && !Full(a); ++j) {
            const AtomRecord& b = atoms[j];
            if (b.serial == 0) {
                continue;
            }
            const int64_t residueGap = int64_t{b.residueNumber} - int64_t{a.residueNumber};
            if (std::llabs(residueGap) > 1 || b.chainId != a.chainId) {
                break;
            }
            if (reach(a.position, b.position)) {
                AddBond(static_cast<int32_t>(i), static_cast<int32_t>(j));
            }
        }
    }
    if (longRuns) {
        FindLongRunBonds(atoms, ends, kLongRun, reach);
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
        if (a.serial != 0 && a.bondCount == 0 && !bonds::IsWater(a) && !named[i]) {
            a.bondCount = -1;
        }
    }
}

void CMolecule::ResolveSheetResidues() {
    ResolveEnds(sheets, CCAlphaIndex(cAlphas));
}

void CMolecule::ResolveHelixResidues() {
    ResolveEnds(helices, CCAlphaIndex(cAlphas));
}
