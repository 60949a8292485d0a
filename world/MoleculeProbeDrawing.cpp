// The drawing of the molecule object's two probes between the molecule and the explorer vessel:
// tubes in world coordinates from the atoms within reach, and a label at every such atom.
#include <bit>
#include <cmath>
#include <cstdio>

#include "config/EngineSettings.h"
#include "layers/MoleculeLayers.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"
#include "world/HudText.h"
#include "world/MoleculeObject.h"
#include "world/SceneState.h"

namespace {

// Every probe tube: six faces.
constexpr int kTubeStepDegrees = 60;

// Packed 0x00RRGGBB; the first colour at the tube's start, the second at its end.
constexpr uint32_t kPositiveStart = 0xFF6060;  // light red, at the atom
constexpr uint32_t kPositiveEnd = 0x600000;    // dark red, at the vessel
constexpr uint32_t kNegativeStart = 0x6060FF;  // light blue
constexpr uint32_t kNegativeEnd = 0x000060;    // dark blue
constexpr uint32_t kVdwAtomSide = 0xAA00AA;    // purple: atom centre to surface, or to vessel
constexpr uint32_t kVdwVesselSide = 0x00AAAA;  // cyan: vessel to surface

// Screen positions beyond this are far off any screen; the cut keeps the conversion to an
// integer defined for points projected from huge coordinates.
constexpr float kLabelCoordinateLimit = 1.0e9f;

const CSceneObject* Vessel() {
    if (VesselIndex < 0 || VesselIndex >= kMaxSceneObjects)
        return nullptr;
    return SceneObjects[VesselIndex];
}

void SetIdentityWorld() {
    if (!theRenderDevice || !theRenderDevice->device)
        return;
    const D3DMATRIX identity = std::bit_cast<D3DMATRIX>(Mat4Identity());
    theRenderDevice->device->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
}

// Truncation toward zero; none for a point that has no place on the screen at all.
bool ScreenCoordinate(float value, int& coordinate) {
    if (std::isnan(value))
        return false;
    if (value > kLabelCoordinateLimit)
        value = kLabelCoordinateLimit;
    if (value < -kLabelCoordinateLimit)
        value = -kLabelCoordinateLimit;
    coordinate = static_cast<int>(value);
    return true;
}

bool HudListFull() {
    for (const HudText* entry : HudTexts) {
        if (!entry)
            return false;
    }
    return true;
}

}  // namespace

bool CMoleculeObject::AddLabel(int32_t slot, const Vec3& atomInWorld) {
    if (HudListFull())
        return false;
    if (!theRenderDevice || !theRenderDevice->device)
        return true;
    const Vec3 screen =
        theRenderDevice->ProjectToScreen(atomInWorld.x, atomInWorld.y, atomInWorld.z);
    int x = 0;
    int y = 0;
    if (!ScreenCoordinate(screen.x, x) || !ScreenCoordinate(screen.y, y))
        return true;
    const AtomRecord& atom = molecule->atoms[static_cast<size_t>(slot)];
    // The names are four bytes at most, terminated or not.
    char text[kHudTextSize];
    std::snprintf(text, sizeof text, "%.4s (%.4s %d)", atom.element, atom.residueName,
                  atom.residueNumber);
    return AddHudText(text, x, y) != nullptr;
}

void CMoleculeObject::DrawCoulomb() {
    SetIdentityWorld();
    const CSceneObject* vessel = Vessel();
    CMoleculeLayers* layers = Layers();
    if (!molecule || !vessel || !layers || !theSettings)
        return;
    const Mat4 inverseScale = Mat4Inverse(Mat4Scaling(scale));
    const Vec3 v = vessel->position;
    FindAtomsInReach(probeAtoms_.Charged(), world, inverseScale, v,
                     theSettings->MOLECULE_MAX_COULOMBDISTANCE, hits_);
    const float radius = Vec3Length(vessel->scale);
    // With more atoms in reach than the head-up list holds, the later labels are lost.
    bool labels = true;
    for (const ProbeHit& hit : hits_) {
        const bool positive = molecule->atoms[static_cast<size_t>(hit.slot)].charge > 0.0f;
        layers->DrawTube(hit.atom, v, radius, kTubeStepDegrees,
                         positive ? kPositiveStart : kNegativeStart,
                         positive ? kPositiveEnd : kNegativeEnd);
        if (labels)
            labels = AddLabel(hit.slot, hit.atom);
    }
}

void CMoleculeObject::DrawVanDerWaals() {
    SetIdentityWorld();
    const CSceneObject* vessel = Vessel();
    CMoleculeLayers* layers = Layers();
    if (!molecule || !vessel || !layers || !theSettings)
        return;
    const Mat4 s = Mat4Scaling(scale);
    const Mat4 inverseScale = Mat4Inverse(s);
    const Vec3 v = vessel->position;
    FindAtomsInReach(probeAtoms_.Occupied(), world, inverseScale, v,
                     theSettings->MOLECULE_MAX_VDWDISTANCE, hits_);
    const float radius = Vec3Length(vessel->scale);
    bool labels = true;
    for (const ProbeHit& hit : hits_) {
        const float r = molecule->atoms[static_cast<size_t>(hit.slot)].vdwRadius;
        const Vec3& a = hit.atom;
        if (hit.distance >= r) {
            // The point of the atom's sphere, in the molecule's scale, that faces the vessel.
            const Vec3 towardsVessel = Vec3Normalize(Vec3Sub(v, a));
            const Vec3 w = Vec3Add(a, Vec3TransformPoint(Vec3Scale(towardsVessel, r), s));
            layers->DrawTube(a, w, radius, kTubeStepDegrees, kVdwAtomSide, kVdwAtomSide);
            layers->DrawTube(v, w, radius, kTubeStepDegrees, kVdwVesselSide, kVdwVesselSide);
        } else {
            // The vessel is inside the sphere.
            layers->DrawTube(a, v, radius, kTubeStepDegrees, kVdwAtomSide, kVdwAtomSide);
        }
        if (labels)
            labels = AddLabel(hit.slot, hit.atom);
    }
}
