/*
 * Builds each layer on the first draw that needs it, keeps it, and passes that draw and the later
 * ones on to it. The private accessors do the building, and the draw methods reach the layers only
 * through them, so a layer that is not asked for is not built. The colour mode is kept here too:
 * the bond and backbone layers take it when they are built and again when it changes.
 */
#include "layers/MoleculeLayers.h"

#include <utility>

#include "config/EngineSettings.h"
#include "layers/Tube.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"

CMoleculeLayers::CMoleculeLayers(const CMolecule& molecule, CRenderDevice& device)
    : molecule_(molecule), device_(device) {}

CMoleculeLayers::~CMoleculeLayers() = default;

void CMoleculeLayers::SetColourMode(ColourMode mode) {
    if (mode == colourMode_)
        return;
    // Stored before anything is recoloured, since a layer not built yet is passed over below and
    // reads the mode from here when its accessor builds it.
    colourMode_ = mode;
    const CAtomColours colours(molecule_, mode);
    if (bonds_)
        bonds_->Recolour(molecule_, colours);
    if (backbone_)
        backbone_->Recolour(molecule_, colours);
}

CBondLayer& CMoleculeLayers::Bonds() {
    if (!bonds_) {
        // Coloured while still a local: should the recolouring throw, bonds_ stays empty and the
        // next call starts again. The constructor already gives element colours, so that mode
        // needs no second pass.
        auto bonds = std::make_unique<CBondLayer>(molecule_);
        if (colourMode_ != ColourMode::kElement)
            bonds->Recolour(molecule_, CAtomColours(molecule_, colourMode_));
        bonds_ = std::move(bonds);
    }
    return *bonds_;
}

CBackboneLayer& CMoleculeLayers::Backbone() {
    if (!backbone_) {
        auto backbone = std::make_unique<CBackboneLayer>(molecule_);
        if (colourMode_ != ColourMode::kElement)
            backbone->Recolour(molecule_, CAtomColours(molecule_, colourMode_));
        backbone_ = std::move(backbone);
    }
    return *backbone_;
}

CWaterLayer& CMoleculeLayers::Water() {
    if (!water_)
        water_ = std::make_unique<CWaterLayer>(molecule_);
    return *water_;
}

CRibbonLayer& CMoleculeLayers::Sheets() {
    if (!sheets_)
        sheets_ = std::make_unique<CRibbonLayer>(molecule_, RibbonKind::kSheet);
    return *sheets_;
}

CRibbonLayer& CMoleculeLayers::Helices() {
    if (!helices_)
        helices_ = std::make_unique<CRibbonLayer>(molecule_, RibbonKind::kHelix);
    return *helices_;
}

void CMoleculeLayers::DrawBonds() {
    Bonds().Draw(device_, culling_);
}

void CMoleculeLayers::DrawBackbone() {
    Backbone().Draw(device_, culling_);
}

void CMoleculeLayers::DrawWater(const Mat4& world, const Quat& orientation,
                                const CameraView& camera) {
    IDirectDrawSurface7* texture =
        molecule_.waterTexture ? molecule_.waterTexture->surface : nullptr;
    Water().Draw(device_, world, orientation, camera, texture, culling_);
}

void CMoleculeLayers::DrawSheets(const Mat4& world, const CameraView& camera,
                                 const EngineSettings& settings) {
    // A sheet band reaches this far to both sides of its curve, so a setting of 2 is handed on as
    // 1 and gives a band 2 wide. A helix band lies on one side of its curve and takes its width
    // whole.
    Sheets().DrawAll(device_, world, camera, settings.SHEET_WIDTH * 0.5f, settings.SHEET_STEPS,
                     settings.sheetMaterial.colors, culling_);
}

void CMoleculeLayers::DrawHelices(const Mat4& world, const CameraView& camera,
                                  const EngineSettings& settings) {
    Helices().DrawAll(device_, world, camera, settings.HELIX_WIDTH, settings.HELIX_STEPS,
                      settings.helixMaterial.colors, culling_);
}

void CMoleculeLayers::DrawSheetRibbon(int32_t index, float halfWidth, float step,
                                      const MaterialColors& colors) {
    Sheets().DrawElement(device_, index, halfWidth, step, colors);
}

void CMoleculeLayers::DrawHelixRibbon(int32_t index, float width, float step,
                                      const MaterialColors& colors) {
    Helices().DrawElement(device_, index, width, step, colors);
}

bool CMoleculeLayers::RibbonsMissingForMemory(RibbonKind kind) const {
    // Looks at the pointer instead of calling the accessor, so that asking builds nothing; before
    // the first draw of that kind the answer is false.
    const std::unique_ptr<CRibbonLayer>& layer = kind == RibbonKind::kSheet ? sheets_ : helices_;
    return layer && layer->MissingForMemory();
}

void CMoleculeLayers::DrawTube(const Vec3& from, const Vec3& to, float radius, int stepDegrees,
                               uint32_t fromColor, uint32_t toColor) {
    ::DrawTube(device_, from, to, radius, stepDegrees, fromColor, toColor);
}
