#include "world/MoleculeProbes.h"

#include <cmath>

#include "molecule/Molecule.h"

namespace {

// The scan compares squared distances in single precision; this much slack keeps every atom the
// exact test would take, which then decides on the few that pass.
constexpr float kScanSlack = 1.001f;

// (p * world - vessel) * inverseScale, as Vec3TransformPoint computes it, squared length.
struct ReachScan {
    ReachScan(const Mat4& w, const Mat4& s, const Vec3& v) : world(w), inverseScale(s), vessel(v) {}

    float SquaredDistance(const Vec3& p) const {
        const float ax = p.x * world._11 + p.y * world._21 + p.z * world._31 + world._41 - vessel.x;
        const float ay = p.x * world._12 + p.y * world._22 + p.z * world._32 + world._42 - vessel.y;
        const float az = p.x * world._13 + p.y * world._23 + p.z * world._33 + world._43 - vessel.z;
        const float dx = ax * inverseScale._11 + ay * inverseScale._21 + az * inverseScale._31 +
                         inverseScale._41;
        const float dy = ax * inverseScale._12 + ay * inverseScale._22 + az * inverseScale._32 +
                         inverseScale._42;
        const float dz = ax * inverseScale._13 + ay * inverseScale._23 + az * inverseScale._33 +
                         inverseScale._43;
        return dx * dx + dy * dy + dz * dz;
    }

    const Mat4& world;
    const Mat4& inverseScale;
    const Vec3& vessel;
};

}  // namespace

void CProbeAtoms::Gather(const CMolecule& molecule) {
    occupied_.clear();
    charged_.clear();
    const size_t slots = molecule.slotCount > 0 ? std::min(static_cast<size_t>(molecule.slotCount),
                                                           molecule.atoms.size())
                                                : 0;
    for (size_t slot = 0; slot < slots; ++slot) {
        const AtomRecord& atom = molecule.atoms[slot];
        if (atom.serial == 0)
            continue;
        const ProbeAtom entry{atom.position, static_cast<int32_t>(slot)};
        occupied_.push_back(entry);
        if (atom.charge != 0.0f && !std::isnan(atom.charge))
            charged_.push_back(entry);
    }
    occupied_.shrink_to_fit();
    charged_.shrink_to_fit();
}

void FindAtomsInReach(const std::vector<ProbeAtom>& atoms, const Mat4& world,
                      const Mat4& inverseScale, const Vec3& vessel, float maxDistance,
                      std::vector<ProbeHit>& hits) {
    hits.clear();
    if (!(maxDistance >= 0.0f))
        return;
    const float slack = maxDistance * kScanSlack;
    const float scanLimit = slack * slack;
    const ReachScan scan(world, inverseScale, vessel);
    for (const ProbeAtom& atom : atoms) {
        // Not a number fails this test as well: such an atom is nowhere near.
        if (!(scan.SquaredDistance(atom.position) <= scanLimit))
            continue;
        const Vec3 inWorld = Vec3TransformPoint(atom.position, world);
        const float d = Vec3Length(Vec3TransformPoint(Vec3Sub(inWorld, vessel), inverseScale));
        if (d <= maxDistance)
            hits.push_back(ProbeHit{atom.slot, inWorld, d});
    }
}
