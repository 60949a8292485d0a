// The hashed cell grid of the bond search, with atoms at one place gathered into sites, and the
// search through it for the atoms whose plain scan would run long.
#include "molecule/BondGrid.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <tuple>

#include "molecule/ParallelFor.h"

namespace {

// Cells are a little wider than the bond distance, so rounding in the cell arithmetic can never
// put two atoms within that distance two cells apart.
constexpr float kCellMargin = 1.01f;
// Far-off or non-finite coordinates share the outermost cells; they are still tested by
// distance, only less quickly.
constexpr float kMaxCellIndex = 1 << 29;
// Buckets per occupied slot: few collisions, little memory.
constexpr size_t kBucketsPerAtom = 2;
// A row of cells along z is cut into pieces of this many cells; each piece starts at a bucket
// mixed from x, y and the piece's place, and its cells take the buckets after that one.
constexpr uint32_t kPieceBits = 4;
constexpr uint32_t kPieceMask = (1u << kPieceBits) - 1;

int32_t CellIndex(float coordinate, float inverseCellSize) {
    const float c = std::floor(coordinate * inverseCellSize);
    if (!(c > -kMaxCellIndex)) {
        return static_cast<int32_t>(-kMaxCellIndex);  // NaN lands here as well
    }
    return static_cast<int32_t>(std::min(c, kMaxCellIndex));
}

// A bijection of 64-bit words whose every output bit depends on every input bit.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

}  // namespace

CBondGrid::CBondGrid(const std::vector<AtomRecord>& atoms, float maxDistance)
    : inverseCellSize_(1.0f / std::max(maxDistance * kCellMargin, 1e-3f)),
      mask_(std::bit_ceil(std::max<size_t>(atoms.size() * kBucketsPerAtom, 1)) - 1) {
    // The occupied slots by bucket, ascending within each.
    std::vector<uint32_t> bucketOf(atoms.size(), 0);
    std::vector<Cell> cells(atoms.size(), Cell{0, 0, 0});
    std::vector<uint32_t> begin(mask_ + 2, 0);
    for (size_t j = 1; j < atoms.size(); ++j) {
        if (atoms[j].serial != 0) {
            cells[j] = CellOf(atoms[j].position);
            bucketOf[j] = static_cast<uint32_t>(Bucket(cells[j]));
            ++begin[bucketOf[j] + 1];
        }
    }
    for (size_t b = 1; b < begin.size(); ++b) {
        begin[b] += begin[b - 1];
    }
    slots_.resize(begin.back());
    {
        std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
        for (size_t j = 1; j < atoms.size(); ++j) {
            if (atoms[j].serial != 0) {
                slots_[fill[bucketOf[j]]++] = static_cast<int32_t>(j);
            }
        }
    }
    bucketOf = {};

    // Within a bucket, slots of one cell and one exact place come together, ascending.
    const auto key = [&](int32_t slot) {
        const Vec3& p = atoms[static_cast<size_t>(slot)].position;
        const Cell& c = cells[static_cast<size_t>(slot)];
        return std::make_tuple(c.x, c.y, c.z, Bits(p.x), Bits(p.y), Bits(p.z), slot);
    };
    const auto before = [&](int32_t a, int32_t b) { return key(a) < key(b); };
    starts_.assign(mask_ + 2, 0);
    for (size_t b = 0; b + 1 < begin.size(); ++b) {
        starts_[b] = static_cast<uint32_t>(sites_.size());
        int32_t* first = slots_.data() + begin[b];
        int32_t* last = slots_.data() + begin[b + 1];
        if (last - first > 1 && !std::is_sorted(first, last, before)) {
            std::sort(first, last, before);
        }
        for (int32_t* s = first; s != last;) {
            const Vec3& p = atoms[static_cast<size_t>(*s)].position;
            int32_t* e = s + 1;
            while (e != last) {
                const Vec3& q = atoms[static_cast<size_t>(*e)].position;
                if (Bits(q.x) != Bits(p.x) || Bits(q.y) != Bits(p.y) || Bits(q.z) != Bits(p.z)) {
                    break;
                }
                ++e;
            }
            sites_.push_back({p, cells[static_cast<size_t>(*s)],
                              static_cast<uint32_t>(s - slots_.data()),
                              static_cast<uint32_t>(e - s)});
            s = e;
        }
    }
    starts_[mask_ + 1] = static_cast<uint32_t>(sites_.size());
}

CBondGrid::Cell CBondGrid::CellOf(const Vec3& p) const {
    return {CellIndex(p.x, inverseCellSize_), CellIndex(p.y, inverseCellSize_),
            CellIndex(p.z, inverseCellSize_)};
}

size_t CBondGrid::Bucket(const Cell& c) const {
    return BucketInRow(RowKey(c.x, c.y), c.z);
}

uint64_t CBondGrid::RowKey(int32_t x, int32_t y) {
    const auto word = [](int32_t v) { return uint64_t{static_cast<uint32_t>(v)}; };
    return Mix(word(x) << 32 | word(y));
}

size_t CBondGrid::BucketInRow(uint64_t row, int32_t z) const {
    const uint32_t w = static_cast<uint32_t>(z);
    return static_cast<size_t>((Mix(row + (w >> kPieceBits)) + (w & kPieceMask)) & mask_);
}

void CBondGrid::SitesNear(const Site& s, std::vector<const Site*>& out) const {
    out.clear();
    // Wrapping at the outermost cells names cells no site has: nothing is lost.
    const auto step = [](int32_t v, int32_t d) {
        return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
    };
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const int32_t x = step(s.cell.x, dx);
            const int32_t y = step(s.cell.y, dy);
            const uint64_t row = RowKey(x, y);
            for (int32_t dz = -1; dz <= 1; ++dz) {
                const int32_t z = step(s.cell.z, dz);
                const size_t b = BucketInRow(row, z);
                // Only the sites of the cell itself: another cell in the same bucket is reached
                // (if at all) by its own step, so no site is given twice.
                for (uint32_t k = starts_[b]; k < starts_[b + 1]; ++k) {
                    const Cell& c = sites_[k].cell;
                    if (c.x == x && c.y == y && c.z == z) {
                        out.push_back(&sites_[k]);
                    }
                }
            }
        }
    }
}

size_t CBondGrid::LargestBucket() const {
    size_t largest = 0;
    for (size_t b = 0; b + 1 < starts_.size(); ++b) {
        largest = std::max<size_t>(largest, starts_[b + 1] - starts_[b]);
    }
    return largest;
}

namespace {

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

// A site in reach, its slots above the atom searched and below its scan's stop, merged in
// ascending order with the others.
struct Run {
    const int32_t* next;
    const int32_t* end;
};

// What one thread reuses from site to site.
struct Scratch {
    std::vector<const CBondGrid::Site*> near;
    std::vector<Run> runs;
};

struct LongRunSearch {
    std::vector<AtomRecord>& atoms;
    const std::vector<uint32_t>& ends;
    size_t longRun;
    const bonds::Reach& reach;
    const CBondGrid& grid;

    // The partners of every atom of the site that starts a long scan.
    void Site(const CBondGrid::Site& site, Scratch& work) const {
        const std::vector<int32_t>& slots = grid.Slots();
        std::vector<const CBondGrid::Site*>& near = work.near;
        std::vector<Run>& runs = work.runs;
        bool nearFound = false;
        for (uint32_t k = site.first; k < site.first + site.count; ++k) {
            const size_t i = static_cast<size_t>(slots[k]);
            AtomRecord& a = atoms[i];
            if (!bonds::StartsSearch(a) || ends[i] - i <= longRun) {
                continue;
            }
            if (!nearFound) {
                grid.SitesNear(site, near);
                const auto out = std::remove_if(near.begin(), near.end(), [&](const auto* t) {
                    return !reach(site.position, t->position);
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
    }
};

}  // namespace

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
void FindLongRunBonds(std::vector<AtomRecord>& atoms, const std::vector<uint32_t>& ends,
                      size_t longRun, const bonds::Reach& reach) {
    const CBondGrid grid(atoms, reach.MaxDistance());
    const std::vector<CBondGrid::Site>& sites = grid.Sites();
    const size_t threads = sites.size() >= kMinParallelSites ? UsableCores() : 1;
    const size_t pieces = threads > 1 ? threads * kPiecesPerThread : 1;
    std::vector<Scratch> scratch(threads);
    const LongRunSearch search{atoms, ends, longRun, reach, grid};
    ParallelFor(threads, pieces, [&](size_t piece, size_t worker) {
        const size_t from = sites.size() * piece / pieces;
        const size_t to = sites.size() * (piece + 1) / pieces;
        for (size_t s = from; s < to; ++s) {
            search.Site(sites[s], scratch[worker]);
        }
        return true;
    });
}
