// A helix with more quads than the ribbon layer may keep, in the real program's picture: the run
// goes on without it, and the layer list says so on a line of its own below the probes.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/SnapshotFixture.h"

namespace {

using e2e::Box;
using e2e::CountPixels;

// The layer list of a molecule of C-alphas and one helix: bonds, backbone, helices and the colour
// mode, an empty line, the two probes, an empty line, and the memory line at y = 128.
constexpr Box kMemoryLineBox{636, 128, 800, 137};
constexpr Box kHelicesLineBox{636, 32, 800, 41};

bool Bright(QColor c) {
    return qGray(c.rgb()) > 160;
}

class RibbonMemorySnapshot : public e2e::SnapshotFixture {
protected:
    // 1100 C-alphas along a wave and one helix over all of them.
    void SetUp() override {
        std::string text = "HELIX    1   1 ALA A    1  ALA A 1100  1\n";
        for (int i = 1; i <= 1100; ++i) {
            char line[96];
            std::snprintf(line, sizeof line,
                          "ATOM  %5d  CA  ALA A%4d    %8.3f%8.3f%8.3f  1.00  0.00\n", i, i,
                          3.8 * (i % 8), 1.5 * i, (i % 3) * 1.0);
            text += line;
        }
        dir_.Write("long.pdb", text);
    }
};

TEST_F(RibbonMemorySnapshot, AHelixTooFineToKeepIsSaidInTheLayerList) {
    QImage plain, fine;
    ASSERT_EQ(Snapshot({Out("long.pdb")}, &plain, "plain.png"), 0) << err_;
    // A thousand points per segment: over a million quads.
    const std::string exe = ProgramWith("HELIX_STEPS 0.001\n");
    ASSERT_EQ(Snapshot({Out("long.pdb")}, &fine, "fine.png", exe), 0) << err_;
    EXPECT_GT(CountPixels(plain, kHelicesLineBox, Bright), 20);
    EXPECT_GT(CountPixels(fine, kHelicesLineBox, Bright), 20);
    EXPECT_EQ(CountPixels(plain, kMemoryLineBox, Bright), 0);
    // "Helices: memory full": twenty glyphs, a few lit pixels each.
    EXPECT_GT(CountPixels(fine, kMemoryLineBox, Bright), 20 * 4);
}

}  // namespace
