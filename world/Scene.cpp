#include "world/Scene.h"

#include <bit>
#include <cstdlib>

#include "config/EngineSettings.h"
#include "devices/InputDevices.h"
#include "molecule/Molecule.h"
#include "render/ModelCache.h"
#include "render/RenderDevice.h"
#include "world/BitmapFont.h"
#include "world/Camera.h"
#include "world/FlightRecording.h"
#include "world/FramePictures.h"
#include "world/HudCamera.h"
#include "world/HudLayout.h"
#include "world/HudText.h"
#include "world/IndicatorCube.h"
#include "world/InputQueries.h"
#include "world/MoleculeCache.h"
#include "world/MoleculeObject.h"
#include "world/RunParameters.h"
#include "world/SceneObject.h"
#include "world/SceneState.h"
#include "world/Vessel.h"
#include "world/VesselTuning.h"

IFlightRecorder* theFlightRecorder = nullptr;

namespace {

// The projection of the whole run, set once by Build.
constexpr float kProjectionNear = 10.0f;
constexpr float kProjectionFar = -10.0f;
constexpr float kProjectionFov = 0.75f;  // radians
constexpr float kProjectionAspect = 0.8f;

// The colour that marks transparent texels in every texture loaded after it.
constexpr const char* kTransparentColorImage = "TransCol.bmp";
// The ü is the single byte 0xFC, as the archive spells the name.
constexpr const char* kIndicatorCubeModel =
    "W\xFC"
    "rfel.n3d";

// The random numbers every run starts from (the C library's own first seed).
constexpr unsigned kBubbleSeed = 1;

constexpr Vec3 kMainCameraEye{0.0f, 0.0f, -200.0f};
constexpr Vec3 kHudCameraEye{0.0f, 0.0f, -100.0f};
constexpr Vec3 kCameraTarget{0.0f, 0.0f, 0.0f};
constexpr Vec3 kCameraUp{0.0f, 1.0f, 0.0f};

// The scene's whole view of the input: one read of every device per tick, then presses. Without
// input devices nothing is ever pressed.
void ReadInput() {
    if (!theInputDevices)
        return;
    theInputDevices->ReadKeyboard();
    theInputDevices->ReadJoystick();
    theInputDevices->ReadMouse();
}

struct GlobalKey {
    int code;
    bool* flag;
};

IDirect3DDevice7* Device() {
    return theRenderDevice ? theRenderDevice->device : nullptr;
}

// Whether the scene's molecule is a predicted model, which alone offers its confidence colours.
bool ShownPredictedModel() {
    if (MoleculeObjectIndex == kNoSceneObject)
        return false;
    const auto* object = static_cast<const CMoleculeObject*>(SceneObjects[MoleculeObjectIndex]);
    return object && object->molecule && object->molecule->predictedModel;
}

void DrawOnBackBuffer(const TextureEntry* font, int x, int y, const char* text) {
    if (theRenderDevice)
        DrawFontText(font, theRenderDevice->backBuffer, x, y, text);
}

}  // namespace

CScene::CScene() {
    for (CSceneObject*& entry : SceneObjects) entry = nullptr;
    FreeModels();
    // The molecule cache is left as it is: the run's molecule, read while the run was being
    // prepared, waits there for Build. The last scene's teardown and the main frame's close
    // have emptied it otherwise.
    ClearHudTexts();
    MainCamera = nullptr;
    HudCamera = nullptr;
}

CScene::~CScene() = default;

void CScene::Build() {
    // Every run starts with the same layers, whatever the previous one left.
    CameraMode = 0;
    ShowBonds = true;
    ShowBackbone = true;
    ShowHelices = true;
    ShowSheets = true;
    ShowWater = true;
    ShowInfo = true;
    ShowCoulomb = false;
    ShowVanDerWaals = false;
    AutoPilot = false;
    PictureRequested = false;
    // The bubbles' jitter too, so that a replayed flight releases them where the flown one did,
    // whatever ran before in this process.
    std::srand(kBubbleSeed);

    ProjectionMatrix =
        Mat4Perspective(kProjectionNear, kProjectionFar, kProjectionFov, kProjectionAspect);
    if (IDirect3DDevice7* device = Device()) {
        const D3DMATRIX projection = std::bit_cast<D3DMATRIX>(ProjectionMatrix);
        device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    }
    // Before any model or texture is loaded, so that all of them use this colour key.
    if (theRenderDevice)
        theRenderDevice->LoadTransparentColor(kTransparentColorImage);

    // The molecule object and then the explorer vessel take the first two entries here; their
    // indices stay kNoSceneObject while the scene has neither.
    MoleculeObjectIndex = kNoSceneObject;
    VesselIndex = kNoSceneObject;
    // A file that cannot be read gives the object no molecule: the run starts with nothing to
    // draw.
    if (theSettings)
        MoleculeObjectIndex = AddSceneObject(new CMoleculeObject(
            GetMolecule(PdbFileName), theSettings->MOLECULE_POS, theSettings->MOLECULE_SCALE));
    BondColours = StartColourMode(ShownPredictedModel());

    // A missing model leaves the vessel without a mesh; it still flies and carries the camera.
    VesselIndex = AddSceneObject(new CVessel(GetModel(vessel::kModelName),
                                             theSettings ? theSettings->VESSEL_POS : Vec3{},
                                             theSettings ? theSettings->VESSEL_SCALE : Vec3{}));

    AddSceneObject(new CIndicatorCube(GetModel(kIndicatorCubeModel), kIndicatorCubePosition,
                                      kIndicatorCubeScale));

    MainCamera = new CCamera(kMainCameraEye, kCameraTarget, kCameraUp, 0.0f);
    HudCamera = new CHudCamera(kHudCameraEye, kCameraTarget, kCameraUp, 0.0f);

    if (theRenderDevice && theSettings)
        theRenderDevice->ApplyRenderSettings(*theSettings);
}

bool CScene::Tick() {
    ReadInput();
    // Every tick, the last one (Escape) and paused ones too: a replay runs them all.
    if (theFlightRecorder && theInputDevices)
        theFlightRecorder->RecordTick(*theInputDevices);
    // Nothing else of this tick happens: the run is ending.
    if (input::KeyPressed(DIK_ESCAPE))
        return false;

    const GlobalKey globalKeys[] = {
        {DIK_F1, &ShowBonds},       {DIK_F2, &ShowBackbone}, {DIK_F3, &ShowHelices},
        {DIK_F4, &ShowSheets},      {DIK_F5, &ShowWater},    {DIK_F6, &ShowCoulomb},
        {DIK_F7, &ShowVanDerWaals}, {DIK_I, &ShowInfo},      {DIK_P, &paused},
        {DIK_F, &ShowFps},
    };
    for (const GlobalKey& key : globalKeys) {
        if (input::KeyPressed(key.code))
            *key.flag = !*key.flag;
    }
    if (input::KeyPressed(DIK_C))
        BondColours = NextColourMode(BondColours, ShownPredictedModel());
    // Paused frames are the ones most worth keeping: the picture key works in the pause too.
    if (input::KeyPressed(DIK_F12))
        PictureRequested = true;

    // Emptied on every tick, paused ones too; the objects fill it again while they draw.
    ClearHudTexts();
    if (paused)
        return true;

    // An object added meanwhile (a bubble) at a higher index is updated in this same tick.
    for (CSceneObject*& entry : SceneObjects) {
        if (entry && !entry->Update()) {
            delete entry;
            entry = nullptr;
        }
    }
    return true;
}

void CScene::Draw(const TextureEntry* font) {
    IDirect3DDevice7* device = Device();
    if (!device)
        return;
    const D3DRECT screen{0, 0, ScreenWidth, ScreenHeight};
    device->Clear(1, &screen, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                  theSettings ? theSettings->BACK_COLOR : 0u, 1.0f, 0);
    // A scene that cannot begin skips the 3D passes; the texts still go over the cleared picture.
    if (Succeeded(device->BeginScene())) {
        if (MainCamera)
            MainCamera->Update();
        for (CSceneObject* object : SceneObjects) {
            if (object)
                object->Draw();
        }
        // With the blend factors of the base states (one, one) this pass adds its colours.
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        for (CSceneObject* object : SceneObjects) {
            if (object)
                object->DrawBlended();
        }
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        device->EndScene();
    }

    for (const HudText* text : HudTexts) {
        if (text)
            DrawOnBackBuffer(font, text->x, text->y, text->text);
    }
    if (AutoPilot) {
        const POINT at = AutoPilotTextPosition(ScreenWidth, ScreenHeight);
        DrawOnBackBuffer(font, at.x, at.y, kAutoPilotText);
    }
    if (paused) {
        const POINT at = PauseTextPosition(ScreenWidth, ScreenHeight);
        DrawOnBackBuffer(font, at.x, at.y, kPauseText);
    }
}

void CScene::Teardown() {
    delete HudCamera;
    HudCamera = nullptr;
    delete MainCamera;
    MainCamera = nullptr;
    // Models and molecules go before the objects that show them; object destructors do not
    // touch either.
    FreeModels();
    FreeMolecules();
    ClearHudTexts();
    for (CSceneObject*& entry : SceneObjects) {
        delete entry;
        entry = nullptr;
    }
}
