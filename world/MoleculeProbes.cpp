#include "world/MoleculeProbes.h"

#include <algorithm>
#include <cmath>

#include "molecule/Molecule.h"

namespace {

// The scan compares squared distances in single precision from one combined transform; the
// relative slack and the slack for rounding at the size of the coordinates keep every atom the
// exact test would take, which then decides on the few that pass.
constexpr float kScanSlack = 1.001f;
constexpr float kRoundingSlack = 1.0e-5f;

float LargestElement(const Mat4& m) {
    float largest = 0.0f;
    for (float e : {m._11, m._12, m._13, m._21, m._22, m._23, m._31, m._32, m._33})
        largest = std::max(largest, std::fabs(e));
    return largest;
}

float LargestComponent(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

void CProbeAtoms::Gather(const CMolecule& molecule) {
    occupied_ = ProbeAtomList();
    charged_ = ProbeAtomList();
    const size_t slots = molecule.slotCount > 0 ? std::min(static_cast<size_t>(molecule.slotCount),
                                                           molecule.atoms.size())
                                                : 0;
    for (size_t slot = 0; slot < slots; ++slot) {
        const AtomRecord& atom = molecule.atoms[slot];
        if (atom.serial == 0)
            continue;
        const ProbeAtom entry{atom.position, static_cast<int32_t>(slot)};
        // An atom not a number is never in reach and does not count for the extent.
        const float extent = LargestComponent(atom.position);
        occupied_.atoms.push_back(entry);
        if (extent > occupied_.extent)
            occupied_.extent = extent;
        if (atom.charge != 0.0f && !std::isnan(atom.charge)) {
            charged_.atoms.push_back(entry);
            if (extent > charged_.extent)
                charged_.extent = extent;
        }
    }
    occupied_.atoms.shrink_to_fit();
    charged_.atoms.shrink_to_fit();
}

void FindAtomsInReach(const ProbeAtomList& list, const Mat4& world, const Mat4& inverseScale,
                      const Vec3& vessel, float maxDistance, std::vector<ProbeHit>& hits) {
    hits.clear();
    if (!(maxDistance >= 0.0f))
        return;
    // (p * world - vessel) * inverseScale is p * (world * inverseScale) minus the vessel taken by
    // the inverse scale's rotation and scale part: one transform per atom instead of two.
    const Mat4 combined = Mat4Multiply(inverseScale, world);
    Mat4 inverseScaleBlock = inverseScale;
    inverseScaleBlock._41 = inverseScaleBlock._42 = inverseScaleBlock._43 = 0.0f;
    const Vec3 offset = Vec3Sub(Vec3{combined._41, combined._42, combined._43},
                                Vec3TransformPoint(vessel, inverseScaleBlock));
    const float extent = list.extent;
    const float rounding =
        kRoundingSlack * (3.0f * LargestElement(combined) * extent + LargestComponent(offset) +
                          LargestComponent(Vec3TransformPoint(vessel, inverseScaleBlock)));
    const float slack = maxDistance * kScanSlack + rounding;
    const float scanLimit = slack * slack;
    const float m11 = combined._11, m12 = combined._12, m13 = combined._13;
    const float m21 = combined._21, m22 = combined._22, m23 = combined._23;
    const float m31 = combined._31, m32 = combined._32, m33 = combined._33;
    for (const ProbeAtom& atom : list.atoms) {
        const Vec3& p = atom.position;
        const float dx = p.x * m11 + p.y * m21 + p.z * m31 + offset.x;
        const float dy = p.x * m12 + p.y * m22 + p.z * m32 + offset.y;
        const float dz = p.x * m13 + p.y * m23 + p.z * m33 + offset.z;
        // Not a number fails this test as well: such an atom is nowhere near.
        if (!(dx * dx + dy * dy + dz * dz <= scanLimit))
            continue;
        const Vec3 inWorld = Vec3TransformPoint(p, world);
        const float d = Vec3Length(Vec3TransformPoint(Vec3Sub(inWorld, vessel), inverseScale));
        if (d <= maxDistance)
            hits.push_back(ProbeHit{atom.slot, inWorld, d});
    }
}
