// The hashed cell grid of the bond search, with atoms at one place gathered into sites.
#include "molecule/BondGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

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
