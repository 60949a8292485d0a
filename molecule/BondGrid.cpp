// The hashed cell grid of the bond search.
#include "molecule/BondGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Cells are a little wider than the bond distance, so rounding in the cell arithmetic can never
// put two atoms within that distance two cells apart.
constexpr float kCellMargin = 1.01f;
// Far-off or non-finite coordinates share the outermost cells; they are still tested by
// distance, only less quickly.
constexpr float kMaxCellIndex = 1 << 29;
// Buckets per occupied slot: few collisions, little memory.
constexpr size_t kBucketsPerAtom = 2;

int32_t CellIndex(float coordinate, float inverseCellSize) {
    const float c = std::floor(coordinate * inverseCellSize);
    if (!(c > -kMaxCellIndex)) {
        return static_cast<int32_t>(-kMaxCellIndex);  // NaN lands here as well
    }
    return static_cast<int32_t>(std::min(c, kMaxCellIndex));
}

}  // namespace

CBondGrid::CBondGrid(const std::vector<AtomRecord>& atoms, float maxDistance)
    : atoms_(atoms),
      inverseCellSize_(1.0f / std::max(maxDistance * kCellMargin, 1e-3f)),
      mask_(std::bit_ceil(std::max<size_t>(atoms.size() * kBucketsPerAtom, 1)) - 1) {
    Cell lo{0, 0, 0};
    Cell hi{0, 0, 0};
    bool any = false;
    for (size_t j = 1; j < atoms.size(); ++j) {
        if (atoms[j].serial == 0) {
            continue;
        }
        const Cell c = CellOf(atoms[j].position);
        lo = any ? Cell{std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)} : c;
        hi = any ? Cell{std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)} : c;
        any = true;
    }
    // A margin of one cell on each side; the products wrap for absurd boxes, which only folds
    // more cells together.
    origin_ = {lo.x - 1, lo.y - 1, lo.z - 1};
    strideY_ = static_cast<uint64_t>(int64_t{hi.z} - lo.z + 3);
    strideX_ = strideY_ * static_cast<uint64_t>(int64_t{hi.y} - lo.y + 3);

    std::vector<uint32_t> bucketOf(atoms.size(), 0);
    starts_.assign(mask_ + 2, 0);
    for (size_t j = 1; j < atoms.size(); ++j) {
        if (atoms[j].serial == 0) {
            continue;
        }
        const Cell c = CellOf(atoms[j].position);
        bucketOf[j] = static_cast<uint32_t>(Bucket(c.x, c.y, c.z));
        ++starts_[bucketOf[j] + 1];
    }
    for (size_t b = 1; b < starts_.size(); ++b) {
        starts_[b] += starts_[b - 1];
    }
    entries_.resize(starts_.back());
    std::vector<uint32_t> fill(starts_.begin(), starts_.end() - 1);
    for (size_t j = 1; j < atoms.size(); ++j) {
        if (atoms[j].serial != 0) {
            entries_[fill[bucketOf[j]]++] = {static_cast<int32_t>(j), atoms[j].position};
        }
    }
}

CBondGrid::Cell CBondGrid::CellOf(const Vec3& p) const {
    return {CellIndex(p.x, inverseCellSize_), CellIndex(p.y, inverseCellSize_),
            CellIndex(p.z, inverseCellSize_)};
}

size_t CBondGrid::Bucket(int32_t x, int32_t y, int32_t z) const {
    const auto offset = [](int32_t v, int32_t from) {
        return static_cast<uint64_t>(int64_t{v} - int64_t{from});
    };
    const uint64_t index =
        offset(x, origin_.x) * strideX_ + offset(y, origin_.y) * strideY_ + offset(z, origin_.z);
    return static_cast<size_t>(index & mask_);
}

void CBondGrid::Near(size_t i, size_t lo, size_t hi, std::vector<Entry>& out) const {
    out.clear();
    const Cell c = CellOf(atoms_[i].position);
    size_t buckets[27];
    size_t count = 0;
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dz = -1; dz <= 1; ++dz) {
                // Wrapping at the outermost cells only adds candidates.
                const auto step = [](int32_t v, int32_t d) {
                    return static_cast<int32_t>(static_cast<uint32_t>(v) +
                                                static_cast<uint32_t>(d));
                };
                buckets[count++] = Bucket(step(c.x, dx), step(c.y, dy), step(c.z, dz));
            }
        }
    }
    // Two neighbour cells may share a bucket; each bucket is looked through once.
    std::sort(buckets, buckets + count);
    count = static_cast<size_t>(std::unique(buckets, buckets + count) - buckets);
    for (size_t k = 0; k < count; ++k) {
        const Entry* first = entries_.data() + starts_[buckets[k]];
        const Entry* last = entries_.data() + starts_[buckets[k] + 1];
        // Slots are ascending within a bucket: skip to the first above lo.
        const Entry* e = std::partition_point(
            first, last, [lo](const Entry& x) { return static_cast<size_t>(x.slot) <= lo; });
        for (; e != last && static_cast<size_t>(e->slot) < hi; ++e) {
            out.push_back(*e);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.slot < b.slot; });
}
