// What the molecule's two probes need of every frame: which atoms lie within reach of the
// explorer vessel. The atoms are gathered once into compact lists (positions and slots, in
// slot order) so that the scan of a large molecule reads a fraction of its atom slots.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Mat4.h"
#include "geometry/Vec3.h"

class CMolecule;

struct ProbeAtom {
    Vec3 position;  // molecule coordinates
    int32_t slot = 0;
};

struct ProbeAtomList {
    std::vector<ProbeAtom> atoms;  // in slot order
    float extent = 0.0f;           // the largest coordinate of any of them, in magnitude
};

// An atom within reach: where it is in the world and how far from the vessel.
struct ProbeHit {
    int32_t slot = 0;
    Vec3 atom;              // world coordinates
    float distance = 0.0f;  // molecule units
};

class CProbeAtoms {
public:
    // Every occupied slot, and apart from those the atoms with a charge. A charge that is not
    // a number has no sign to colour its tube by and counts as none.
    void Gather(const CMolecule& molecule);

    const ProbeAtomList& Occupied() const { return occupied_; }
    const ProbeAtomList& Charged() const { return charged_; }

private:
    ProbeAtomList occupied_;
    ProbeAtomList charged_;
};

// Replaces hits with the atoms whose distance to vessel, (atom in the world - vessel) taken
// by inverseScale, is at most maxDistance, in list order. A maxDistance that is not a number
// or below 0 reaches nothing.
void FindAtomsInReach(const ProbeAtomList& atoms, const Mat4& world, const Mat4& inverseScale,
                      const Vec3& vessel, float maxDistance, std::vector<ProbeHit>& hits);
