// Everything the molecule scene object draws of its molecule: bond lines with the crosses of
// unbonded atoms, the C-alpha backbone, the water squares, the sheet and helix bands, and the
// probes' tubes. One object per loaded molecule; what does not change from frame to frame (the
// bond and backbone vertices, the ribbon quads) is built on first use and kept, so every frame
// only hands it to the device. The molecule must not change once the first layer is drawn.
//
// The caller sets the device's world transform to the molecule's world matrix before the
// bond, backbone, water and ribbon layers (they work in molecule coordinates) and to the
// identity before DrawTube (world coordinates). On return lighting is on and the cull mode is
// as before.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/Mat4.h"
#include "geometry/MaterialColors.h"
#include "geometry/Quat.h"
#include "geometry/Vec3.h"
#include "layers/AtomColours.h"
#include "layers/BackboneLayer.h"
#include "layers/BondLayer.h"
#include "layers/CameraView.h"
#include "layers/RibbonLayer.h"
#include "layers/WaterLayer.h"

class CMolecule;
class CRenderDevice;
class EngineSettings;

class CMoleculeLayers {
public:
    CMoleculeLayers(const CMolecule& molecule, CRenderDevice& device);
    ~CMoleculeLayers();
    CMoleculeLayers(const CMoleculeLayers&) = delete;
    CMoleculeLayers& operator=(const CMoleculeLayers&) = delete;

    // What the static layers (bonds, backbone, water, the ribbons' elements) may leave out;
    // culling is on and the background unknown until told.
    void SetCulling(const CullingChoice& culling) { culling_ = culling; }

    // The colours of the bond lines and the backbone from now on, by element until told; a
    // change recolours the layers already built in place (nothing is built anew).
    void SetColourMode(ColourMode mode);
    ColourMode GetColourMode() const { return colourMode_; }

    void DrawBonds();
    void DrawBackbone();
    // world: the molecule's world matrix; orientation: the turn it was built from.
    void DrawWater(const Mat4& world, const Quat& orientation, const CameraView& camera);
    // Widths, steps and colours from the SHEET_ and HELIX_ settings.
    void DrawSheets(const Mat4& world, const CameraView& camera, const EngineSettings& settings);
    void DrawHelices(const Mat4& world, const CameraView& camera, const EngineSettings& settings);
    void DrawSheetRibbon(int32_t index, float halfWidth, float step, const MaterialColors& colors);
    void DrawHelixRibbon(int32_t index, float width, float step, const MaterialColors& colors);
    // True when the sheets or helices, as last drawn, leave an element out for want of memory.
    bool RibbonsMissingForMemory(RibbonKind kind) const;
    // stepDegrees: the width of one face, whole degrees (60 gives six faces).
    void DrawTube(const Vec3& from, const Vec3& to, float radius, int stepDegrees,
                  uint32_t fromColor, uint32_t toColor);

private:
    CBondLayer& Bonds();
    CBackboneLayer& Backbone();
    CWaterLayer& Water();
    CRibbonLayer& Sheets();
    CRibbonLayer& Helices();

    const CMolecule& molecule_;
    CRenderDevice& device_;
    std::unique_ptr<CBondLayer> bonds_;
    std::unique_ptr<CBackboneLayer> backbone_;
    std::unique_ptr<CWaterLayer> water_;
    std::unique_ptr<CRibbonLayer> sheets_;
    std::unique_ptr<CRibbonLayer> helices_;
    CullingChoice culling_;
    ColourMode colourMode_ = ColourMode::kElement;
};
