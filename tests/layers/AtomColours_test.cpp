// The colour modes of the bond lines and the backbone: the B-factor ramp, the confidence bands
// at their edges, the chain palette's order, the C key's cycle, and the layers recoloured in
// place against the recording device.
#include "layers/AtomColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "layers/MoleculeLayers.h"
#include "molecule/BFactor.h"
#include "tests/layers/LayerFixtures.h"

namespace {

using fixtures::VerticesOf;

struct RampCase {
    float t;
    uint32_t rgb;
};

TEST(AtomColours, BFactorRampRunsBlueToRed) {
    const RampCase cases[] = {
        {-1.0f, 0x0000FF},
        {0.0f, 0x0000FF},
        {0.25f, 0x4000BF},
        {0.5f, 0x80007F},
        {1.0f, 0xFF0000},
        {2.0f, 0xFF0000},
        {std::numeric_limits<float>::quiet_NaN(), 0x0000FF},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(BFactorRampColour(c.t), c.rgb);
    }
}

// The values as a file writes them, kept as the atom slots keep them: an edge takes the band
// below it.
TEST(AtomColours, ConfidenceBandsAtTheirEdges) {
    const RampCase cases[] = {
        {100.0f, 0x0053D6}, {90.01f, 0x0053D6}, {90.0f, 0x65CBF3},
        {70.01f, 0x65CBF3}, {70.0f, 0xFFDB13},  {50.01f, 0xFFDB13},
        {50.0f, 0xFF7D45},  {49.99f, 0xFF7D45}, {0.0f, 0xFF7D45},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ConfidenceColour(BFactorValue(PackBFactor(c.t))), c.rgb);
    }
}

TEST(AtomColours, PaletteHasTwelveColoursApart) {
    const std::set<uint32_t> distinct(kChainPalette.begin(), kChainPalette.end());
    EXPECT_EQ(distinct.size(), kChainPaletteSize);
}

TEST(AtomColours, ChainsTakePaletteEntriesInTheOrderTheyFirstAppear) {
    fixtures::MoleculeMaker m;
    // B first, then A, B again, a blank chain, then twelve more: the fifteenth chain wraps.
    const char chains[] = "BAB CDEFGHIJKLMN";
    for (int k = 0; chains[k] != '\0'; ++k) m.Atom(k + 1, {}).chainId = chains[k];
    const CAtomColours colours(m.molecule, ColourMode::kChain);
    struct {
        char chain;
        size_t entry;
    } const cases[] = {{'B', 0}, {'A', 1}, {' ', 2}, {'C', 3}, {'K', 11}, {'L', 0}, {'N', 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        EXPECT_EQ(colours.ChainEntry(c.chain), c.entry);
    }
    EXPECT_EQ(colours.OfAtom(m.molecule.atoms[2]), kChainPalette[1]);
}

TEST(AtomColours, BFactorsSpanTheFilesOwnRange) {
    fixtures::MoleculeMaker m;
    m.Atom(1, {}).bFactor = PackBFactor(20.0f);
    m.Atom(2, {}).bFactor = PackBFactor(30.0f);
    m.Atom(3, {}).bFactor = PackBFactor(40.0f);
    const CAtomColours colours(m.molecule, ColourMode::kBFactor);
    EXPECT_EQ(colours.OfAtom(m.molecule.atoms[1]), 0x0000FFu);
    EXPECT_EQ(colours.OfAtom(m.molecule.atoms[2]), BFactorRampColour(0.5f));
    EXPECT_EQ(colours.OfAtom(m.molecule.atoms[3]), 0xFF0000u);

    fixtures::MoleculeMaker flat;
    flat.Atom(1, {}).bFactor = PackBFactor(15.0f);
    flat.Atom(2, {}).bFactor = PackBFactor(15.0f);
    EXPECT_EQ(CAtomColours(flat.molecule, ColourMode::kBFactor).OfAtom(flat.molecule.atoms[1]),
              BFactorRampColour(0.5f));
}

struct CycleCase {
    bool predicted;
    ColourMode from;
    ColourMode to;
};

TEST(AtomColours, TheCycleOffersConfidenceOnlyForAPredictedModel) {
    EXPECT_EQ(StartColourMode(false), ColourMode::kElement);
    EXPECT_EQ(StartColourMode(true), ColourMode::kConfidence);
    const CycleCase cases[] = {
        {false, ColourMode::kElement, ColourMode::kChain},
        {false, ColourMode::kChain, ColourMode::kBFactor},
        {false, ColourMode::kBFactor, ColourMode::kElement},
        {false, ColourMode::kConfidence, ColourMode::kElement},
        {true, ColourMode::kElement, ColourMode::kChain},
        {true, ColourMode::kChain, ColourMode::kBFactor},
        {true, ColourMode::kBFactor, ColourMode::kConfidence},
        {true, ColourMode::kConfidence, ColourMode::kElement},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(ColourModeName(c.from));
        EXPECT_EQ(NextColourMode(c.from, c.predicted), c.to);
    }
    EXPECT_EQ(ColourModeName(ColourMode::kBFactor), "B-FACTOR");
}

class AtomColoursLayers : public fixtures::FakeDeviceTest {};

// Bonds with a cross and the backbone, chain A and chain B: every vertex takes its atom's
// colour in the mode, before and after the layers are built, and element gives the tables'
// colours back.
TEST_F(AtomColoursLayers, LayersRecolourInPlace) {
    fixtures::MoleculeMaker m;
    m.CAlpha(1, 1, {0, 0, 0}, 0x111111);
    m.CAlpha(2, 2, {1, 0, 0}, 0x222222);
    m.Atom(3, {5, 5, 5}, 0x333333, -1);
    m.molecule.atoms[1].chainId = 'A';
    m.molecule.atoms[2].chainId = 'B';
    m.molecule.atoms[3].chainId = 'B';
    m.molecule.cAlphas[0].color = 0x444444;  // the residue colour the backbone shows
    m.molecule.cAlphas[1].color = 0x555555;
    m.Bond(1, 2);

    const auto drawnColours = [&](CMoleculeLayers& layers) {
        d3d().ClearDraws();
        layers.DrawBonds();
        layers.DrawBackbone();
        std::vector<uint32_t> colours;
        for (const FakeDraw& draw : d3d().Draws())
            for (const LitVertex& v : VerticesOf<LitVertex>(draw)) colours.push_back(v.color);
        return colours;
    };
    const uint32_t a = kChainPalette[0], b = kChainPalette[1];
    // cross (6), bond 1-2, backbone 1-2.
    const std::vector<uint32_t> byChain = {b, b, b, b, b, b, a, b, a, b};
    const std::vector<uint32_t> byElement = {0x333333, 0x333333, 0x333333, 0x333333, 0x333333,
                                             0x333333, 0x111111, 0x222222, 0x444444, 0x555555};

    CMoleculeLayers early(m.molecule, device());
    early.SetColourMode(ColourMode::kChain);
    EXPECT_EQ(drawnColours(early), byChain);

    CMoleculeLayers late(m.molecule, device());
    EXPECT_EQ(drawnColours(late), byElement);
    late.SetColourMode(ColourMode::kChain);
    EXPECT_EQ(drawnColours(late), byChain);
    late.SetColourMode(ColourMode::kElement);
    EXPECT_EQ(drawnColours(late), byElement);
}

}  // namespace
