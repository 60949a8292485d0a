// The molecule object's rules against the fakes: the turn and scale keys tick by tick, the world
// transform, the layers each display flag lets through, the information texts and layer list,
// and an object without a molecule.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "platform/fake/FakeDirect3DDevice.h"
#include "tests/layers/LayerFixtures.h"
#include "tests/world/WorldTestRig.h"
#include "world/Camera.h"
#include "world/MoleculeObject.h"

namespace {

struct Text {
    std::string text;
    int x = 0;
    int y = 0;
    bool operator==(const Text&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Text& t) {
    return out << '"' << t.text << "\" at (" << t.x << ", " << t.y << ")";
}

std::vector<Text> ListedTexts() {
    std::vector<Text> texts;
    for (const HudText* entry : HudTexts) {
        if (entry)
            texts.push_back(Text{entry->text, entry->x, entry->y});
    }
    return texts;
}

// The texts of the layer list (right-hand column) only.
std::vector<Text> LayerList() {
    std::vector<Text> texts;
    for (const Text& t : ListedTexts()) {
        if (t.x == ScreenWidth - 164)
            texts.push_back(t);
    }
    return texts;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const Quat& a, const Quat& b, float tolerance) {
    EXPECT_NEAR(a.w, b.w, tolerance);
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class MoleculeObjectTest : public worldtest::WorldTestRig {
protected:
    void SetUp() override {
        WorldTestRig::SetUp();
        StartInput();
        ShowBonds = ShowBackbone = ShowHelices = ShowSheets = ShowWater = ShowInfo = true;
        ShowCoulomb = ShowVanDerWaals = false;
        VesselIndex = kNoSceneObject;
    }
    void TearDown() override {
        delete MainCamera;
        MainCamera = nullptr;
        WorldTestRig::TearDown();
    }

    // Ticks of the object with the keys held, let go afterwards.
    void Hold(CMoleculeObject& object, std::initializer_list<uint8_t> keys, int ticks = 1) {
        Keys(keys, true);
        for (int i = 0; i < ticks; ++i) {
            theInputDevices->ReadKeyboard();
            object.Update();
        }
        Keys(keys, false);
        theInputDevices->ReadKeyboard();
    }

    // A device inside a scene, with a main camera looking at the molecule, log emptied.
    void StartScene() {
        StartDevice();
        MainCamera = new CCamera(Vec3{0.0f, 0.0f, -200.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
        ASSERT_EQ(fake_.Device()->BeginScene(), D3D_OK);
        fake_.Log().Clear();
        fake_.Device()->ClearDraws();
    }

    // Every layer once: bonded atoms, an unbonded one, a backbone, a helix, a sheet and water.
    void MakeFullMolecule() {
        maker_.Atom(1, Vec3{0.0f, 0.0f, 0.0f}, 0xFF0000);
        maker_.Atom(2, Vec3{1.0f, 0.0f, 0.0f}, 0x00FF00);
        maker_.Bond(1, 2);
        maker_.Atom(3, Vec3{0.0f, 3.0f, 0.0f}, 0x0000FF, -1);
        for (int i = 0; i < 6; ++i)
            maker_.CAlpha(10 + i, 100 + i, Vec3{static_cast<float>(i), 1.0f, 0.5f * i});
        maker_.Helix(0, 2);
        maker_.Sheet(3, 5);
        maker_.Water(30, Vec3{0.0f, 0.0f, 0.0f});
    }

    fixtures::MoleculeMaker maker_;
};

// ---- keys ------------------------------------------------------------------------------

struct ScaleCase {
    const char* name;
    float start;
    std::vector<uint8_t> keys;
    int ticks;
    float expected;  // every component
};

class ScaleKeys : public MoleculeObjectTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleKeys, ChangeTheScalePerTick) {
    const ScaleCase& c = GetParam();
    CMoleculeObject object(nullptr, Vec3{}, Vec3{c.start, c.start, c.start});
    for (uint8_t key : c.keys) fakeInput_.SetKey(key, true);
    for (int i = 0; i < c.ticks; ++i) {
        theInputDevices->ReadKeyboard();
        object.Update();
    }
    EXPECT_FLOAT_EQ(object.scale.x, c.expected);
    EXPECT_FLOAT_EQ(object.scale.y, c.expected);
    EXPECT_FLOAT_EQ(object.scale.z, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    MoleculeObject, ScaleKeys,
    ::testing::Values(
        // Length 1.21 is not below 1: it stays.
        ScaleCase{"MinusOnceKeepsALengthOf121", 1.2f, {DIK_SUBTRACT}, 1, 0.7f},
        // Length 0.35 would be below 1: back to (1, 1, 1).
        ScaleCase{"MinusTwiceFallsBackToOne", 1.2f, {DIK_SUBTRACT}, 2, 1.0f},
        ScaleCase{"MinusAtOneStaysAtOne", 1.0f, {DIK_SUBTRACT}, 5, 1.0f},
        ScaleCase{"PlusEveryTickWhileHeld", 20.0f, {DIK_ADD}, 3, 21.5f},
        ScaleCase{"PlusAndMinusTogetherOnlyPlus", 20.0f, {DIK_ADD, DIK_SUBTRACT}, 2, 21.0f},
        ScaleCase{"RightAltStopsPlus", 20.0f, {DIK_RMENU, DIK_ADD}, 3, 20.0f},
        ScaleCase{"RightAltStopsMinus", 20.0f, {DIK_RMENU, DIK_SUBTRACT}, 3, 20.0f},
        // The main keyboard's minus and plus are other keys.
        ScaleCase{"MainBlockMinusIsNotTheKeypadOne", 20.0f, {DIK_MINUS, DIK_EQUALS}, 3, 20.0f}),
    [](const ::testing::TestParamInfo<ScaleCase>& param) { return std::string(param.param.name); });

TEST_F(MoleculeObjectTest, EachTurnKeyTurnsTheDrawnMoleculeAboutItsWorldAxis) {
    struct TurnCase {
        uint8_t key;
        Vec3 worldAxis;
    };
    for (const TurnCase& c :
         {TurnCase{DIK_X, {1, 0, 0}}, TurnCase{DIK_Y, {0, 0, 1}}, TurnCase{DIK_Z, {0, 1, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        CMoleculeObject object(nullptr, Vec3{}, Vec3{1, 1, 1});
        // Some orientation already, so that the molecule's own axes are not the world's.
        object.orientation = QuatNormalize(Quat{0.8f, 0.3f, -0.4f, 0.2f});
        object.Update();
        const Mat4 before = object.world;
        // The molecule point that is drawn on the world axis stays there; others move.
        const Vec3 onAxis = Vec3TransformPoint(c.worldAxis, Mat4Inverse(before));
        const Vec3 offAxis =
            Vec3TransformPoint(Vec3Cross(c.worldAxis, Vec3{0.6f, 0.7f, 0.4f}), Mat4Inverse(before));
        Hold(object, {c.key}, 10);
        ExpectNear(Vec3TransformPoint(onAxis, object.world), c.worldAxis, 1e-5f);
        const Vec3 moved =
            Vec3Sub(Vec3TransformPoint(offAxis, object.world), Vec3TransformPoint(offAxis, before));
        // Ten ticks of 0.01 radians: the off-axis point has gone about 0.1 times its distance.
        EXPECT_GT(Vec3Length(moved), 0.05f);
        EXPECT_NEAR(Vec3Dot(moved, c.worldAxis), 0.0f, 1e-5f);
        EXPECT_NEAR(QuatDot(object.orientation, object.orientation), 1.0f, 1e-6f);
    }
}

TEST_F(MoleculeObjectTest, XAndZTogetherTakeBothAxesFromTheStartOfTheTick) {
    CMoleculeObject object(nullptr, Vec3{}, Vec3{1, 1, 1});
    const Quat start = QuatNormalize(Quat{0.7f, -0.2f, 0.5f, 0.4f});
    object.orientation = start;
    Hold(object, {DIK_X, DIK_Z});

    const Mat4 inverse = Mat4Inverse(Mat4FromQuat(start));
    const Vec3 xAxis = Vec3TransformPoint(Vec3{1, 0, 0}, inverse);
    const Vec3 zAxis = Vec3TransformPoint(Vec3{0, 1, 0}, inverse);
    Quat expected = QuatNormalize(QuatMultiply(QuatFromAxisAngle(-0.01f, xAxis), start));
    expected = QuatNormalize(QuatMultiply(QuatFromAxisAngle(-0.01f, zAxis), expected));
    ExpectNear(object.orientation, expected, 2e-7f);

    // Taking the second axis from the orientation after the first turn is measurably different.
    const Quat afterX = QuatNormalize(QuatMultiply(QuatFromAxisAngle(-0.01f, xAxis), start));
    const Vec3 laterZ = Vec3TransformPoint(Vec3{0, 1, 0}, Mat4Inverse(Mat4FromQuat(afterX)));
    const Quat sequential = QuatNormalize(QuatMultiply(QuatFromAxisAngle(-0.01f, laterZ), afterX));
    EXPECT_GT(std::fabs(sequential.x - object.orientation.x) +
                  std::fabs(sequential.y - object.orientation.y) +
                  std::fabs(sequential.z - object.orientation.z),
              1e-5f);
}

TEST_F(MoleculeObjectTest, RightAltTurnsTheOtherWayByTheSameAngle) {
    CMoleculeObject object(nullptr, Vec3{}, Vec3{1, 1, 1});
    const Vec3 point{0.0f, 1.0f, 0.0f};
    Hold(object, {DIK_X});
    const Vec3 forward = Vec3TransformPoint(point, object.world);
    // Without right Alt the angle is -0.01: (0, 1, 0) leans towards -z or +z by sin 0.01.
    EXPECT_NEAR(std::fabs(forward.z), std::sin(0.01f), 1e-6f);
    Hold(object, {DIK_RMENU, DIK_X}, 2);
    const Vec3 back = Vec3TransformPoint(point, object.world);
    EXPECT_NEAR(back.z, -forward.z, 1e-6f);
    EXPECT_NEAR(back.y, forward.y, 1e-6f);
}

TEST_F(MoleculeObjectTest, WorldTurnsThenScalesThenMovesFromTheConstructorOn) {
    CMoleculeObject object(nullptr, Vec3{10.0f, -5.0f, 2.0f}, Vec3{2.0f, 3.0f, 4.0f});
    // The first frame comes before the first tick.
    ExpectNear(Vec3TransformPoint(Vec3{1, 1, 1}, object.world), Vec3{12.0f, -2.0f, 6.0f});
    Hold(object, {DIK_Y}, 157);  // about pi/2 about the world z axis
    const Vec3 turned = Vec3TransformPoint(Vec3{1, 0, 0}, Mat4FromQuat(object.orientation));
    const Vec3 expected{turned.x * 2.0f + 10.0f, turned.y * 3.0f - 5.0f, turned.z * 4.0f + 2.0f};
    ExpectNear(Vec3TransformPoint(Vec3{1, 0, 0}, object.world), expected);
    EXPECT_NEAR(std::fabs(turned.y), 1.0f, 1e-3f);
}

// ---- layers and texts --------------------------------------------------------------------

TEST_F(MoleculeObjectTest, WithoutAMoleculeNothingIsDrawnOrListed) {
    StartScene();
    ShowCoulomb = ShowVanDerWaals = true;
    CMoleculeObject object(nullptr, Vec3{}, Vec3{20, 20, 20});
    Hold(object, {DIK_X, DIK_ADD});
    EXPECT_TRUE(object.Draw());
    EXPECT_TRUE(object.DrawBlended());
    EXPECT_TRUE(object.Update());
    object.DrawCoulomb();
    object.DrawVanDerWaals();
    EXPECT_TRUE(fake_.Device()->Draws().empty());
    EXPECT_TRUE(ListedTexts().empty());
}

TEST_F(MoleculeObjectTest, EachFlagLetsItsOwnLayerThrough) {
    MakeFullMolecule();
    StartScene();
    CMoleculeObject object(&maker_.molecule, Vec3{}, Vec3{20, 20, 20});
    struct Counts {
        size_t indexedLines = 0, lines = 0, unlitStrips = 0, litStrips = 0;
    };
    const auto count = [&] {
        Counts c;
        for (const FakeDraw& d : fake_.Device()->Draws()) {
            if (d.indexed)
                ++c.indexedLines;
            else if (d.type == D3DPT_LINELIST)
                ++c.lines;
            else if (d.fvf == D3DFVF_LVERTEX)
                ++c.litStrips;
            else
                ++c.unlitStrips;
        }
        fake_.Device()->ClearDraws();
        return c;
    };
    object.Draw();
    object.DrawBlended();
    const Counts all = count();
    EXPECT_EQ(all.indexedLines, 1u);
    EXPECT_EQ(all.lines, 2u);  // the cross of atom 3, the backbone
    EXPECT_GT(all.unlitStrips, 0u);
    EXPECT_EQ(all.litStrips, 1u);  // the water square

    struct FlagCase {
        bool* flag;
        size_t Counts::*gone;
        size_t left;
    };
    for (const FlagCase& c : {FlagCase{&ShowBonds, &Counts::indexedLines, 0},
                              FlagCase{&ShowBackbone, &Counts::lines, 1},
                              FlagCase{&ShowWater, &Counts::litStrips, 0}}) {
        *c.flag = false;
        object.Draw();
        object.DrawBlended();
        EXPECT_EQ(count().*c.gone, c.left);
        *c.flag = true;
    }
    // The helix and the sheet: each flag removes the strips of its own element.
    ShowSheets = false;
    object.Draw();
    const size_t helixOnly = count().unlitStrips;
    ShowSheets = true;
    ShowHelices = false;
    object.Draw();
    const size_t sheetOnly = count().unlitStrips;
    EXPECT_GT(helixOnly, 0u);
    EXPECT_GT(sheetOnly, 0u);
    EXPECT_EQ(helixOnly + sheetOnly, all.unlitStrips);
    ShowSheets = false;
    object.Draw();
    EXPECT_EQ(count().unlitStrips, 0u);
}

TEST_F(MoleculeObjectTest, LayersAreDrawnInTheMoleculesWorldAndTheProbesInTheWorlds) {
    MakeFullMolecule();
    StartScene();
    ShowCoulomb = true;
    CMoleculeObject object(&maker_.molecule, Vec3{5, 6, 7}, Vec3{20, 20, 20});
    object.Draw();
    const std::vector<std::string> transforms = fake_.Log().LinesOf({"SetTransform"});
    ASSERT_FALSE(transforms.empty());
    const Mat4 world = std::bit_cast<Mat4>(fake_.Device()->Transform(D3DTRANSFORMSTATE_WORLD));
    // The probe comes after the layers and leaves the identity behind.
    EXPECT_EQ(world._41, 0.0f);
    EXPECT_EQ(world._11, 1.0f);
    fake_.Log().Clear();
    object.DrawBlended();
    const Mat4 blended = std::bit_cast<Mat4>(fake_.Device()->Transform(D3DTRANSFORMSTATE_WORLD));
    EXPECT_EQ(blended._41, 5.0f);
    EXPECT_EQ(blended._11, 20.0f);
}

TEST_F(MoleculeObjectTest, InformationTextsShowTheTurnTheScaleTheLayersAndTheCompound) {
    MakeFullMolecule();
    maker_.molecule.compound = std::string(64, 'A') + std::string(64, 'B') + "CD";  // 130
    StartScene();
    CMoleculeObject object(&maker_.molecule, Vec3{}, Vec3{1.2f, 1.2f, 1.2f});
    Hold(object, {DIK_SUBTRACT});
    object.orientation = Quat{0.5f, 0.5f, 0.5f, -0.5f};
    ShowHelices = false;
    ShowCoulomb = true;
    object.Draw();
    const int x = ScreenWidth - 164;
    const std::vector<Text> expected = {
        {"-Molecule-", 0, 96},
        // The arc sines of 0.5 and -0.5 are pi/6 and -pi/6.
        {"Rot x: 0.52  Rot y: 0.52  Rot z: -0.52", 0, 112},
        {"Scale x: 0.70  Scale y: 0.70  Scale z: 0.70", 0, 128},
        {"Bonds ON", x, 0},
        {"Backbone ON", x, 16},
        {"Helices OFF", x, 32},
        {"Sheets ON", x, 48},
        {"Water ON", x, 64},
        {"COLOUR: ELEMENT", x, 80},
        {"Coulomb ON", x, 112},
        {"Van der Waals OFF", x, 128},
        {std::string(64, 'A'), 0, 160},
        {std::string(64, 'B'), 0, 176},
        {"CD", 0, 192},
    };
    EXPECT_EQ(ListedTexts(), expected);

    ClearHudTexts();
    BondColours = ColourMode::kChain;
    object.Draw();
    EXPECT_EQ(ListedTexts()[8], (Text{"COLOUR: CHAIN", x, 80}));
    BondColours = ColourMode::kElement;

    ClearHudTexts();
    ShowInfo = false;
    object.Draw();
    EXPECT_TRUE(ListedTexts().empty());
}

TEST_F(MoleculeObjectTest, LayerListNamesOnlyWhatTheMoleculeHas) {
    StartScene();
    const int x = ScreenWidth - 164;
    // Atoms but no C-alphas, helices, sheets or water: bonds, their colours, an empty line,
    // the probes.
    maker_.Atom(1, Vec3{}, 0xFFFFFF);
    CMoleculeObject atomsOnly(&maker_.molecule, Vec3{}, Vec3{1, 1, 1});
    ShowBonds = false;
    ShowVanDerWaals = true;
    atomsOnly.Draw();
    EXPECT_EQ(LayerList(), (std::vector<Text>{{"Bonds OFF", x, 0},
                                              {"COLOUR: ELEMENT", x, 16},
                                              {"Coulomb OFF", x, 48},
                                              {"Van der Waals ON", x, 64}}));

    // No atom slots at all: only the probe lines, after the empty line.
    ClearHudTexts();
    fixtures::MoleculeMaker empty;
    CMoleculeObject nothing(&empty.molecule, Vec3{}, Vec3{1, 1, 1});
    nothing.Draw();
    EXPECT_EQ(LayerList(),
              (std::vector<Text>{{"Coulomb OFF", x, 16}, {"Van der Waals ON", x, 32}}));
}

TEST_F(MoleculeObjectTest, BandsLeftOutForWantOfMemoryAreSaidOnceBelowTheProbes) {
    // A helix of 1100 C-alphas at a thousand points per segment: more quads than the layer may
    // keep. The sheet is small and fits.
    for (int i = 0; i < 1100; ++i)
        maker_.CAlpha(1 + i, 1 + i, Vec3{static_cast<float>(i % 7), static_cast<float>(i), 0});
    maker_.Helix(0, 1099);
    maker_.Helix(0, 1099);
    maker_.Sheet(0, 3);
    StartScene();
    CMoleculeObject object(&maker_.molecule, Vec3{}, Vec3{1, 1, 1});
    theSettings->HELIX_STEPS = theSettings->SHEET_STEPS = 0.001f;
    const int x = ScreenWidth - 164;
    object.Draw();
    const std::vector<Text> full = {{"Bonds ON", x, 0},
                                    {"Backbone ON", x, 16},
                                    {"Helices ON", x, 32},
                                    {"Sheets ON", x, 48},
                                    {"COLOUR: ELEMENT", x, 64},
                                    {"Coulomb OFF", x, 96},
                                    {"Van der Waals OFF", x, 112},
                                    {"Helices: memory full", x, 144}};
    EXPECT_EQ(LayerList(), full);
    // Nothing is missing from the picture while the helices are off, or once they fit.
    ClearHudTexts();
    ShowHelices = false;
    object.Draw();
    EXPECT_EQ(LayerList().size(), full.size() - 1);
    ClearHudTexts();
    ShowHelices = true;
    theSettings->HELIX_STEPS = 0.1f;
    object.Draw();
    EXPECT_EQ(LayerList().size(), full.size() - 1);
}

TEST_F(MoleculeObjectTest, CompoundTextStopsWhereTheHeadUpListEnds) {
    MakeFullMolecule();
    maker_.molecule.compound = std::string(64 * 100, 'X');
    StartScene();
    CMoleculeObject object(&maker_.molecule, Vec3{}, Vec3{1, 1, 1});
    object.Draw();
    const std::vector<Text> texts = ListedTexts();
    ASSERT_EQ(texts.size(), 32u);
    // Three molecule lines and eight layer lines come first; the compound fills the rest.
    EXPECT_EQ(texts.back(), (Text{std::string(64, 'X'), 0, 160 + 20 * 16}));
}

}  // namespace
