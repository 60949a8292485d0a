// The loaded molecule in the scene: its place, size and orientation in the world, the turn and
// scale keys, its layers as the display flags say, the Coulomb and van der Waals probes
// towards the explorer vessel with their atom labels, and its head-up information.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/Mat4.h"
#include "geometry/Quat.h"
#include "geometry/Vec3.h"
#include "world/MoleculeProbes.h"
#include "world/SceneObject.h"

class CMolecule;
class CMoleculeLayers;
enum class RibbonKind;
class CRenderDevice;

class CMoleculeObject : public CSceneObject {
public:
    // molecule is not owned (the molecule cache deletes it) and may be null, when its file
    // could not be read: the object then draws nothing and only keeps its keys.
    CMoleculeObject(CMolecule* molecule, const Vec3& position, const Vec3& scale);
    ~CMoleculeObject() override;

    // The layers by display flag, the probes and the information texts. Always true.
    bool Draw() override;
    // The water squares. Always true.
    bool DrawBlended() override;
    // The model keys (. next, , previous, M plays and stops), the turn and scale keys while
    // held, then the world transform. Always true.
    bool Update() override;

    // Tubes from every charged atom within MOLECULE_MAX_COULOMBDISTANCE (molecule units) to
    // the vessel, and their labels. The device's world transform is left at the identity.
    void DrawCoulomb();
    // Tubes to the van der Waals surface of every atom within MOLECULE_MAX_VDWDISTANCE of the
    // vessel, and their labels. The device's world transform is left at the identity.
    void DrawVanDerWaals();

    // Puts model index (from 0) in place: the layers are built again from its atoms on the
    // next draw and the probes visit them from now on.
    void ChangeModel(size_t index);

    CMolecule* molecule;
    Quat orientation = QuatIdentity();  // unit quaternion, renormalised after every turn

private:
    // world = rotation of orientation, then scale, then the translation to position.
    void UpdateWorld();
    void AddInformationTexts() const;
    // Whether the layers leave sheets or helices out for want of memory.
    bool RibbonsMissing(RibbonKind kind) const;
    // The layers of the molecule on the present render device, made on the first draw.
    CMoleculeLayers* Layers();
    // A label "element (residue number)" at the atom's place on the screen, unless the
    // head-up list is already full; false once it is.
    bool AddLabel(int32_t slot, const Vec3& atomInWorld);

    // Steps, or plays, the molecule's models as the model keys ask.
    void StepModels();
    bool playingModels_ = false;
    int ticksToNextModel_ = 0;  // while playing

    // The atoms the probes visit, gathered again only when another model is put in place.
    CProbeAtoms probeAtoms_;
    // The atoms within reach of one probe in this frame; kept so that its room is reused.
    std::vector<ProbeHit> hits_;
    std::unique_ptr<CMoleculeLayers> layers_;
    CRenderDevice* layersDevice_ = nullptr;
};
