// The backbone layer against the recording device: which successive C-alphas are joined.
#include "layers/BackboneLayer.h"

#include <gtest/gtest.h>

#include <utility>

#include "layers/MoleculeLayers.h"
#include "tests/layers/LayerFixtures.h"

namespace {

using fixtures::VerticesOf;

class BackboneLayerTest : public fixtures::FakeDeviceTest {
protected:
    // The residue numbers at the ends of each drawn line, read back through the x positions
    // (each C-alpha sits at x = its residue number).
    std::vector<std::pair<int, int>> DrawnLines(const std::vector<int>& residues) {
        fixtures::MoleculeMaker m;
        int serial = 1;
        for (int r : residues)
            m.CAlpha(serial++, r, {static_cast<float>(r), 0, 0},
                     0x00000100u * static_cast<uint32_t>(r));
        CMoleculeLayers layers(m.molecule, device());
        layers.DrawBackbone();
        std::vector<std::pair<int, int>> lines;
        if (d3d().Draws().empty())
            return lines;
        const auto v = VerticesOf<LitVertex>(d3d().Draws().back());
        for (size_t k = 0; k + 1 < v.size(); k += 2) {
            lines.push_back({static_cast<int>(v[k].x), static_cast<int>(v[k + 1].x)});
            // Each end in its own residue's colour.
            EXPECT_EQ(v[k].color, 0x00000100u * static_cast<uint32_t>(v[k].x));
            EXPECT_EQ(v[k + 1].color, 0x00000100u * static_cast<uint32_t>(v[k + 1].x));
        }
        return lines;
    }
};

TEST_F(BackboneLayerTest, JoinsSuccessiveResiduesOnly) {
    using Lines = std::vector<std::pair<int, int>>;
    EXPECT_EQ(DrawnLines({10, 11, 13, 12}), (Lines{{10, 11}, {13, 12}}));
    // Chain A ends at 100, chain B starts at 101 (or 99): the chains are not compared.
    EXPECT_EQ(DrawnLines({99, 100, 101}), (Lines{{99, 100}, {100, 101}}));
    d3d().ClearDraws();
    EXPECT_EQ(DrawnLines({100, 99}), (Lines{{100, 99}}));
    d3d().ClearDraws();
    EXPECT_EQ(DrawnLines({1, 1, 3}), Lines{});
}

TEST_F(BackboneLayerTest, CallStream) {
    DrawnLines({1, 2});
    const std::vector<std::string> expected = {
        "SetTexture(0, null)",
        "SetRenderState(LIGHTING, 0)",
        "DrawPrimitive(LINELIST, 0x1e2, 2, 0x0)",
        "SetRenderState(LIGHTING, 1)",
    };
    EXPECT_EQ(LayerCalls(), expected);
    log().Clear();
    // No pair joins: the (empty) line list is still handed over.
    DrawnLines({1, 5});
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{"DrawPrimitive(LINELIST, 0x1e2, 0, 0x0)"}));
}

TEST_F(BackboneLayerTest, NoCAlphasTouchesNothing) {
    fixtures::MoleculeMaker m;
    m.Atom(1, {0, 0, 0});
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawBackbone();
    EXPECT_TRUE(log().Calls().empty());
}

TEST_F(BackboneLayerTest, CAlphaNamingNoAtomIsLeftOut) {
    fixtures::MoleculeMaker m;
    m.CAlpha(1, 1, {1, 0, 0});
    m.CAlpha(2, 2, {2, 0, 0});
    m.CAlpha(3, 3, {3, 0, 0});
    m.molecule.cAlphas[1].atomSerial = 500;  // beyond the slots
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawBackbone();
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{"DrawPrimitive(LINELIST, 0x1e2, 0, 0x0)"}));
}

}  // namespace
