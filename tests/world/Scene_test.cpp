// The scene's rules against the fakes: what Build sets up, the tick's order (Escape first,
// the global keys, the head-up list, pause, updates and deletion), the object table's capacity
// and reuse, the two passes of a frame and the texts drawn after them.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

#include "platform/fake/SteppedTickClock.h"
#include "tests/world/WorldTestRig.h"
#include "world/Camera.h"
#include "world/FlightRecording.h"
#include "world/HudCamera.h"
#include "world/IndicatorCube.h"
#include "world/MoleculeObject.h"
#include "world/Scene.h"
#include "world/Vessel.h"

namespace {

using worldtest::CountingObject;

// Drives CScene against the fake display, keyboard and window, and checks what it leaves in the
// global object table, text list, flags and cameras. Tests that need no drawing press keys through
// TickWith; SceneFrame adds a device, a built scene and a world with a font for whole frames.
// Small objects put into the table count or note the calls that reach them, and the fake's call
// log shows the order of the device calls. A test that calls Build has to call Teardown as well,
// which SceneFrame does in its own TearDown.
class SceneRules : public worldtest::WorldTestRig {
protected:
    void SetUp() override {
        WorldTestRig::SetUp();
        StartInput();
    }
    // One tick with keys newly held, released afterwards.
    bool TickWith(std::initializer_list<uint8_t> keys) {
        // A press counts only when a tick finds a key down that the tick before found up. The
        // release below is not seen until the next tick, so two calls in a row with the same key
        // make one press; a test that wants two needs a tick between them.
        Keys(keys, true);
        const bool ok = scene_.Tick();
        Keys(keys, false);
        return ok;
    }

    CScene scene_;
};

TEST_F(SceneRules, BuildSetsTheFlagsTheProjectionTheCubeAndTheCameras) {
    StartDevice();
    ShowBonds = ShowBackbone = ShowHelices = ShowSheets = ShowWater = ShowInfo = false;
    // The flags start opposite to what Build must leave, so one it forgot to set keeps its wrong
    // value and fails below.
    ShowCoulomb = ShowVanDerWaals = AutoPilot = true;
    CameraMode = 1;
    scene_.Build();
    EXPECT_TRUE(ShowBonds && ShowBackbone && ShowHelices && ShowSheets && ShowWater && ShowInfo);
    EXPECT_FALSE(ShowCoulomb || ShowVanDerWaals || AutoPilot);
    EXPECT_EQ(CameraMode, 0);

    const Mat4 projection = Mat4Perspective(10.0f, -10.0f, 0.75f, 0.8f);
    EXPECT_EQ(std::bit_cast<Mat4>(fake_.Device()->Transform(D3DTRANSFORMSTATE_PROJECTION))._11,
              projection._11);
    EXPECT_EQ(std::memcmp(&ProjectionMatrix, &projection, sizeof projection), 0);

    // The molecule object comes first; no file was chosen, so it has no molecule.
    EXPECT_EQ(MoleculeObjectIndex, 0);
    auto* molecule = dynamic_cast<CMoleculeObject*>(SceneObjects[0]);
    ASSERT_NE(molecule, nullptr);
    EXPECT_EQ(molecule->molecule, nullptr);
    EXPECT_EQ(molecule->position.x, settings_->MOLECULE_POS.x);
    EXPECT_EQ(molecule->scale.x, settings_->MOLECULE_SCALE.x);
    // The vessel next.
    EXPECT_EQ(VesselIndex, 1);
    auto* vessel = dynamic_cast<CVessel*>(SceneObjects[VesselIndex]);
    ASSERT_NE(vessel, nullptr);
    EXPECT_EQ(vessel->position.z, settings_->VESSEL_POS.z);
    EXPECT_EQ(vessel->scale.x, settings_->VESSEL_SCALE.x);
    EXPECT_EQ(vessel->model, nullptr);  // no archive here: nothing of it to draw
    auto* cube = dynamic_cast<CIndicatorCube*>(SceneObjects[2]);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->position.x, 40.0f);
    EXPECT_EQ(cube->position.y, -32.0f);
    EXPECT_EQ(cube->scale.x, 0.05f);
    EXPECT_EQ(cube->rotation.x, 3.1415927f);
    EXPECT_EQ(cube->model, nullptr);  // no archive here: the cube has nothing to draw

    ASSERT_NE(MainCamera, nullptr);
    EXPECT_EQ(MainCamera->eye.z, -200.0f);
    ASSERT_NE(HudCamera, nullptr);
    EXPECT_EQ(HudCamera->eye.z, -100.0f);
    // The main camera's view is on the device, its light shines down +z.
    const Mat4 view = std::bit_cast<Mat4>(fake_.Device()->Transform(D3DTRANSFORMSTATE_VIEW));
    EXPECT_EQ(std::memcmp(&view, &MainCamera->view, sizeof view), 0);
    const D3DLIGHT7& light = fake_.Device()->Lights().at(0).light;
    EXPECT_EQ(light.dvDirection.z, 1.0f);

    // The base render states come last.
    const std::vector<std::string> lines = fake_.Log().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "SetTextureStageState(0, MAGFILTER, 2)");
    scene_.Teardown();
}

TEST_F(SceneRules, EscapeEndsTheRunBeforeAnythingElseOfTheTick) {
    auto* object = new CountingObject;
    AddSceneObject(object);
    AddHudText("kept", 0, 0);
    // F1 goes down in the same tick: had the tick looked at the global keys before Escape,
    // ShowBonds would have changed. The text still in the list shows that the list is not emptied
    // either.
    EXPECT_FALSE(TickWith({DIK_ESCAPE, DIK_F1}));
    EXPECT_TRUE(ShowBonds);
    EXPECT_NE(HudTexts[0], nullptr);
    EXPECT_EQ(object->updates, 0);
}

struct GlobalKeyCase {
    const char* name;
    uint8_t key;
    std::function<bool(const CScene&)> flag;
};

class SceneGlobalKey : public SceneRules, public ::testing::WithParamInterface<GlobalKeyCase> {};

TEST_P(SceneGlobalKey, APressTogglesItsFlagOnce) {
    const GlobalKeyCase& c = GetParam();
    const bool before = c.flag(scene_);
    Keys({c.key}, true);
    EXPECT_TRUE(scene_.Tick());
    EXPECT_NE(c.flag(scene_), before);
    EXPECT_TRUE(scene_.Tick());  // still held: no new press
    EXPECT_NE(c.flag(scene_), before);
    Keys({c.key}, false);
    // This tick sees the key up; without it the next press would look like the key still being
    // held and toggle nothing.
    scene_.Tick();
    EXPECT_TRUE(TickWith({c.key}));
    EXPECT_EQ(c.flag(scene_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SceneGlobalKey,
    ::testing::Values(GlobalKeyCase{"F1", DIK_F1, [](const CScene&) { return ShowBonds; }},
                      GlobalKeyCase{"F2", DIK_F2, [](const CScene&) { return ShowBackbone; }},
                      GlobalKeyCase{"F3", DIK_F3, [](const CScene&) { return ShowHelices; }},
                      GlobalKeyCase{"F4", DIK_F4, [](const CScene&) { return ShowSheets; }},
                      GlobalKeyCase{"F5", DIK_F5, [](const CScene&) { return ShowWater; }},
                      GlobalKeyCase{"F6", DIK_F6, [](const CScene&) { return ShowCoulomb; }},
                      GlobalKeyCase{"F7", DIK_F7, [](const CScene&) { return ShowVanDerWaals; }},
                      GlobalKeyCase{"I", DIK_I, [](const CScene&) { return ShowInfo; }},
                      GlobalKeyCase{"P", DIK_P, [](const CScene& s) { return s.paused; }},
                      GlobalKeyCase{"F", DIK_F, [](const CScene&) { return ShowFps; }}),
    [](const ::testing::TestParamInfo<GlobalKeyCase>& c) { return std::string(c.param.name); });

// Without a predicted model the cycle has no confidence step; it runs in the pause as well.
TEST_F(SceneRules, CCyclesTheBondColoursFromElement) {
    StartDevice();
    BondColours = ColourMode::kConfidence;
    scene_.Build();
    EXPECT_EQ(BondColours, ColourMode::kElement);
    TickWith({DIK_C});
    EXPECT_EQ(BondColours, ColourMode::kChain);
    // Pausing here also gives the scene a tick with C up, so the C in the next tick is a new
    // press. The three presses step from kElement to kChain, to kBFactor and back to kElement.
    TickWith({DIK_P});
    TickWith({DIK_C});
    EXPECT_EQ(BondColours, ColourMode::kBFactor);
    scene_.Tick();  // let go
    TickWith({DIK_C});
    EXPECT_EQ(BondColours, ColourMode::kElement);
    scene_.Teardown();
}

TEST_F(SceneRules, PauseStopsTheObjectsButNotTheKeysOrTheHeadUpList) {
    auto* object = new CountingObject;
    AddSceneObject(object);
    scene_.Tick();
    EXPECT_EQ(object->updates, 1);
    AddHudText("from the last frame", 0, 0);
    EXPECT_TRUE(TickWith({DIK_P, DIK_F2}));
    EXPECT_TRUE(scene_.paused);
    EXPECT_FALSE(ShowBackbone);
    EXPECT_EQ(HudTexts[0], nullptr);
    for (int i = 0; i < 5; ++i) scene_.Tick();
    EXPECT_EQ(object->updates, 1);
    TickWith({DIK_P});
    EXPECT_FALSE(scene_.paused);
    EXPECT_EQ(object->updates, 2);
}

TEST_F(SceneRules, AnObjectIsDeletedInTheTickItsUpdateFails) {
    int destroyed = 0;
    AddSceneObject(new CountingObject);
    // With 3 the object's third update fails: it survives two ticks and is deleted within the
    // third. The plain object before it holds entry 0, so the entry freed is 1.
    AddSceneObject(new CountingObject(&destroyed, 3));
    scene_.Tick();
    scene_.Tick();
    EXPECT_EQ(destroyed, 0);
    scene_.Tick();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(SceneObjects[1], nullptr);
    EXPECT_EQ(AddSceneObject(new CountingObject), 1);  // the freed entry is reused
}

TEST_F(SceneRules, AFullTableDeletesTheNewObject) {
    int destroyed = 0;
    for (int i = 0; i < kMaxSceneObjects; ++i)
        ASSERT_EQ(AddSceneObject(new CountingObject(&destroyed)), i);
    // The table takes over an object with the call, even when there is no room: the caller must
    // not delete it after kNoSceneObject. The count of 1 shows that the objects already in the
    // table are left alone.
    EXPECT_EQ(AddSceneObject(new CountingObject(&destroyed)), kNoSceneObject);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(AddSceneObject(nullptr), kNoSceneObject);
}

TEST_F(SceneRules, ANullObjectLeavesItsEntryFree) {
    AddSceneObject(new CountingObject);
    // The result is the index of the free entry although nothing is stored there, so an index
    // other than kNoSceneObject does not prove that the entry is filled.
    EXPECT_EQ(AddSceneObject(nullptr), 1);
    EXPECT_EQ(SceneObjects[1], nullptr);
    EXPECT_EQ(AddSceneObject(new CountingObject), 1);
}

// Adds one counting object during its first update, as the vessel releases a bubble.
class Spawner : public CSceneObject {
public:
    bool Update() override {
        if (!child) {
            child = new CountingObject;
            AddSceneObject(child);
        }
        return true;
    }
    CountingObject* child = nullptr;
};

TEST_F(SceneRules, AnObjectAddedAboveIsUpdatedInTheSameTickBelowInTheNext) {
    auto* above = new Spawner;
    AddSceneObject(above);  // entry 0: its child goes to entry 1
    // The tick walks the table upwards and reads an entry when it reaches it, so the child put
    // into entry 1 while entry 0 updates is met in the same walk.
    scene_.Tick();
    ASSERT_EQ(SceneObjects[1], above->child);
    EXPECT_EQ(above->child->updates, 1);

    worldtest::ClearSceneState();
    AddSceneObject(new CountingObject);
    auto* below = new Spawner;
    AddSceneObject(below);  // entry 1; entry 0 is freed before it spawns
    // The table holds bare pointers: after the delete the entry must be set to null, both so that
    // the tick skips it and so that AddSceneObject finds it free.
    delete SceneObjects[0];
    SceneObjects[0] = nullptr;
    scene_.Tick();
    ASSERT_EQ(SceneObjects[0], below->child);
    EXPECT_EQ(below->child->updates, 0);
    scene_.Tick();
    EXPECT_EQ(below->child->updates, 1);
}

TEST_F(SceneRules, ATickWithoutInputDevicesPressesNothing) {
    input_->Shutdown();
    // With the global null no key counts as down: the tick neither ends the run nor pauses, and
    // the object still gets its update.
    theInputDevices = nullptr;
    auto* object = new CountingObject;
    AddSceneObject(object);
    EXPECT_TRUE(scene_.Tick());
    EXPECT_EQ(object->updates, 1);
}

// ---- drawing -------------------------------------------------------------------------------

class SceneFrame : public SceneRules {
protected:
    void SetUp() override {
        SceneRules::SetUp();
        StartDevice();
        scene_.Build();
        world_ = std::make_unique<CWorld>(&window_);
        world_->charsetImage = MakeFont();
        theWorld = world_.get();
        settings_->BACK_COLOR = 0x102030;
    }
    void TearDown() override {
        // The scene goes first, while the world and the device are still there. theWorld is
        // cleared before world_ is freed, so that it does not point at a deleted world.
        scene_.Teardown();
        theWorld = nullptr;
        world_.reset();
        SceneRules::TearDown();
    }
    std::unique_ptr<CWorld> world_;
};

// Notes whether blending was on when each pass reached it.
class PassWitness : public CSceneObject {
public:
    explicit PassWitness(const FakeCallLog& log) : log_(log) {}
    bool Draw() override {
        // Contains searches what was logged since the last Clear, so this asks whether blending
        // has been switched on at all in this frame, not whether it is on at the moment.
        blendingInDraw = log_.Contains("SetRenderState(ALPHABLENDENABLE, 1)");
        return true;
    }
    bool DrawBlended() override {
        blendingInDrawBlended = log_.Contains("SetRenderState(ALPHABLENDENABLE, 1)");
        endedBeforeBlended = log_.Contains("EndScene()");
        return true;
    }
    // These three values start opposite to what the test expects, so a pass that never reaches the
    // object fails the test instead of going unnoticed.
    bool blendingInDraw = true;
    bool blendingInDrawBlended = false;
    bool endedBeforeBlended = true;

private:
    const FakeCallLog& log_;
};

TEST_F(SceneFrame, ClearsThenDrawsTheOpaqueAndTheAdditivePass) {
    auto* first = new CountingObject;
    auto* witness = new PassWitness(fake_.Log());
    AddSceneObject(first);
    AddSceneObject(witness);
    ShowInfo = false;  // the vessel adds no texts
    fake_.Log().Clear();
    scene_.Draw(world_->charsetImage);
    const std::vector<std::string> lines = fake_.Log().LinesOf({"Clear", "BeginScene", "SetLight"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Clear(1, TARGET|ZBUFFER, 0x102030, 1, 0)");
    EXPECT_EQ(lines[1], "BeginScene()");
    EXPECT_EQ(lines[2].rfind("SetLight(0", 0), 0u);  // the camera's head light
    EXPECT_FALSE(witness->blendingInDraw);
    EXPECT_TRUE(witness->blendingInDrawBlended);
    EXPECT_FALSE(witness->endedBeforeBlended);
    const std::vector<std::string> tail = fake_.Log().Lines();
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(tail[tail.size() - 2], "SetRenderState(ALPHABLENDENABLE, 0)");
    EXPECT_EQ(tail.back(), "EndScene()");  // no texts in this frame
    EXPECT_EQ(first->draws, 1);
    EXPECT_EQ(first->blendedDraws, 1);
    EXPECT_EQ(fake_.Device()->RenderState(D3DRENDERSTATE_ALPHABLENDENABLE), 0u);
}

TEST_F(SceneFrame, TextsAndOverlaysAreDrawnWhenTheSceneCannotBegin) {
    auto* object = new CountingObject;
    AddSceneObject(object);
    AddHudText("Hi", 10, 20);
    AutoPilot = true;
    scene_.paused = true;
    // BeginScene fails from its first call on and does not recover. The Clear after it empties the
    // log but leaves the failure set.
    fake_.Log().FailCall("BeginScene", DDERR_GENERIC, 1, FakeCallLog::kAlways);
    fake_.Log().Clear();
    scene_.Draw(world_->charsetImage);
    EXPECT_EQ(object->draws, 0);
    EXPECT_EQ(fake_.Log().Count("EndScene"), 0);
    const std::vector<worldtest::Glyph> glyphs = BackBufferGlyphs();
    EXPECT_EQ(worldtest::Spelled(glyphs), "HIAUTOPILOT ACTIVATEDPAUSE");
    // Spaces count as glyphs: 2 for Hi, 19 for the autopilot line and 5 for PAUSE. So glyph 2
    // opens the autopilot line and glyph 2 + 19 = 21 opens PAUSE.
    ASSERT_EQ(glyphs.size(), 2u + 19u + 5u);
    EXPECT_EQ(glyphs[0].x, 10);
    EXPECT_EQ(glyphs[0].y, 20);
    // On a 640 x 480 screen.
    EXPECT_EQ(glyphs[2].x, 480);
    EXPECT_EQ(glyphs[2].y, 471);
    EXPECT_EQ(glyphs[21].x, 302);
    EXPECT_EQ(glyphs[21].y, 234);
}

TEST_F(SceneFrame, TeardownDeletesEverything) {
    int destroyed = 0;
    AddSceneObject(new CountingObject(&destroyed));
    AddHudText("gone", 0, 0);
    scene_.Teardown();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(MainCamera, nullptr);
    EXPECT_EQ(HudCamera, nullptr);
    for (CSceneObject* entry : SceneObjects) EXPECT_EQ(entry, nullptr);
    for (HudText* entry : HudTexts) EXPECT_EQ(entry, nullptr);
    scene_.Teardown();  // the fixture's second one finds nothing
}

// The world and the scene together: Escape posts one close, and the loop goes on.
TEST_F(SceneRules, AFalseTickPostsOneCloseAndTheLoopGoesOn) {
    SteppedTickClock clock(1000);
    CWorld world(&window_, clock);
    world.scene = new CScene;
    auto* object = new CountingObject;
    AddSceneObject(object);
    world.active = true;
    world.running = true;
    LastTickTime = FpsWindowStart = FrameCounter = 0;
    // This pass updates nothing: the single update counted below comes from the next pass.
    world.RunPass();
    Keys({DIK_ESCAPE}, true);
    // 40 ms make two ticks of 20. The first returns false and skips the object; in the second
    // Escape is held but not newly pressed, so it runs as usual. That makes one close request and
    // one update.
    clock.Advance(40);
    world.RunPass();  // the first tick ends the run, the second sees Escape still held
    EXPECT_EQ(window_.CloseRequests(), 1);
    EXPECT_EQ(object->updates, 1);
    EXPECT_EQ(FrameCounter, 2u);
    clock.Advance(20);
    world.RunPass();
    EXPECT_EQ(window_.CloseRequests(), 1);
    EXPECT_EQ(object->updates, 2);
}

// Notes each tick's keys as the recorder saw them, and what the scene had done by then.
class NotingRecorder : public IFlightRecorder {
public:
    // The recorder is registered for its own lifetime only. The destructor clears the pointer, so
    // a test that leaves early through an ASSERT does not leave the global pointing at a dead
    // recorder.
    NotingRecorder() { theFlightRecorder = this; }
    ~NotingRecorder() override { theFlightRecorder = nullptr; }
    void RecordTick(const CInputDevices& input) override {
        escape.push_back((input.keyState[DIK_ESCAPE] & 0x80) != 0);
        bondsWhenRecorded.push_back(ShowBonds);
    }
    std::vector<bool> escape;
    std::vector<bool> bondsWhenRecorded;
};

TEST_F(SceneRules, EveryTickIsRecordedAsReadBeforeItActsPausedAndEscapeToo) {
    NotingRecorder recorder;
    const bool bonds = ShowBonds;
    EXPECT_TRUE(TickWith({DIK_F1}));
    EXPECT_TRUE(TickWith({DIK_P}));  // paused from here on
    EXPECT_TRUE(scene_.Tick());
    EXPECT_FALSE(TickWith({DIK_ESCAPE}));
    // Four ticks, four entries: the pausing tick, the paused one and the Escape tick that returns
    // false are recorded too.
    EXPECT_EQ(recorder.escape, (std::vector<bool>{false, false, false, true}));
    // The F1 tick was recorded before F1 switched the bonds.
    ASSERT_EQ(recorder.bondsWhenRecorded.size(), 4u);
    EXPECT_EQ(recorder.bondsWhenRecorded[0], bonds);
    EXPECT_EQ(recorder.bondsWhenRecorded[1], !bonds);
}

}  // namespace
