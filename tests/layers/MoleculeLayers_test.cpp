// All layers of a molecule through the recording device: a sample file drawn whole, and a
// frame of every layer for molecules that lack one thing or another, or with settings no
// curve can use.
#include "layers/MoleculeLayers.h"

#include <gtest/gtest.h>

#include <limits>

#include "config/EngineSettings.h"
#include "tests/layers/LayerFixtures.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class MoleculeLayersTest : public fixtures::FakeDeviceTest {
protected:
    // Opaque pass, probes and the blended pass, as the molecule scene object draws them.
    void DrawFrame(const CMolecule& molecule, const Mat4& world) {
        // The layers object is made anew for each frame, so nothing it keeps can carry over from
        // one call to the next.
        CMoleculeLayers layers(molecule, device());
        layers.DrawBonds();
        layers.DrawBackbone();
        layers.DrawHelices(world, camera_, settings_);
        layers.DrawSheets(world, camera_, settings_);
        // The tube does not depend on the molecule, so even a frame of an empty molecule draws
        // something.
        layers.DrawTube(Vec3{0, 0, 600}, Vec3{1, 2, 800}, 0.866f, 60, 0x00FF0000, 0x00FFFFFF);
        layers.DrawWater(world, QuatIdentity(), camera_);
    }
    // world = scale, then the move to MOLECULE_POS, as the scene object builds it unturned.
    Mat4 World() const {
        // The right-hand factor acts on a point first. With scale 2 and a move of 600, a point at
        // 1 lands at 602; with the factors swapped the move would be scaled too, giving 1202.
        return Mat4Multiply(Mat4Translation(settings_.MOLECULE_POS),
                            Mat4Scaling(settings_.MOLECULE_SCALE));
    }

    TempDir dir_;
    EngineSettings settings_{dir_.File("Engine.ini")};
    // The start view: behind and above the vessel, which faces the molecule.
    CameraView camera_{Vec3{0, 40, 400}, Vec3{0, 0, 600}, Mat4Identity()};
};

// Counts bonds and unbonded atoms in the loaded records, then expects the recorded draws to add up
// to the same numbers.
TEST_F(MoleculeLayersTest, SampleIsDrawnWhole) {
    CMolecule molecule;
    ASSERT_TRUE(molecule.Load(TESSALINE_DATA_DIR "/PDB/1tii.pdb", settings_, nullptr));
    size_t storedBonds = 0, unbonded = 0;
    for (const AtomRecord& a : molecule.atoms) {
        // Atoms are stored by serial, so gaps in the numbering leave slots with serial 0 that hold
        // no atom.
        if (a.serial == 0)
            continue;
        unbonded += a.bondCount == -1 ? 1 : 0;
        // Goes through the whole bonds array, where -1 is an unused entry. A bond stored at both
        // of its atoms counts twice here, and is expected as two lines.
        for (int32_t b : a.bonds) storedBonds += a.bondCount > 0 && b != -1 ? 1 : 0;
    }
    // Without this, a load that found no bonds would pass the comparison below as 0 against 0.
    ASSERT_GT(storedBonds, 5000u);
    // Far behind the molecule's centre, looking at it: every element lies in front.
    camera_ = CameraView{Vec3{0, 0, -5000}, Vec3{0, 0, 800}, Mat4Identity()};
    DrawFrame(molecule, World());

    size_t bondLines = 0, crosses = 0, stripsLit = 0, stripsUnlit = 0, lineLists = 0;
    // Sorts the draws by shape. Only the bonds use indexed draws, two indices to a line. A cross
    // is three lines, so six vertices, and must be tested before the general line list that
    // catches the backbone. Strips are told apart by vertex format: ribbon quads carry normals,
    // the tube and water do not.
    for (const FakeDraw& draw : d3d().Draws()) {
        if (draw.indexed)
            bondLines += draw.indexCount / 2;
        else if (draw.type == D3DPT_LINELIST && draw.vertexCount == 6)
            ++crosses;
        else if (draw.type == D3DPT_LINELIST)
            ++lineLists;
        else if (draw.fvf == D3DFVF_VERTEX)
            ++stripsUnlit;
        else
            ++stripsLit;
    }
    // Compares the sum of lines, so it holds however the bonds are split into draws.
    EXPECT_EQ(bondLines, storedBonds);
    EXPECT_EQ(crosses, unbonded);
    EXPECT_EQ(lineLists, 1u);       // the backbone
    EXPECT_GT(stripsUnlit, 1000u);  // ribbon quads
    // A lower bound only, because the number of water squares depends on the view.
    EXPECT_GE(stripsLit, 6u);       // the tube's six faces, and water squares near the view axis
    // The layers change these states while drawing; both must be back at their starting values
    // after the frame.
    EXPECT_EQ(d3d().RenderState(D3DRENDERSTATE_LIGHTING), 1u);
    EXPECT_EQ(d3d().RenderState(D3DRENDERSTATE_CULLMODE), D3DCULL_CCW);
}

// One row of the table: make fills the molecule and settings alters the loaded settings. The name
// becomes part of the test's name, so it may hold only letters, digits and underscores. The
// lambdas convert to plain function pointers because they capture nothing.
struct BadCase {
    const char* name;
    void (*make)(fixtures::MoleculeMaker&);
    void (*settings)(EngineSettings&);
};

// A little of everything: a backbone, a bond, a cross, a water, and a sheet and a helix over the
// same three C-alphas. With it, bad settings reach each layer. The C-alphas come first because
// Bond needs its atom's slot to exist.
void Ordinary(fixtures::MoleculeMaker& m) {
    m.CAlpha(1, 1, {0, 0, 0});
    m.CAlpha(2, 2, {1, 1, 0});
    m.CAlpha(3, 3, {2, 0, 1});
    m.Bond(1, 2);
    m.Atom(4, {3, 3, 3}, 0x00FFFFFF, -1);
    m.Water(5, {0, 0, 2});
    m.Sheet(0, 2);
    m.Helix(0, 2);
}
void NoChange(EngineSettings&) {}

class MoleculeLayersBad : public MoleculeLayersTest,
                          public ::testing::WithParamInterface<BadCase> {};

// Whatever the input, the frame must end, put the render states back and hand over only finite
// ribbon vertices.
TEST_P(MoleculeLayersBad, FrameCompletes) {
    fixtures::MoleculeMaker m;
    GetParam().make(m);
    // Must come before World() is called below, which builds the matrix from the altered scale and
    // position.
    GetParam().settings(settings_);
    // Not the mode the device starts with, so a layer that set a fixed mode at its end, instead of
    // the one it found, would fail the check below.
    d3d().SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    DrawFrame(m.molecule, World());
    EXPECT_EQ(d3d().EndScene(), D3D_OK);
    EXPECT_EQ(d3d().RenderState(D3DRENDERSTATE_LIGHTING), 1u);
    EXPECT_EQ(d3d().RenderState(D3DRENDERSTATE_CULLMODE), D3DCULL_CW);
    for (const FakeDraw& draw : d3d().Draws()) {
        // Only ribbon quads have this format; read as UnlitVertex, the other draws would give
        // garbage.
        if (draw.fvf != D3DFVF_VERTEX)
            continue;
        for (const UnlitVertex& v : fixtures::VerticesOf<UnlitVertex>(draw))
            ASSERT_TRUE(fixtures::Finite(v));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoleculeLayersBad,
                         ::testing::Values(BadCase{"NoAtoms", [](fixtures::MoleculeMaker&) {},
                                                   NoChange},
                                           BadCase{"NoBonds",
                                                   [](fixtures::MoleculeMaker& m) {
                                                       // The bond count stays 0, so these atoms have no
                                                       // bonds but also lack the -1 that marks a cross.
                                                       m.Atom(1, {0, 0, 0});
                                                       m.Atom(2, {9, 0, 0});
                                                   },
                                                   NoChange},
                                           BadCase{"NoCAlphasButSecondaryStructure",
                                                   [](fixtures::MoleculeMaker& m) {
                                                       // An atom but no C-alpha: the sheet's index 0 names
                                                       // nothing, just like the helix's index 3.
                                                       m.Atom(1, {0, 0, 0});
                                                       m.Sheet(0, 0);
                                                       m.Helix(0, 3);
                                                   },
                                                   NoChange},
                                           BadCase{"NoSecondaryStructureNoWater",
                                                   [](fixtures::MoleculeMaker& m) {
                                                       m.CAlpha(1, 1, {0, 0, 0});
                                                       m.CAlpha(2, 2, {1, 0, 0});
                                                   },
                                                   NoChange},
                                           BadCase{"EqualCAlphaPositions",
                                                   [](fixtures::MoleculeMaker& m) {
                                                       // With all positions equal, the axis from first to
                                                       // last C-alpha has length zero. Normalising it by
                                                       // plain division would give NaN, which the finite
                                                       // check would catch.
                                                       m.CAlpha(1, 1, {1, 1, 1});
                                                       m.CAlpha(2, 2, {1, 1, 1});
                                                       m.CAlpha(3, 3, {1, 1, 1});
                                                       m.Sheet(0, 2);
                                                       m.Helix(0, 1);
                                                   },
                                                   NoChange},
                                           BadCase{"HelixSerialZero",
                                                   [](fixtures::MoleculeMaker& m) {
                                                       Ordinary(m);
                                                       // The helix keeps valid ends, so the serial alone
                                                       // decides that DrawHelices leaves it out.
                                                       m.molecule.helices[0].serial = 0;
                                                   },
                                                   NoChange},
                                           BadCase{"NaNSettings", Ordinary,
                                                   [](EngineSettings& s) {
                                                       // Ordered comparisons with NaN are false, so a loop
                                                       // or clamp that relies on one can go wrong without
                                                       // notice. World() carries this NaN into the matrix
                                                       // as well.
                                                       s.MOLECULE_SCALE = Vec3{kNaN, kNaN, kNaN};
                                                       s.SHEET_WIDTH = s.HELIX_WIDTH = kNaN;
                                                       s.SHEET_STEPS = s.HELIX_STEPS = kNaN;
                                                       s.sheetMaterial.colors.diffuse.r = kNaN;
                                                   }},
                                           BadCase{"HugeSettings", Ordinary,
                                                   [](EngineSettings& s) {
                                                       // Close to the largest float, about 3.4e38: finite
                                                       // as it stands, but doubling or squaring it gives
                                                       // infinity, and infinity minus infinity gives NaN.
                                                       s.MOLECULE_SCALE = Vec3{3e38f, 3e38f, 3e38f};
                                                       s.MOLECULE_POS = Vec3{-3e38f, 3e38f, 3e38f};
                                                       s.SHEET_WIDTH = s.HELIX_WIDTH = 3e38f;
                                                       s.SHEET_STEPS = 3e38f;
                                                       // Adding 1e-30 to a curve parameter of 0.001 leaves
                                                       // it unchanged, so a plain loop up to 1 would never
                                                       // end. The ribbon layer stops at about a thousand
                                                       // points per segment, roughly 2000 quads for this
                                                       // helix.
                                                       s.HELIX_STEPS = 1e-30f;
                                                   }},
                                           BadCase{"NegativeSteps", Ordinary,
                                                   [](EngineSettings& s) {
                                                       // A negative step would walk away from the segment's
                                                       // end and a zero step would stand still. Both fall
                                                       // back to the default of ten points per segment, so
                                                       // each band here has 2 * 10 - 1 = 19 quads.
                                                       s.SHEET_STEPS = -1.0f;
                                                       s.HELIX_STEPS = 0.0f;
                                                   }}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
