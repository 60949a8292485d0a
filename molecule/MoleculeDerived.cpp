// What Load derives after reading: centring, distance bonds, unbonded marks and the C-alpha
// indices of sheet and helix ends.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "config/EngineSettings.h"
#include "molecule/BondGrid.h"
#include "molecule/CAlphaIndex.h"
#include "molecule/Molecule.h"
#include "molecule/ParallelFor.h"

namespace {

bool IsWater(const AtomRecord& a) {
    return std::strcmp(a.residueName, "HOH") == 0;
}

// No further bond can be entered into an atom whose four entries are in use.
bool Full(const AtomRecord& a) {
    return a.bonds[0] != -1 && a.bonds[1] != -1 && a.bonds[2] != -1 && a.bonds[3] != -1;
}

bool Holds(const AtomRecord& a, int32_t partner) {
    return a.bonds[0] == partner || a.bonds[1] == partner || a.bonds[2] == partner ||
           a.bonds[3] == partner;
}

// AddBond for the side-by-side grid search: the same rule, with atom a's entries owned by the
// calling thread and b's entries read as relaxed atomics.
int32_t LoadEntry(int32_t& entry) {
    return std::atomic_ref<int32_t>(entry).load(std::memory_order_relaxed);
}

bool HasFreeEntry(AtomRecord& a) {
    return LoadEntry(a.bonds[0]) == -1 || LoadEntry(a.bonds[1]) == -1 ||
           LoadEntry(a.bonds[2]) == -1 || LoadEntry(a.bonds[3]) == -1;
}

void AddBondShared(std::vector<AtomRecord>& atoms, size_t a, int32_t b) {
    AtomRecord& first = atoms[a];
    AtomRecord& second = atoms[static_cast<size_t>(b)];
    const int32_t self = static_cast<int32_t>(a);
    int32_t* free = nullptr;
    for (size_t k = 0; k < 4; ++k) {
        const int32_t e = LoadEntry(first.bonds[k]);
        if (e == b || LoadEntry(second.bonds[k]) == self) {
            return;
        }
        if (e == -1 && free == nullptr) {
            free = &first.bonds[k];
        }
    }
    if (free != nullptr) {
        std::atomic_ref<int32_t>(*free).store(b, std::memory_order_relaxed);
        ++first.bondCount;
    }
}

// Sites below this are searched on the calling thread alone.
constexpr size_t kMinParallelSites = 20000;
// Pieces of the sites per thread, so threads that finish early find more.
constexpr size_t kPiecesPerThread = 16;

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

// Sheet and helix records alike: their ends become C-alpha indices.
template <typename Record>
void ResolveEnds(std::vector<Record>& records, const CCAlphaIndex& index) {
    for (Record& r : records) {
        const CAlphaSpan span = index.Resolve({r.firstChainId, r.first, r.firstInsertionCode},
                                              {r.lastChainId, r.last, r.lastInsertionCode});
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
    const float maxDistance = settings.MOLECULE_MAX_BONDDISTANCE;
    const float minDistance = settings.MOLECULE_MIN_BONDDISTANCE;
    // Squared bounds with a margin rule out most pairs without a square root; the limits
    // themselves are tested on the distance, so both stay inclusive exactly.
    const float maxSquared = maxDistance * maxDistance * 1.0001f;
    // A lower limit of zero or below excludes no pair: only a positive one may be squared.
    const float minSquared = minDistance > 0.0f ? minDistance * minDistance * 0.9999f : -1.0f;
    const auto withinBondReach = [&](const Vec3& p, const Vec3& q) {
        const float dx = q.x - p.x;
        const float dy = q.y - p.y;
        const float dz = q.z - p.z;
        const float squared = dx * dx + dy * dy + dz * dz;
        if (squared > maxSquared || squared < minSquared) {
            return false;
        }
        const float d = std::sqrt(squared);
        return d <= maxDistance && d >= minDistance;
    };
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
        if (a.serial == 0 || a.element[0] == 'H' || IsWater(a)) {
            continue;  // hydrogens and water start no search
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
            if (withinBondReach(a.position, b.position)) {
                AddBond(static_cast<int32_t>(i), static_cast<int32_t>(j));
            }
        }
    }
    if (!longRuns) {
        return;
    }
    // What AddBond(i, j) does depends only on atom i's entries, the order of its j and the
    // CONECT entries of j (a distance bond of j never names an earlier atom), so atoms may be
    // searched in any order as long as each takes its partners in ascending j, as the scan does.
    // Atoms of one site share their distance to every other site: the sites within bond reach
    // are found once for all of them, and a site's own atoms are never partners of each other
    // while the lower limit is above zero (their distance is 0).
    // The sites are searched side by side. Each atom is written only by the thread searching
    // its site; the entries of a partner j are read for a CONECT entry naming atom i, which
    // stays where it is, while other threads may fill j's free entries with slots above j: the
    // entries are read and written as relaxed atomics, and what is read decides the same way
    // whenever it is read.
    const CBondGrid grid(atoms, maxDistance);
    const std::vector<int32_t>& slots = grid.Slots();
    const std::vector<CBondGrid::Site>& sites = grid.Sites();
    struct Run {
        const int32_t* next;
        const int32_t* end;
    };
    struct Scratch {
        std::vector<const CBondGrid::Site*> near;
        std::vector<Run> runs;
    };
    const size_t threads = sites.size() >= kMinParallelSites ? UsableCores() : 1;
    const size_t pieces = threads > 1 ? threads * kPiecesPerThread : 1;
    std::vector<Scratch> scratch(threads);
    const auto search = [&](const CBondGrid::Site& site, Scratch& work) {
        std::vector<const CBondGrid::Site*>& near = work.near;
        std::vector<Run>& runs = work.runs;
        bool nearFound = false;
        for (uint32_t k = site.first; k < site.first + site.count; ++k) {
            const size_t i = static_cast<size_t>(slots[k]);
            AtomRecord& a = atoms[i];
            if (a.element[0] == 'H' || IsWater(a) || ends[i] - i <= kLongRun) {
                continue;
            }
            if (!nearFound) {
                grid.SitesNear(site, near);
                const auto out = std::remove_if(near.begin(), near.end(), [&](const auto* t) {
                    return !withinBondReach(site.position, t->position);
                });
                near.erase(out, near.end());
                nearFound = true;
            }
            // The partners above i and below the scan's stop, merged in ascending order from
            // the sites in reach, until atom i has no free entry left.
            runs.clear();
            for (const CBondGrid::Site* t : near) {
                const int32_t* from = slots.data() + t->first;
                const int32_t* to = from + t->count;
                const int32_t* above = std::upper_bound(from, to, static_cast<int32_t>(i));
                if (above != to && static_cast<size_t>(*above) < ends[i]) {
                    runs.push_back({above, to});
                }
            }
            while (!runs.empty() && HasFreeEntry(a)) {
                size_t lowest = 0;
                for (size_t r = 1; r < runs.size(); ++r) {
                    lowest = *runs[r].next < *runs[lowest].next ? r : lowest;
                }
                Run& run = runs[lowest];
                AddBondShared(atoms, i, *run.next);
                if (++run.next == run.end || static_cast<size_t>(*run.next) >= ends[i]) {
                    runs[lowest] = runs.back();
                    runs.pop_back();
                }
            }
        }
    };
    ParallelFor(threads, pieces, [&](size_t piece, size_t worker) {
        const size_t from = sites.size() * piece / pieces;
        const size_t to = sites.size() * (piece + 1) / pieces;
        for (size_t s = from; s < to; ++s) {
            search(sites[s], scratch[worker]);
        }
        return true;
    });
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

void CMolecule::ResolveSheetResidues() {
    ResolveEnds(sheets, CCAlphaIndex(cAlphas));
}

void CMolecule::ResolveHelixResidues() {
    ResolveEnds(helices, CCAlphaIndex(cAlphas));
}
