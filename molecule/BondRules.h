// What the distance bond search counts as a bond, shared by its plain scan and its grid search:
// which atoms start a search, and the two distance limits, both inclusive.
#pragma once

#include <cmath>
#include <cstring>

#include "molecule/MoleculeRecords.h"

namespace bonds {

inline bool IsWater(const AtomRecord& a) {
    return std::strcmp(a.residueName, "HOH") == 0;
}

// Hydrogens (every element code that begins with H) and water start no search.
inline bool StartsSearch(const AtomRecord& a) {
    return a.element[0] != 'H' && !IsWater(a);
}

// Whether two positions are at least minDistance and at most maxDistance apart (angstrom).
class Reach {
public:
    Reach(float maxDistance, float minDistance)
        : max_(maxDistance),
          min_(minDistance),
          // Squared bounds with a margin rule out most pairs without a square root; the limits
          // themselves are tested on the distance, so both stay inclusive exactly.
          maxSquared_(maxDistance * maxDistance * 1.0001f),
          // A lower limit of zero or below excludes no pair: only a positive one may be squared.
          minSquared_(minDistance > 0.0f ? minDistance * minDistance * 0.9999f : -1.0f) {}

    float MaxDistance() const { return max_; }

    bool operator()(const Vec3& p, const Vec3& q) const {
        const float dx = q.x - p.x;
        const float dy = q.y - p.y;
        const float dz = q.z - p.z;
        const float squared = dx * dx + dy * dy + dz * dz;
        if (squared > maxSquared_ || squared < minSquared_) {
            return false;
        }
        const float d = std::sqrt(squared);
        return d <= max_ && d >= min_;
    }

private:
    float max_;
    float min_;
    float maxSquared_;
    float minSquared_;
};

}  // namespace bonds
