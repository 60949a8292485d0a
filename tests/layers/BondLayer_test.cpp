// The bond layer against the recording device: what one frame hands over, the crosses of
// unbonded atoms, partners that name no atom, and the cut of large layers into 16-bit runs.
#include "layers/BondLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "layers/MoleculeLayers.h"
#include "tests/layers/LayerFixtures.h"

namespace {

using fixtures::PositionOf;
using fixtures::VerticesOf;

class BondLayerTest : public fixtures::FakeDeviceTest {};

TEST_F(BondLayerTest, OneFrameOfBondsAndCrosses) {
    fixtures::MoleculeMaker m;
    m.Atom(1, {0, 0, 0}, 0x00FF0000);
    m.Atom(2, {1, 0, 0}, 0x0000FF00);
    m.Atom(3, {0, 1, 0}, 0x000000FF);
    m.Atom(4, {5, 5, 5}, 0x00ABCDEF, -1);  // unbonded: a cross
    m.Atom(6, {2, 2, 2}, 0x00101010);      // named only as a partner: nothing of its own
    m.Bond(1, 2);
    m.Bond(1, 3);
    m.Atom(7, {3, 0, 0}, 0x00202020);
    m.Bond(7, 6);
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawBonds();

    const std::vector<std::string> expected = {
        "SetTexture(0, null)",
        "SetRenderState(LIGHTING, 0)",
        "DrawPrimitive(LINELIST, 0x1e2, 6, 0x0)",
        "DrawIndexedPrimitive(LINELIST, 0x1e2, 5, 6, 0x0)",
        "SetRenderState(LIGHTING, 1)",
    };
    EXPECT_EQ(LayerCalls(), expected);
    ASSERT_EQ(d3d().Draws().size(), 2u);

    // The cross: three axis-parallel lines of 0.2 through the atom, in its colour.
    const auto cross = VerticesOf<LitVertex>(d3d().Draws()[0]);
    const float ends[6][3] = {{5.1f, 5, 5}, {4.9f, 5, 5}, {5, 5.1f, 5},
                              {5, 4.9f, 5}, {5, 5, 5.1f}, {5, 5, 4.9f}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(cross[k].x, ends[k][0]);
        EXPECT_FLOAT_EQ(cross[k].y, ends[k][1]);
        EXPECT_FLOAT_EQ(cross[k].z, ends[k][2]);
        EXPECT_EQ(cross[k].color, 0x00ABCDEFu);
    }

    // Atom 1 and its two partners, then atom 7 and its one: each line shaded end to end.
    const FakeDraw& bonds = d3d().Draws()[1];
    const auto v = VerticesOf<LitVertex>(bonds);
    EXPECT_EQ(bonds.indices, (std::vector<uint16_t>{0, 1, 0, 2, 3, 4}));
    const uint32_t colors[5] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00202020, 0x00101010};
    const float xs[5] = {0, 1, 0, 3, 2};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(v[k].color, colors[k]) << k;
        EXPECT_EQ(v[k].x, xs[k]) << k;
        EXPECT_EQ(v[k].specular, 0u);
    }
}

TEST_F(BondLayerTest, PartnersNamingNoAtomAreSkipped) {
    fixtures::MoleculeMaker m;
    m.Atom(1, {0, 0, 0});
    m.Atom(2, {1, 0, 0});
    m.Atom(4, {2, 0, 0});  // slot 3 stays empty
    AtomRecord& a = m.molecule.atoms[1];
    a.bonds[0] = 3;        // an empty slot
    a.bonds[1] = 1000000;  // beyond the slots
    a.bonds[2] = 2;
    a.bonds[3] = -7;  // no serial at all
    a.bondCount = 4;
    AtomRecord& b = m.molecule.atoms[4];
    b.bonds[0] = 3;  // nothing valid at all: the atom gives no vertex either
    b.bondCount = 1;
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawBonds();
    ASSERT_EQ(d3d().Draws().size(), 1u);
    EXPECT_EQ(d3d().Draws()[0].vertexCount, 2u);
    EXPECT_EQ(d3d().Draws()[0].indices, (std::vector<uint16_t>{0, 1}));
}

TEST_F(BondLayerTest, EmptyLayersStillMakeTheirIndexedCall) {
    for (bool atoms : {false, true}) {
        log().Clear();
        fixtures::MoleculeMaker m;
        if (atoms) {
            m.Atom(1, {0, 0, 0});  // bondCount 0: a water oxygen, say
            m.Atom(2, {1, 0, 0});
        }
        CMoleculeLayers layers(m.molecule, device());
        layers.DrawBonds();
        const std::vector<std::string> expected = {
            "SetTexture(0, null)",
            "SetRenderState(LIGHTING, 0)",
            "DrawIndexedPrimitive(LINELIST, 0x1e2, 0, 0, 0x0)",
            "SetRenderState(LIGHTING, 1)",
        };
        EXPECT_EQ(LayerCalls(), expected) << "with atoms: " << atoms;
    }
}

struct SplitCase {
    const char* name;
    int partnersPerAtom;  // every bonded atom stores this many partners
    int bondedAtoms;
    std::vector<DWORD> runVertices;  // what each indexed call takes
};

class BondLayerSplit : public fixtures::FakeDeviceTest,
                       public ::testing::WithParamInterface<SplitCase> {};

// Atoms on a line, each bonded atom followed by its partners, so every bond is between
// neighbouring x values and can be told apart by them.
TEST_P(BondLayerSplit, EveryBondIsDrawnOnceWithinSixteenBitRuns) {
    const SplitCase& c = GetParam();
    fixtures::MoleculeMaker m;
    const int group = 1 + c.partnersPerAtom;
    m.molecule.atoms.reserve(static_cast<size_t>(c.bondedAtoms * group + 1));
    std::set<std::pair<float, float>> expected;
    for (int a = 0; a < c.bondedAtoms; ++a) {
        const int serial = 1 + a * group;
        m.Atom(serial, {static_cast<float>(serial), 0, 0});
        for (int k = 1; k <= c.partnersPerAtom; ++k) {
            m.Atom(serial + k, {static_cast<float>(serial + k), 0, 0});
            m.Bond(serial, serial + k);
            expected.insert({static_cast<float>(serial), static_cast<float>(serial + k)});
        }
    }
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawBonds();

    std::vector<DWORD> runVertices;
    std::set<std::pair<float, float>> drawn;
    size_t lines = 0;
    for (const FakeDraw& draw : d3d().Draws()) {
        ASSERT_TRUE(draw.indexed);
        runVertices.push_back(draw.vertexCount);
        const auto v = VerticesOf<LitVertex>(draw);
        for (size_t i = 0; i + 1 < draw.indices.size(); i += 2) {
            ASSERT_LT(draw.indices[i + 1], draw.vertexCount);
            drawn.insert({v[draw.indices[i]].x, v[draw.indices[i + 1]].x});
            ++lines;
        }
    }
    EXPECT_EQ(runVertices, c.runVertices);
    EXPECT_EQ(lines, expected.size());
    EXPECT_TRUE(drawn == expected);
    EXPECT_EQ(log().Count("DrawIndexedPrimitive"), static_cast<int>(c.runVertices.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, BondLayerSplit,
                         ::testing::Values(
                             // 32,768 pairs fill one run exactly; one more pair opens a second.
                             SplitCase{"PairsFillingOneRun", 1, 32768, {65536}},
                             SplitCase{"OnePairMore", 1, 32769, {65536, 2}},
                             // Groups of five do not divide 65,536: a run ends one vertex short
                             // rather than part an atom from its partners.
                             SplitCase{"GroupsOfFive", 4, 13108, {65535, 5}},
                             // Several hundred thousand atoms.
                             SplitCase{
                                 "HugeMolecule",
                                 1,
                                 200000,
                                 {65536, 65536, 65536, 65536, 65536, 65536, 400000 - 6 * 65536}}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// The atoms of one indexed draw's lines, by their x, in order.
std::vector<std::pair<float, float>> LinesOf(const FakeDraw& draw) {
    const auto v = VerticesOf<LitVertex>(draw);
    std::vector<std::pair<float, float>> lines;
    for (size_t i = 0; i + 1 < draw.indices.size(); i += 2)
        lines.emplace_back(v[draw.indices[i]].x, v[draw.indices[i + 1]].x);
    return lines;
}

}  // namespace

// Far away a chain's bonds are drawn two at a time, from an atom to the atom after next, and
// the layer switches back and forth only past a margin, not at one distance.
TEST_F(BondLayerTest, FarChainsTakeHalfTheLinesWithAMarginAgainstFlicker) {
    fixtures::MoleculeMaker m;
    constexpr int kAtoms = 9;
    for (int i = 1; i <= kAtoms; ++i) {
        m.Atom(i, {1.3f * static_cast<float>(i), i % 2 == 0 ? 0.5f : -0.5f, 0}, 0x00FFFFFF);
        if (i > 1)
            m.Bond(i - 1, i);
    }
    CBondLayer bonds(m.molecule);
    const Mat4 projection = Mat4Perspective(1.0f, 5000.0f, 0.75f, 0.75f);
    d3d().SetTransform(D3DTRANSFORMSTATE_PROJECTION,
                       reinterpret_cast<const D3DMATRIX*>(&projection));
    D3DVIEWPORT7 viewport;
    ASSERT_EQ(d3d().GetViewport(&viewport), D3D_OK);
    const float pixelsPerSlope = 0.5f * static_cast<float>(viewport.dwHeight) * projection._22;
    // The chain's box reaches this far towards the eye from its centre.
    const float reach = 0.5f * std::sqrt(10.4f * 10.4f + 1.0f);
    const float centreX = 1.3f * 5.0f;
    const auto drawAt = [&](float pixels) {
        const float distance = reach + CBondLayer::kBondLength * pixelsPerSlope / pixels;
        const Mat4 view =
            Mat4LookAt(Vec3{centreX, 0, -distance}, Vec3{centreX, 0, 0}, Vec3{0, 1, 0}, 0.0f);
        d3d().SetTransform(D3DTRANSFORMSTATE_VIEW, reinterpret_cast<const D3DMATRIX*>(&view));
        d3d().ClearDraws();
        bonds.Draw(device());
        EXPECT_EQ(d3d().Draws().size(), 1u);
        return d3d().Draws().empty() ? std::vector<std::pair<float, float>>{}
                                     : LinesOf(d3d().Draws()[0]);
    };
    std::vector<std::pair<float, float>> near, far;
    for (int i = 1; i < kAtoms; ++i)
        near.emplace_back(1.3f * static_cast<float>(i), 1.3f * static_cast<float>(i + 1));
    for (int i = 1; i < kAtoms; i += 2)
        far.emplace_back(1.3f * static_cast<float>(i), 1.3f * static_cast<float>(i + 2));
    const float between = 0.5f * (CBondLayer::kCoarseBelowPixels + CBondLayer::kFineAbovePixels);
    struct Step {
        float pixels;  // what a bond comes to on the screen
        bool coarse;
    };
    const Step flight[] = {{40.0f, false},  {between, false}, {2.0f, true},
                           {between, true}, {40.0f, false},   {2.0f, true}};
    for (const Step& step : flight) {
        const auto lines = drawAt(step.pixels);
        EXPECT_EQ(lines, step.coarse ? far : near) << step.pixels;
    }
}
