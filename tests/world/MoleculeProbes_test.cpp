// The Coulomb and van der Waals probes against the recording device: how far they reach at the
// default settings (in molecule units, whatever the scale), their tubes' ends, radius and
// colours, the labels at the atoms, a full head-up list, and settings that are not numbers or
// huge. A stand-in object in the vessel's entry is the vessel.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/fake/FakeDirect3DDevice.h"
#include "tests/layers/LayerFixtures.h"
#include "tests/world/WorldTestRig.h"
#include "world/Camera.h"
#include "world/MoleculeObject.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One six-face tube as the device received it.
struct Tube {
    Vec3 from;  // the centre of the start ring
    Vec3 to;
    uint32_t fromColor = 0;
    uint32_t toColor = 0;
    float radius = 0.0f;  // of the first face's start vertex
};

Vec3 Position(const LitVertex& v) {
    return Vec3{v.x, v.y, v.z};
}

// The lit strips of the device, six faces to a tube.
std::vector<Tube> TubesOf(const std::vector<FakeDraw>& draws) {
    std::vector<Tube> tubes;
    std::vector<LitVertex> faces;
    for (const FakeDraw& d : draws) {
        if (d.type != D3DPT_TRIANGLESTRIP || d.fvf != D3DFVF_LVERTEX || d.vertexCount != 4)
            continue;
        const std::vector<LitVertex> v = fixtures::VerticesOf<LitVertex>(d);
        // Water squares are textured; tube faces are not.
        if (v[1].tu != 0.0f || v[1].tv != 0.0f)
            continue;
        faces.insert(faces.end(), v.begin(), v.end());
        if (faces.size() < 24)
            continue;
        Tube t;
        // Over the six faces the ring vertices are symmetric about the tube's axis.
        for (size_t i = 0; i < faces.size(); i += 4) {
            t.from = Vec3Add(t.from, Vec3Add(Position(faces[i]), Position(faces[i + 1])));
            t.to = Vec3Add(t.to, Vec3Add(Position(faces[i + 2]), Position(faces[i + 3])));
        }
        t.from = Vec3Scale(t.from, 1.0f / 12.0f);
        t.to = Vec3Scale(t.to, 1.0f / 12.0f);
        t.fromColor = faces[0].color;
        t.toColor = faces[2].color;
        t.radius = Vec3Length(Vec3Sub(Position(faces[0]), t.from));
        tubes.push_back(t);
        faces.clear();
    }
    return tubes;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const HudText* entry : HudTexts) {
        if (entry)
            texts.emplace_back(entry->text);
    }
    return texts;
}

class ProbeTest : public worldtest::WorldTestRig {
protected:
    void SetUp() override {
        WorldTestRig::SetUp();
        StartDevice();
        MainCamera = new CCamera(Vec3{0.0f, 0.0f, -200.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
        ASSERT_EQ(fake_.Device()->BeginScene(), D3D_OK);
        ShowBonds = ShowBackbone = ShowHelices = ShowSheets = ShowWater = ShowInfo = false;
        ShowCoulomb = ShowVanDerWaals = false;
        vessel_ = new CSceneObject;
        vessel_->scale = settings_->VESSEL_SCALE;
        VesselIndex = AddSceneObject(vessel_);
    }
    void TearDown() override {
        delete MainCamera;
        MainCamera = nullptr;
        VesselIndex = kNoSceneObject;
        WorldTestRig::TearDown();
    }

    // An oxygen of a glutamate with the given charge and a van der Waals radius of 1.5.
    AtomRecord& Oxygen(int32_t serial, Vec3 at, float charge) {
        AtomRecord& a = maker_.Atom(serial, at);
        std::strcpy(a.element, "O");
        std::strcpy(a.residueName, "GLU");
        a.residueNumber = 7;
        a.charge = charge;
        a.vdwRadius = 1.5f;
        return a;
    }

    // One frame's probes; the tubes drawn.
    std::vector<Tube> Probe(CMoleculeObject& object, const Vec3& vesselAt) {
        vessel_->position = vesselAt;
        fake_.Device()->ClearDraws();
        ClearHudTexts();
        object.Draw();
        return TubesOf(fake_.Device()->Draws());
    }

    fixtures::MoleculeMaker maker_;
    CSceneObject* vessel_ = nullptr;
};

struct ReachCase {
    const char* name;
    Vec3 objectPosition;
    Vec3 objectScale;
    bool coulomb;  // else van der Waals
    Vec3 offset;   // vessel minus the atom in the world
    size_t tubes;
};

class ProbeReach : public ProbeTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ProbeReach, CountsInMoleculeUnits) {
    const ReachCase& c = GetParam();
    Oxygen(1, Vec3{1.0f, 0.0f, 0.0f}, -1.0f);
    CMoleculeObject object(&maker_.molecule, c.objectPosition, c.objectScale);
    (c.coulomb ? ShowCoulomb : ShowVanDerWaals) = true;
    const Vec3 atom = Vec3TransformPoint(Vec3{1.0f, 0.0f, 0.0f}, object.world);
    EXPECT_EQ(Probe(object, Vec3Add(atom, c.offset)).size(), c.tubes);
}

// The defaults: scale 20, Coulomb reach 5, van der Waals reach 3, so 100 and 60 world units.
INSTANTIATE_TEST_SUITE_P(
    MoleculeObject, ProbeReach,
    ::testing::Values(
        ReachCase{"CoulombInsideOneHundred", {}, {20, 20, 20}, true, {99.5f, 0, 0}, 1},
        ReachCase{"CoulombBeyondOneHundred", {}, {20, 20, 20}, true, {100.5f, 0, 0}, 0},
        ReachCase{"CoulombDiagonal", {30, -40, 50}, {20, 20, 20}, true, {57.4f, 57.4f, 57.4f}, 1},
        ReachCase{
            "CoulombDiagonalBeyond", {30, -40, 50}, {20, 20, 20}, true, {57.8f, 57.8f, 57.8f}, 0},
        // Along y the molecule is scaled by 10 only: 5 molecule units are 50 world units.
        ReachCase{"CoulombUnevenScaleInside", {}, {20, 10, 20}, true, {0, -49.5f, 0}, 1},
        ReachCase{"CoulombUnevenScaleBeyond", {}, {20, 10, 20}, true, {0, -50.5f, 0}, 0},
        // Outside the sphere: a tube to the surface and one from the vessel to it.
        ReachCase{"VanDerWaalsInsideSixty", {}, {20, 20, 20}, false, {0, 0, -59.5f}, 2},
        ReachCase{"VanDerWaalsBeyondSixty", {}, {20, 20, 20}, false, {0, 0, -60.5f}, 0},
        // Within the 1.5 of the atom's radius: one tube straight to the vessel.
        ReachCase{"VanDerWaalsVesselInsideTheSphere", {}, {20, 20, 20}, false, {20, 0, 0}, 1}),
    [](const ::testing::TestParamInfo<ReachCase>& param) { return std::string(param.param.name); });

TEST_F(ProbeTest, CoulombTubesRunFromTheAtomToTheVesselInTheColourOfTheCharge) {
    Oxygen(1, Vec3{0.0f, 0.0f, 0.0f}, 0.5f);
    Oxygen(2, Vec3{1.0f, 0.0f, 0.0f}, -0.5f);
    Oxygen(3, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);  // in reach, but without a charge
    CMoleculeObject object(&maker_.molecule, Vec3{10, 0, 0}, settings_->MOLECULE_SCALE);
    ShowCoulomb = true;
    const Vec3 vessel{10.0f, 0.0f, -50.0f};
    const std::vector<Tube> tubes = Probe(object, vessel);
    ASSERT_EQ(tubes.size(), 2u);
    ExpectNear(tubes[0].from, Vec3{10, 0, 0});
    ExpectNear(tubes[0].to, vessel);
    EXPECT_EQ(tubes[0].fromColor, 0xFF6060u);
    EXPECT_EQ(tubes[0].toColor, 0x600000u);
    ExpectNear(tubes[1].from, Vec3{30, 0, 0});
    EXPECT_EQ(tubes[1].fromColor, 0x6060FFu);
    EXPECT_EQ(tubes[1].toColor, 0x000060u);
    // The length of the vessel's scale (0.5, 0.5, 0.5).
    for (const Tube& t : tubes) EXPECT_NEAR(t.radius, 0.866f, 1e-3f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"O (GLU 7)", "O (GLU 7)"}));
    // The probe leaves the world transform at the identity.
    const Mat4 world = std::bit_cast<Mat4>(fake_.Device()->Transform(D3DTRANSFORMSTATE_WORLD));
    EXPECT_EQ(world._41, 0.0f);
    EXPECT_EQ(world._11, 1.0f);
}

TEST_F(ProbeTest, VanDerWaalsTubesMeetOnTheSphereFacingTheVessel) {
    Oxygen(1, Vec3{0.0f, 0.0f, 0.0f}, 0.0f);  // the van der Waals probe takes every atom
    CMoleculeObject object(&maker_.molecule, Vec3{}, settings_->MOLECULE_SCALE);
    ShowVanDerWaals = true;
    const Vec3 vessel{0.0f, 40.0f, 0.0f};
    std::vector<Tube> tubes = Probe(object, vessel);
    ASSERT_EQ(tubes.size(), 2u);
    // The surface point: radius 1.5 at scale 20 towards the vessel.
    const Vec3 surface{0.0f, 30.0f, 0.0f};
    ExpectNear(tubes[0].from, Vec3{});
    ExpectNear(tubes[0].to, surface);
    EXPECT_EQ(tubes[0].fromColor, 0xAA00AAu);
    EXPECT_EQ(tubes[0].toColor, 0xAA00AAu);
    ExpectNear(tubes[1].from, vessel);
    ExpectNear(tubes[1].to, surface);
    EXPECT_EQ(tubes[1].fromColor, 0x00AAAAu);
    EXPECT_EQ(tubes[1].toColor, 0x00AAAAu);

    // Inside the sphere: one purple tube from the atom to the vessel.
    tubes = Probe(object, Vec3{0.0f, 10.0f, 0.0f});
    ASSERT_EQ(tubes.size(), 1u);
    ExpectNear(tubes[0].to, Vec3{0.0f, 10.0f, 0.0f});
    EXPECT_EQ(tubes[0].fromColor, 0xAA00AAu);
    EXPECT_EQ(tubes[0].toColor, 0xAA00AAu);
    EXPECT_NEAR(tubes[0].radius, 0.866f, 1e-3f);
}

TEST_F(ProbeTest, LabelsSitAtTheAtomsProjectedPosition) {
    AtomRecord& a = Oxygen(1, Vec3{1.0f, 2.0f, 0.0f}, -1.0f);
    std::strcpy(a.element, "OE");
    a.residueNumber = -12;
    CMoleculeObject object(&maker_.molecule, Vec3{}, settings_->MOLECULE_SCALE);
    ShowCoulomb = true;
    Probe(object, Vec3{20.0f, 40.0f, -30.0f});
    // The world transform is the identity now, as it was for the probe.
    const Vec3 screen = device_->ProjectToScreen(20.0f, 40.0f, 0.0f);
    ASSERT_NE(HudTexts[0], nullptr);
    EXPECT_STREQ(HudTexts[0]->text, "OE (GLU -12)");
    EXPECT_EQ(HudTexts[0]->x, static_cast<int>(screen.x));
    EXPECT_EQ(HudTexts[0]->y, static_cast<int>(screen.y));
    EXPECT_EQ(HudTexts[1], nullptr);
}

TEST_F(ProbeTest, MoreLabelledAtomsThanTheHeadUpListHoldsAreDroppedButStillProbed) {
    for (int i = 1; i <= 40; ++i) Oxygen(i, Vec3{0.01f * static_cast<float>(i), 0.0f, 0.0f}, 1.0f);
    CMoleculeObject object(&maker_.molecule, Vec3{}, settings_->MOLECULE_SCALE);
    ShowCoulomb = ShowVanDerWaals = ShowInfo = true;
    EXPECT_EQ(Probe(object, Vec3{0.0f, 0.0f, -50.0f}).size(), 40u + 80u);
    const std::vector<std::string> texts = Texts();
    // The labels come first; the information texts are the ones lost.
    ASSERT_EQ(texts.size(), 32u);
    for (const std::string& t : texts) EXPECT_EQ(t, "O (GLU 7)");
}

TEST_F(ProbeTest, WithoutAVesselTheProbesDrawNothing) {
    Oxygen(1, Vec3{}, 1.0f);
    CMoleculeObject object(&maker_.molecule, Vec3{}, settings_->MOLECULE_SCALE);
    ShowCoulomb = ShowVanDerWaals = true;
    delete SceneObjects[VesselIndex];
    SceneObjects[VesselIndex] = nullptr;
    object.Draw();
    EXPECT_TRUE(fake_.Device()->Draws().empty());
    EXPECT_TRUE(Texts().empty());
}

// Engine.ini values that are not numbers, infinite or huge: the frame completes, every drawn
// coordinate and label position is what the values make of it, and nothing fails.
struct BadSettingsCase {
    const char* name;
    void (*apply)(EngineSettings&);
    size_t tubes;  // of the two probes together in one frame
};

class BadSettings : public ProbeTest, public ::testing::WithParamInterface<BadSettingsCase> {};

TEST_P(BadSettings, LetTheFrameComplete) {
    const BadSettingsCase& c = GetParam();
    // The vessel where the molecule is by default, at (0, 0, 800).
    vessel_->position = settings_->MOLECULE_POS;
    c.apply(*settings_);
    // With the defaults the vessel reaches the two charged atoms with both
    // probes (inside the sphere of the first, outside that of the second): five tubes. The
    // layers' atoms lie beyond every default reach.
    Oxygen(1, Vec3{0.0f, 0.0f, 0.0f}, 1.0f);
    Oxygen(2, Vec3{2.0f, 0.0f, 0.0f}, -1.0f);
    maker_.Bond(1, 2);
    maker_.CAlpha(3, 1, Vec3{50, 50, 51});
    maker_.CAlpha(4, 2, Vec3{50, 51, 51});
    maker_.CAlpha(5, 3, Vec3{51, 51, 51});
    maker_.Helix(0, 2);
    maker_.Sheet(0, 2);
    maker_.Water(6, Vec3{50, 50, 50});
    vessel_->scale = settings_->VESSEL_SCALE;
    CMoleculeObject object(&maker_.molecule, settings_->MOLECULE_POS, settings_->MOLECULE_SCALE);
    ShowBonds = ShowBackbone = ShowHelices = ShowSheets = ShowWater = ShowInfo = true;
    ShowCoulomb = ShowVanDerWaals = true;
    fake_.Device()->ClearDraws();
    for (int tick = 0; tick < 3; ++tick) {
        object.Update();
        object.Draw();
        object.DrawBlended();
    }
    EXPECT_EQ(TubesOf(fake_.Device()->Draws()).size(), 3 * c.tubes);
}

INSTANTIATE_TEST_SUITE_P(
    MoleculeObject, BadSettings,
    ::testing::Values(
        BadSettingsCase{"Defaults", [](EngineSettings&) {}, 5},
        BadSettingsCase{"CoulombReachNaN",
                        [](EngineSettings& s) { s.MOLECULE_MAX_COULOMBDISTANCE = kNaN; }, 3},
        // Every atom in reach; those of the layers have no radius: two tubes each.
        BadSettingsCase{"ReachesInfinite",
                        [](EngineSettings& s) {
                            s.MOLECULE_MAX_COULOMBDISTANCE = kInf;
                            s.MOLECULE_MAX_VDWDISTANCE = kInf;
                        },
                        13},
        BadSettingsCase{"ReachesNegative",
                        [](EngineSettings& s) {
                            s.MOLECULE_MAX_COULOMBDISTANCE = -1.0f;
                            s.MOLECULE_MAX_VDWDISTANCE = -1.0f;
                        },
                        0},
        BadSettingsCase{"PositionNaN",
                        [](EngineSettings& s) {
                            s.MOLECULE_POS = Vec3{kNaN, 0.0f, 0.0f};
                        },
                        0},
        // Far beyond the view, yet in an infinite Coulomb reach: tubes and labels out there.
        BadSettingsCase{"PositionHuge",
                        [](EngineSettings& s) {
                            s.MOLECULE_POS = Vec3{3e38f, -3e38f, 3e38f};
                            s.MOLECULE_MAX_COULOMBDISTANCE = kInf;
                        },
                        2},
        BadSettingsCase{"ScaleNaN",
                        [](EngineSettings& s) {
                            s.MOLECULE_SCALE = Vec3{kNaN, kNaN, kNaN};
                        },
                        0},
        // The layers' atoms land beyond the largest float, out of every reach.
        BadSettingsCase{"ScaleHuge",
                        [](EngineSettings& s) {
                            s.MOLECULE_SCALE = Vec3{1e38f, 1e38f, 1e38f};
                        },
                        5},
        // No inverse scale: distances in world units, and every atom is at the origin.
        BadSettingsCase{"ScaleZero", [](EngineSettings& s) { s.MOLECULE_SCALE = Vec3{}; }, 12},
        BadSettingsCase{"VesselScaleNaN",
                        [](EngineSettings& s) {
                            s.VESSEL_SCALE = Vec3{kNaN, kNaN, kNaN};
                        },
                        5},
        BadSettingsCase{"RibbonStepsAndWidthsNaN",
                        [](EngineSettings& s) {
                            s.SHEET_STEPS = s.HELIX_STEPS = kNaN;
                            s.SHEET_WIDTH = s.HELIX_WIDTH = kNaN;
                        },
                        5}),
    [](const ::testing::TestParamInfo<BadSettingsCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
