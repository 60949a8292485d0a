#include "world/MoleculeObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "config/EngineSettings.h"
#include "layers/MoleculeLayers.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"
#include "world/Camera.h"
#include "world/HudLayout.h"
#include "world/HudText.h"
#include "world/InputQueries.h"
#include "world/RunParameters.h"
#include "world/SceneState.h"

namespace {

// Each scale key changes every component by this much per tick while held.
constexpr float kScaleStep = 0.5f;
// Below this length keypad - gives up and puts the scale back to (1, 1, 1).
constexpr float kSmallestScaleLength = 1.0f;
// Ticks between two models while they play: 10 models a second at 50 ticks a second.
constexpr int kTicksPerPlayedModel = 5;
// Radians per tick while a turn key is held; right Alt turns the other way.
constexpr float kTurnPerTick = 0.01f;

struct TurnKey {
    uint8_t code;
    Vec3 axis;  // the world direction the drawn molecule turns about
};

// Y and Z name key positions: on German keyboards they are labelled the other way round.
constexpr TurnKey kTurnKeys[] = {
    {DIK_X, Vec3{1.0f, 0.0f, 0.0f}},
    {DIK_Y, Vec3{0.0f, 0.0f, 1.0f}},
    {DIK_Z, Vec3{0.0f, 1.0f, 0.0f}},
};

// The main camera as the layers need it; none before the scene has one.
bool MainCameraView(CameraView& view) {
    if (!MainCamera)
        return false;
    view.eye = MainCamera->eye;
    view.target = MainCamera->target;
    view.inverseViewRotation = MainCamera->inverseViewRotation;
    return true;
}

// One line of the layer list in the head-up information.
struct LayerLine {
    bool shown;  // the molecule has something of this layer
    bool on;
    const char* onText;
    const char* offText;
};

}  // namespace

CMoleculeObject::CMoleculeObject(CMolecule* molecule_, const Vec3& position_, const Vec3& scale_)
    : molecule(molecule_) {
    position = position_;
    scale = scale_;
    rotation = Vec3{};
    // The first frame of a run comes before the first tick.
    UpdateWorld();
    if (molecule) {
        try {
            probeAtoms_.Gather(*molecule);
        } catch (const std::bad_alloc&) {
            // Without the memory for the lists the probes find nothing; the rest still shows.
            probeAtoms_ = CProbeAtoms();
        }
    }
}

// Neither the molecule nor the layers' view of it is touched: the cache has freed the molecule
// by now.
CMoleculeObject::~CMoleculeObject() = default;

void CMoleculeObject::UpdateWorld() {
    const Mat4 r = Mat4FromQuat(orientation);
    const Mat4 s = Mat4Scaling(scale);
    const Mat4 t = Mat4Translation(position);
    world = Mat4Multiply(Mat4Multiply(t, s), r);
}

void CMoleculeObject::StepModels() {
    if (!molecule || molecule->ModelCount() < 2)
        return;
    const size_t count = molecule->ModelCount();
    size_t next = molecule->ShownModel();
    if (input::KeyPressed(DIK_M)) {
        playingModels_ = !playingModels_;
        ticksToNextModel_ = kTicksPerPlayedModel;
    }
    if (input::KeyPressed(DIK_PERIOD))
        next = (next + 1) % count;
    if (input::KeyPressed(DIK_COMMA))
        next = (next + count - 1) % count;
    if (playingModels_ && --ticksToNextModel_ <= 0) {
        ticksToNextModel_ = kTicksPerPlayedModel;
        next = (next + 1) % count;
    }
    if (next != molecule->ShownModel())
        ChangeModel(next);
}

void CMoleculeObject::ChangeModel(size_t index) {
    // A model whose atoms cannot be placed for want of memory leaves the molecule without
    // atoms: it then draws nothing until another model is put in place.
    molecule->ShowModel(index);
    layers_.reset();
    try {
        probeAtoms_.Gather(*molecule);
    } catch (const std::bad_alloc&) {
        probeAtoms_ = CProbeAtoms();
    }
}

bool CMoleculeObject::Update() {
    StepModels();
    const bool rightAlt = input::KeyDown(DIK_RMENU);
    if (!rightAlt) {
        if (input::KeyDown(DIK_ADD)) {
            scale += kScaleStep;
        } else if (input::KeyDown(DIK_SUBTRACT)) {
            scale -= kScaleStep;
            if (Vec3Length(scale) < kSmallestScaleLength)
                scale = Vec3{1.0f, 1.0f, 1.0f};
        }
    }

    const float angle = rightAlt ? kTurnPerTick : -kTurnPerTick;
    // Every turn of this tick takes its axis from the orientation the tick started with.
    const Mat4 inverse = Mat4Inverse(Mat4FromQuat(orientation));
    for (const TurnKey& key : kTurnKeys) {
        if (!input::KeyDown(key.code))
            continue;
        const Vec3 axis = Vec3TransformPoint(key.axis, inverse);
        const Quat q = QuatFromAxisAngle(angle, axis);
        orientation = QuatNormalize(QuatMultiply(q, orientation));
    }

    UpdateWorld();
    return true;
}

CMoleculeLayers* CMoleculeObject::Layers() {
    if (!theRenderDevice)
        return nullptr;
    // One run has one device; a new one would hold none of the old one's draws.
    if (!layers_ || layersDevice_ != theRenderDevice) {
        layers_ = std::make_unique<CMoleculeLayers>(*molecule, *theRenderDevice);
        layersDevice_ = theRenderDevice;
    }
    // The scene clears each frame to the background colour: fog of that colour hides.
    CullingChoice culling;
    if (theSettings) {
        culling.backgroundKnown = true;
        culling.background = theSettings->BACK_COLOR;
    }
    layers_->SetCulling(culling);
    return layers_.get();
}

bool CMoleculeObject::Draw() {
    if (!molecule)
        return true;
    ApplyWorldTransform();
    try {
        if (CMoleculeLayers* layers = Layers()) {
            layers->SetColourMode(BondColours);
            if (ShowBonds)
                layers->DrawBonds();
            if (ShowBackbone)
                layers->DrawBackbone();
            CameraView camera;
            if (theSettings && MainCameraView(camera)) {
                if (ShowHelices)
                    layers->DrawHelices(world, camera, *theSettings);
                if (ShowSheets)
                    layers->DrawSheets(world, camera, *theSettings);
            }
        }
        if (ShowCoulomb)
            DrawCoulomb();
        if (ShowVanDerWaals)
            DrawVanDerWaals();
    } catch (const std::bad_alloc&) {
        // A layer too large for the memory left is missing from this frame; the next frame
        // tries again.
    }
    if (ShowInfo)
        AddInformationTexts();
    return true;
}

bool CMoleculeObject::DrawBlended() {
    if (!molecule)
        return true;
    ApplyWorldTransform();
    if (!ShowWater)
        return true;
    try {
        CameraView camera;
        CMoleculeLayers* layers = Layers();
        if (layers && MainCameraView(camera))
            layers->DrawWater(world, orientation, camera);
    } catch (const std::bad_alloc&) {
        // As in Draw: the water is missing from this frame only.
    }
    return true;
}

bool CMoleculeObject::RibbonsMissing(RibbonKind kind) const {
    return layers_ && layers_->RibbonsMissingForMemory(kind);
}

void CMoleculeObject::AddInformationTexts() const {
    char line[kHudTextSize];
    AddHudText("-Molecule-", kMoleculeInfoX, kMoleculeInfoY);
    std::snprintf(line, sizeof line, "Rot x: %.2f  Rot y: %.2f  Rot z: %.2f",
                  static_cast<double>(std::asin(orientation.x)),
                  static_cast<double>(std::asin(orientation.y)),
                  static_cast<double>(std::asin(orientation.z)));
    AddHudText(line, kMoleculeInfoX, kMoleculeInfoY + kHudLineHeight);
    std::snprintf(line, sizeof line, "Scale x: %.2f  Scale y: %.2f  Scale z: %.2f",
                  static_cast<double>(scale.x), static_cast<double>(scale.y),
                  static_cast<double>(scale.z));
    AddHudText(line, kMoleculeInfoX, kMoleculeInfoY + 2 * kHudLineHeight);

    // The molecule layers only for what the molecule has; the probes always.
    const LayerLine layers[] = {
        {molecule->slotCount > 0, ShowBonds, "Bonds ON", "Bonds OFF"},
        {molecule->cAlphaCount > 0, ShowBackbone, "Backbone ON", "Backbone OFF"},
        {molecule->helixCount > 0, ShowHelices, "Helices ON", "Helices OFF"},
        {molecule->sheetCount > 0, ShowSheets, "Sheets ON", "Sheets OFF"},
        {molecule->waterCount > 0, ShowWater, "Water ON", "Water OFF"},
    };
    const POINT list = LayerListPosition(ScreenWidth);
    int y = list.y;
    for (const LayerLine& layer : layers) {
        if (!layer.shown)
            continue;
        AddHudText(layer.on ? layer.onText : layer.offText, list.x, y);
        y += kHudLineHeight;
    }
    if (molecule->slotCount > 0) {
        const std::string_view name = ColourModeName(BondColours);
        std::snprintf(line, sizeof line, "COLOUR: %.*s", static_cast<int>(name.size()),
                      name.data());
        AddHudText(line, list.x, y);
        y += kHudLineHeight;
    }
    if (molecule->ModelCount() > 1) {
        std::snprintf(line, sizeof line, "MODEL %zu / %zu", molecule->ShownModel() + 1,
                      molecule->ModelCount());
        AddHudText(line, list.x, y);
        y += kHudLineHeight;
    }
    y += kHudLineHeight;  // an empty line between the molecule layers and the probes
    AddHudText(ShowCoulomb ? "Coulomb ON" : "Coulomb OFF", list.x, y);
    y += kHudLineHeight;
    AddHudText(ShowVanDerWaals ? "Van der Waals ON" : "Van der Waals OFF", list.x, y);
    // Bands the memory budget leaves out are said once per kind, after another empty line.
    const struct {
        bool missing;
        const char* text;
    } shortages[] = {
        {ShowHelices && RibbonsMissing(RibbonKind::kHelix), "Helices: memory full"},
        {ShowSheets && RibbonsMissing(RibbonKind::kSheet), "Sheets: memory full"},
    };
    y += kHudLineHeight;
    for (const auto& shortage : shortages) {
        if (shortage.missing) {
            y += kHudLineHeight;
            AddHudText(shortage.text, list.x, y);
        }
    }

    const std::string& compound = molecule->compound;
    for (size_t start = 0, i = 0; start < compound.size(); start += kCompoundLineLength, ++i) {
        const size_t length = std::min<size_t>(kCompoundLineLength, compound.size() - start);
        std::memcpy(line, compound.data() + start, length);
        line[length] = '\0';
        // Once the list is full every further line would be dropped as well.
        if (!AddHudText(line, kCompoundX, kCompoundY + static_cast<int>(i) * kHudLineHeight))
            break;
    }
}
