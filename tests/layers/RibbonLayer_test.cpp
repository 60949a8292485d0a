// The sheet and helix bands against the recording device: the calls of one element, points per
// curve segment, the band's width along the element's axis, the two-residue element, which
// elements are drawn, and the cases the curve cannot take as they stand.
#include "layers/RibbonLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "config/EngineSettings.h"
#include "layers/MoleculeLayers.h"
#include "tests/layers/LayerFixtures.h"
#include "tests/molecule/PdbFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using fixtures::PositionOf;
using fixtures::VerticesOf;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Vec3 Mid(const UnlitVertex& a, const UnlitVertex& b) {
    return Vec3Scale(Vec3Add(PositionOf(a), PositionOf(b)), 0.5f);
}

class RibbonLayerTest : public fixtures::FakeDeviceTest {
protected:
    // C-alphas 0, 1, 2, ... at the given positions, residues numbered from 1.
    void Chain(std::initializer_list<Vec3> positions) {
        int32_t serial = 1;
        for (const Vec3& p : positions) {
            maker_.CAlpha(serial, serial, p);
            ++serial;
        }
    }
    std::vector<std::vector<UnlitVertex>> Quads() {
        std::vector<std::vector<UnlitVertex>> quads;
        for (const FakeDraw& draw : d3d().Draws()) {
            EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
            EXPECT_EQ(draw.fvf, D3DFVF_VERTEX);
            quads.push_back(VerticesOf<UnlitVertex>(draw));
        }
        return quads;
    }

    TempDir dir_;
    EngineSettings settings_{dir_.File("Engine.ini")};
    fixtures::MoleculeMaker maker_;
    // At the origin looking down +z.
    CameraView camera_{Vec3{0, 0, -100}, Vec3{0, 0, 0}, Mat4Identity()};
};

TEST_F(RibbonLayerTest, OneElementCallStream) {
    Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    maker_.Sheet(0, 2);
    d3d().SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    log().Clear();
    CMoleculeLayers layers(maker_.molecule, device());
    layers.DrawSheetRibbon(0, 1.0f, 0.1f, settings_.sheetMaterial.colors);
    std::vector<std::string> expected = {
        "GetRenderState(CULLMODE)",
        "SetRenderState(CULLMODE, 1)",
        "SetTexture(0, null)",
        "SetMaterial()",
    };
    // Ten points per segment, the first point of the element opening no quad.
    for (int q = 0; q < 19; ++q) expected.push_back("DrawPrimitive(TRIANGLESTRIP, 0x112, 4, 0x0)");
    expected.push_back("SetRenderState(CULLMODE, 2)");
    EXPECT_EQ(LayerCalls(), expected);
    // The material stays set: red with the default colours.
    EXPECT_FLOAT_EQ(d3d().Material().diffuse.r, 5.0f);
    EXPECT_FLOAT_EQ(d3d().Material().ambient.r, 0.8f);
    EXPECT_FLOAT_EQ(d3d().Material().diffuse.b, 0.0f);
    EXPECT_FLOAT_EQ(d3d().Material().power, 1.0f);
    EXPECT_EQ(d3d().RenderState(D3DRENDERSTATE_LIGHTING), 1u);  // left on throughout
}

TEST_F(RibbonLayerTest, StepPointsFallOnTheCurve) {
    const Vec3 p[4] = {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 4, 0}};
    Chain({p[0], p[1], p[2], p[3]});
    maker_.Sheet(0, 3);
    CMoleculeLayers layers(maker_.molecule, device());
    layers.DrawSheetRibbon(0, 1.0f, 0.3f, settings_.sheetMaterial.colors);
    const auto quads = Quads();
    // t = 0, 0.3, 0.6, 0.9 on each of three segments: twelve points, eleven quads.
    ASSERT_EQ(quads.size(), 11u);
    std::vector<Vec3> points{Mid(quads[0][0], quads[0][1])};
    for (const auto& q : quads) points.push_back(Mid(q[2], q[3]));
    const float ts[4] = {0.0f, 0.3f, 0.6f, 0.90000004f};  // 0.3f added up in single precision
    for (int i = 0; i < 3; ++i) {
        const Vec3 before = i == 0 ? p[0] : p[i - 1];
        const Vec3 after = i == 2 ? p[3] : p[i + 2];
        const Vec3 m0 = Vec3Sub(p[i + 1], before), m1 = Vec3Sub(after, p[i]);
        for (int k = 0; k < 4; ++k) {
            const Vec3 g = Vec3Hermite(p[i], m0, p[i + 1], m1, ts[k]);
            const Vec3& got = points[static_cast<size_t>(4 * i + k)];
            EXPECT_NEAR(got.x, g.x, 1e-5f) << i << " " << k;
            EXPECT_NEAR(got.y, g.y, 1e-5f) << i << " " << k;
            EXPECT_NEAR(got.z, g.z, 1e-5f) << i << " " << k;
        }
    }
}

TEST_F(RibbonLayerTest, TwoResidueElementReadsNothingBeyondIt) {
    // The neighbours lie far off the line: were they read, the curve would bend towards them.
    Chain({{0, 50, 0}, {1, 0, 0}, {2, 0, 0}, {3, -50, 0}});
    maker_.Helix(1, 2);
    CMoleculeLayers layers(maker_.molecule, device());
    layers.DrawHelixRibbon(0, 2.0f, 0.1f, settings_.helixMaterial.colors);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 9u);
    for (size_t q = 0; q < quads.size(); ++q) {
        // With m0 = m1 = P1 - P0 the curve is the straight line, run at even speed.
        EXPECT_NEAR(quads[q][0].x, 1.0f + 0.1f * static_cast<float>(q), 1e-5f);
        EXPECT_NEAR(quads[q][2].x, 1.0f + 0.1f * static_cast<float>(q + 1), 1e-5f);
        for (const UnlitVertex& v : quads[q]) {
            EXPECT_NEAR(v.y, 0.0f, 1e-6f);
            EXPECT_NEAR(v.z, 0.0f, 1e-6f);
        }
    }
}

TEST_F(RibbonLayerTest, BandWidthRunsAlongTheElementAxis) {
    // The axis from the first to the last C-alpha is +x, whatever the curve does between.
    Chain({{0, 0, 0}, {1, 1, 0.5f}, {2, 0, 0}});
    maker_.Sheet(0, 2);
    maker_.Helix(0, 2);
    CMoleculeLayers layers(maker_.molecule, device());
    settings_.SHEET_WIDTH = 2.0f;
    settings_.HELIX_WIDTH = 2.0f;
    layers.DrawSheets(Mat4Identity(), camera_, settings_);
    const auto sheet = Quads();
    d3d().ClearDraws();
    layers.DrawHelices(Mat4Identity(), camera_, settings_);
    const auto helix = Quads();
    ASSERT_EQ(sheet.size(), 19u);
    ASSERT_EQ(helix.size(), 19u);
    for (size_t q = 0; q < sheet.size(); ++q) {
        // Sheet: H - w, H + w, G - w, G + w with w of length 1 (half the width).
        const Vec3 h = Mid(sheet[q][0], sheet[q][1]);
        EXPECT_NEAR(sheet[q][1].x - sheet[q][0].x, 2.0f, 1e-5f);
        EXPECT_NEAR(sheet[q][3].x - sheet[q][2].x, 2.0f, 1e-5f);
        EXPECT_FLOAT_EQ(sheet[q][1].y, sheet[q][0].y);
        // Helix: H, H + w, G, G + w with w the full width, to one side.
        EXPECT_NEAR(helix[q][0].x, h.x, 1e-5f);
        EXPECT_NEAR(helix[q][1].x - helix[q][0].x, 2.0f, 1e-5f);
        // One unit normal across the axis for all four corners.
        const Vec3 n{sheet[q][0].nx, sheet[q][0].ny, sheet[q][0].nz};
        EXPECT_NEAR(Vec3Length(n), 1.0f, 1e-5f);
        EXPECT_NEAR(n.x, 0.0f, 1e-5f);
        for (const UnlitVertex& v : sheet[q]) {
            EXPECT_EQ(v.nx, n.x);
            EXPECT_EQ(v.ny, n.y);
            EXPECT_EQ(v.nz, n.z);
            EXPECT_EQ(v.tu, 0.0f);
            EXPECT_EQ(v.tv, 0.0f);
        }
    }
    EXPECT_FLOAT_EQ(d3d().Material().diffuse.b, 5.0f);  // the helices' blue
}

TEST_F(RibbonLayerTest, ElementWithoutLengthDrawsNothingButSetsItsStates) {
    Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    maker_.Sheet(1, 1);
    maker_.Sheet(2, 0);
    CMoleculeLayers layers(maker_.molecule, device());
    for (int32_t k : {0, 1}) {
        log().Clear();
        layers.DrawSheetRibbon(k, 1.0f, 0.1f, settings_.sheetMaterial.colors);
        const std::vector<std::string> expected = {
            "GetRenderState(CULLMODE)", "SetRenderState(CULLMODE, 1)", "SetTexture(0, null)",
            "SetMaterial()", "SetRenderState(CULLMODE, 3)"};
        EXPECT_EQ(LayerCalls(), expected) << k;
    }
}

TEST_F(RibbonLayerTest, WhichElementsAreDrawn) {
    // C-alphas 0..2 lie behind the eye plane, 3 in front, 4..5 behind again; 6 on the plane.
    Chain({{0, 0, -150},
           {0, 1, -150},
           {0, 2, -150},
           {0, 0, 50},
           {0, 1, -150},
           {0, 2, -150},
           {5, 0, -100}});
    maker_.Sheet(0, 2, 0);  // strand 0: drawn like any other, were it in front
    maker_.Sheet(2, 4);     // middle in front, both ends behind: skipped
    maker_.Sheet(3, 5, 0);  // first end in front: drawn
    maker_.Sheet(5, 6);     // last end on the plane: drawn
    maker_.Helix(3, 5, 0);  // serial 0: never drawn
    maker_.Helix(3, 5, 7);
    CMoleculeLayers layers(maker_.molecule, device());
    layers.DrawSheets(Mat4Identity(), camera_, settings_);
    EXPECT_EQ(log().Count("SetMaterial"), 2);
    log().Clear();
    layers.DrawHelices(Mat4Identity(), camera_, settings_);
    EXPECT_EQ(log().Count("SetMaterial"), 1);
    // The test is made in the world: moved behind the camera, nothing is drawn.
    log().Clear();
    layers.DrawSheets(Mat4Translation(Vec3{0, 0, -1000}), camera_, settings_);
    EXPECT_EQ(log().Count("SetMaterial"), 0);
}

TEST_F(RibbonLayerTest, EndsNamingNoCAlphaAreNeverRead) {
    // Without C-alphas even index 0 names nothing.
    maker_.Atom(1, {0, 0, 0});
    maker_.Helix(0, 0);
    maker_.Sheet(0, 5);
    {
        CMoleculeLayers layers(maker_.molecule, device());
        layers.DrawHelices(Mat4Identity(), camera_, settings_);
        layers.DrawSheets(Mat4Identity(), camera_, settings_);
        EXPECT_TRUE(log().Calls().empty());
        // Asked for directly, an element without ends draws no quad; an index outside the
        // records draws nothing at all.
        layers.DrawSheetRibbon(0, 1.0f, 0.1f, settings_.sheetMaterial.colors);
        EXPECT_EQ(log().Count("SetMaterial"), 1);
        log().Clear();
        layers.DrawSheetRibbon(7, 1.0f, 0.1f, settings_.sheetMaterial.colors);
        layers.DrawHelixRibbon(-1, 1.0f, 0.1f, settings_.helixMaterial.colors);
        EXPECT_TRUE(log().Calls().empty());
    }
    // With C-alphas, ends past the list or a C-alpha between them without its atom.
    Chain({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    maker_.molecule.sheets.clear();
    maker_.molecule.helices.clear();
    maker_.molecule.sheetCount = maker_.molecule.helixCount = 0;
    maker_.Sheet(1, 3);
    maker_.Sheet(-1, 1);
    maker_.Helix(0, 2);
    maker_.molecule.cAlphas[1].atomSerial = 99;
    CMoleculeLayers layers(maker_.molecule, device());
    log().Clear();
    layers.DrawSheets(Mat4Identity(), camera_, settings_);
    EXPECT_TRUE(log().Calls().empty());
    layers.DrawHelices(Mat4Identity(), camera_, settings_);
    EXPECT_EQ(log().Count("SetMaterial"), 1);
    EXPECT_TRUE(d3d().Draws().empty());
}

// A file's chains as the reader and the load leave them: each chain's helices on that chain.
TEST_F(RibbonLayerTest, ChainsNumberedAlikeEachGetTheirOwnBand) {
    // Chains A and B both numbered 1 to 5, 30 apart in y; B's residue 5 has no C-alpha.
    std::string text =
        "HELIX    1   1 ALA A    1  ALA A    4  1\n"
        "HELIX    2   2 ALA B    1  ALA B    4  1\n"
        "HELIX    3   3 ALA B    2  ALA B    5  1\n"   // last residue without one
        "HELIX    4   4 ALA B    0  ALA B    3  1\n";  // first residue unknown
    int serial = 1;
    for (char chain : {'A', 'B'}) {
        for (int r = 1; r <= 5; ++r) {
            const bool withCAlpha = !(chain == 'B' && r == 5);
            text += fixtures::AtomLine({.serial = serial++,
                                        .name = withCAlpha ? "CA" : "N",
                                        .chain = chain,
                                        .residueNumber = r,
                                        .x = 3.8f * static_cast<float>(r),
                                        .y = chain == 'A' ? 0.0f : 30.0f});
        }
    }
    CMolecule molecule;
    ASSERT_TRUE(molecule.Load(dir_.Write("two.pdb", text), settings_, nullptr));
    CMoleculeLayers layers(molecule, device());
    layers.DrawHelices(Mat4Identity(), camera_, settings_);
    const auto quads = Quads();
    // Two bands of three segments each, the first on chain A, the second on chain B; the load
    // centres x from 3.8 to 19 and y from 0 to 30.
    ASSERT_EQ(quads.size(), 2u * 29u);
    for (size_t q = 0; q < quads.size(); ++q) {
        const float chainY = q < 29 ? -15.0f : 15.0f;
        for (const UnlitVertex& v : quads[q]) {
            EXPECT_NEAR(v.y, chainY, 1e-4f) << "quad " << q;
            // Residues 1 to 4, and the band's width to one side.
            EXPECT_GE(v.x, -7.6f - 1e-4f) << "quad " << q;
            EXPECT_LE(v.x, 3.8f + 2.0f + 1e-4f) << "quad " << q;
        }
    }
}

TEST_F(RibbonLayerTest, RecordsOfOneRunDrawOneElementOnce) {
    Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    for (int copy = 0; copy < 3; ++copy) maker_.Helix(0, 3);
    maker_.Helix(0, 3, 0);  // serial 0 on a run other records draw
    maker_.Helix(1, 3);
    for (int copy = 0; copy < 4; ++copy) maker_.Sheet(0, 2);
    CMoleculeLayers layers(maker_.molecule, device());
    layers.DrawHelices(Mat4Identity(), camera_, settings_);
    // Two runs: 29 quads for C-alphas 0 to 3, 19 for 1 to 3.
    EXPECT_EQ(log().Count("SetMaterial"), 2);
    EXPECT_EQ(d3d().Draws().size(), 29u + 19u);
    log().Clear();
    d3d().ClearDraws();
    layers.DrawSheets(Mat4Identity(), camera_, settings_);
    EXPECT_EQ(log().Count("SetMaterial"), 1);
    EXPECT_EQ(d3d().Draws().size(), 19u);
    // Each record still draws its element when asked for by index, the serial 0 one as well.
    d3d().ClearDraws();
    layers.DrawHelixRibbon(3, 2.0f, 0.1f, settings_.helixMaterial.colors);
    EXPECT_EQ(d3d().Draws().size(), 29u);
}

struct BudgetCase {
    const char* what;
    size_t budgetQuads;
    size_t drawnQuads;
    bool missing;
};

class RibbonBudget : public RibbonLayerTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(RibbonBudget, KeepsWhatFitsInRecordOrderAndSaysWhatIsLeftOut) {
    const BudgetCase& c = GetParam();
    Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    maker_.Helix(0, 2);     // 19 quads
    maker_.Helix(0, 3);     // 29
    maker_.Helix(1, 2);     // 9
    maker_.Helix(2, 3, 0);  // 9, drawn only when asked for by index
    CRibbonLayer helices(maker_.molecule, RibbonKind::kHelix,
                         c.budgetQuads * CRibbonLayer::kQuadBytes);
    helices.DrawAll(device(), Mat4Identity(), camera_, 2.0f, 0.1f, settings_.helixMaterial.colors);
    EXPECT_EQ(d3d().Draws().size(), c.drawnQuads) << c.what;
    EXPECT_EQ(helices.MissingForMemory(), c.missing) << c.what;
    // Every element that DrawAll draws sets its states, with quads or without.
    EXPECT_EQ(log().Count("SetMaterial"), 3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RibbonBudget,
    ::testing::Values(BudgetCase{"Nothing", 0, 0, true},
                      // The first is kept, the second does not fit, the third does.
                      BudgetCase{"FirstAndThird", 40, 19 + 9, true},
                      BudgetCase{"AllButTheLast", 57, 19 + 29 + 9, false},
                      BudgetCase{"All", 66, 19 + 29 + 9, false}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(RibbonLayerTest, ANewStepKeepsWithinTheBudgetAgain) {
    Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    maker_.Sheet(0, 2);
    CRibbonLayer sheets(maker_.molecule, RibbonKind::kSheet, 100 * CRibbonLayer::kQuadBytes);
    const MaterialColors& colors = settings_.sheetMaterial.colors;
    EXPECT_EQ(sheets.QuadCount(0, 1.0f, 0.1f), 19u);
    EXPECT_FALSE(sheets.MissingForMemory());
    // A hundred points per segment: 199 quads do not fit.
    sheets.DrawAll(device(), Mat4Identity(), camera_, 1.0f, 0.01f, colors);
    EXPECT_TRUE(d3d().Draws().empty());
    EXPECT_TRUE(sheets.MissingForMemory());
    sheets.DrawAll(device(), Mat4Identity(), camera_, 1.0f, 0.5f, colors);
    EXPECT_EQ(d3d().Draws().size(), 3u);
    EXPECT_FALSE(sheets.MissingForMemory());
}

struct StepCase {
    const char* name;
    float step;
    size_t pointsPerSegment;  // 0: between 1000 and 1001
};

class RibbonSteps : public RibbonLayerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RibbonSteps, PointsPerSegment) {
    const StepCase& c = GetParam();
    Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    maker_.Sheet(0, 2);
    maker_.Helix(0, 2);
    settings_.SHEET_STEPS = c.step;
    settings_.HELIX_STEPS = c.step;
    CMoleculeLayers layers(maker_.molecule, device());
    layers.DrawSheets(Mat4Identity(), camera_, settings_);
    const size_t sheetQuads = d3d().Draws().size();
    d3d().ClearDraws();
    layers.DrawHelices(Mat4Identity(), camera_, settings_);
    EXPECT_EQ(d3d().Draws().size(), sheetQuads);
    // Two segments: every point but the element's very first opens a quad.
    if (c.pointsPerSegment == 0) {
        EXPECT_GE(sheetQuads, 2u * 1000 - 1);
        EXPECT_LE(sheetQuads, 2u * 1001 - 1);
    } else {
        EXPECT_EQ(sheetQuads, 2 * c.pointsPerSegment - 1);
    }
    for (const auto& q : Quads()) {
        for (const UnlitVertex& v : q) EXPECT_TRUE(fixtures::Finite(v));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RibbonSteps,
    ::testing::Values(StepCase{"Default", 0.1f, 10}, StepCase{"PointThree", 0.3f, 4},
                      StepCase{"Half", 0.5f, 2}, StepCase{"One", 1.0f, 1},
                      StepCase{"Huge", 1e30f, 1},
                      StepCase{"Infinite", std::numeric_limits<float>::infinity(), 1},
                      // Steps the curve cannot use: the default for none, a thousand points
                      // per segment at the finest.
                      StepCase{"Zero", 0.0f, 10}, StepCase{"Negative", -0.5f, 10},
                      StepCase{"NaN", kNaN, 10}, StepCase{"Tiny", 1e-9f, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RibbonLayerTest, ZeroLengthsGiveFiniteGeometry) {
    // Two equal C-alpha positions in the middle, and an element whose ends coincide.
    Chain({{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}});
    maker_.Sheet(0, 3);
    maker_.Helix(0, 4);
    for (float width : {2.0f, kNaN, std::numeric_limits<float>::infinity(), 3e38f}) {
        settings_.SHEET_WIDTH = settings_.HELIX_WIDTH = width;
        CMoleculeLayers layers(maker_.molecule, device());
        d3d().ClearDraws();
        layers.DrawSheets(Mat4Identity(), camera_, settings_);
        layers.DrawHelices(Mat4Identity(), camera_, settings_);
        EXPECT_EQ(d3d().Draws().size(), 29u + 39u) << width;
        for (const auto& q : Quads()) {
            for (const UnlitVertex& v : q) ASSERT_TRUE(fixtures::Finite(v)) << width;
        }
    }
}

TEST_F(RibbonLayerTest, KeptQuadsFollowTheSettings) {
    Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    maker_.Sheet(0, 2);
    CMoleculeLayers layers(maker_.molecule, device());
    const struct {
        float width, step;
        size_t quads;
        float span;  // from one side of the band to the other
    } frames[] = {{2.0f, 0.1f, 19, 2.0f},
                  {2.0f, 0.1f, 19, 2.0f},
                  {4.0f, 0.1f, 19, 4.0f},
                  {4.0f, 0.5f, 3, 4.0f},
                  {2.0f, 0.1f, 19, 2.0f}};
    for (const auto& f : frames) {
        settings_.SHEET_WIDTH = f.width;
        settings_.SHEET_STEPS = f.step;
        d3d().ClearDraws();
        layers.DrawSheets(Mat4Identity(), camera_, settings_);
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), f.quads);
        EXPECT_NEAR(quads[0][1].x - quads[0][0].x, f.span, 1e-5f);
    }
}

}  // namespace

// Far away a band is drawn from fewer, longer quads that begin and end where the fine ones do,
// and it switches back and forth only past a margin, not at one distance.
TEST_F(RibbonLayerTest, FarBandsTakeFewerQuadsWithAMarginAgainstFlicker) {
    Chain({{0, 0, 0}, {3.8f, 0.5f, 0}, {7.6f, 0, 0}, {11.4f, 0.5f, 0}});
    maker_.Helix(0, 3);
    CRibbonLayer helices(maker_.molecule, RibbonKind::kHelix);
    const MaterialColors& colors = settings_.helixMaterial.colors;
    const Mat4 projection = Mat4Perspective(1.0f, 5000.0f, 0.75f, 0.75f);
    d3d().SetTransform(D3DTRANSFORMSTATE_PROJECTION,
                       reinterpret_cast<const D3DMATRIX*>(&projection));
    D3DVIEWPORT7 viewport;
    ASSERT_EQ(d3d().GetViewport(&viewport), D3D_OK);
    // The C-alpha spacing (about 3.83) on the screen at the distance of the band's box.
    const float pixelsPerSlope = 0.5f * static_cast<float>(viewport.dwHeight) * projection._22;
    const auto distanceFor = [&](float pixels) { return 3.83f * pixelsPerSlope / pixels; };
    struct Step {
        float pixels;  // what the spacing comes to, about
        bool coarse;
    };
    const float between =
        0.5f * (CRibbonLayer::kCoarseBelowPixels + CRibbonLayer::kFineAbovePixels);
    const Step flight[] = {{40.0f, false},  {between, false}, {8.0f, true},
                           {between, true}, {40.0f, false},   {8.0f, true}};
    std::vector<std::vector<UnlitVertex>> fine;
    for (const Step& step : flight) {
        const Vec3 eye{5.7f, 0.25f, -distanceFor(step.pixels)};
        const Mat4 view = Mat4LookAt(eye, Vec3{5.7f, 0.25f, 0}, Vec3{0, 1, 0}, 0.0f);
        d3d().SetTransform(D3DTRANSFORMSTATE_VIEW, reinterpret_cast<const D3DMATRIX*>(&view));
        d3d().ClearDraws();
        const CameraView camera{eye, Vec3{5.7f, 0.25f, 0}, Mat4Identity()};
        helices.DrawAll(device(), Mat4Identity(), camera, 2.0f, 0.1f, colors);
        const auto quads = Quads();
        // Three segments: ten points each at the fine step, four at the coarse one and the
        // fine band's last point.
        ASSERT_EQ(quads.size(), step.coarse ? 12u : 29u) << step.pixels;
        if (!step.coarse) {
            fine = quads;
            continue;
        }
        ASSERT_FALSE(fine.empty());
        // The first quad's near edge and the last quad's far edge are the fine band's.
        const auto same = [](const UnlitVertex& a, const UnlitVertex& b) {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        };
        for (int k = 0; k < 2; ++k) {
            EXPECT_TRUE(same(quads.front()[k], fine.front()[k])) << k;
            EXPECT_TRUE(same(quads.back()[k + 2], fine.back()[k + 2])) << k;
        }
    }
}
