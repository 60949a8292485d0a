// The molecule's layers in the real program's picture: at the start view of HIV protease (one
// helix and the sheets in sight, the vessel among the bonds and waters) each layer key takes
// its own layer out of the picture, or with F6 and F7 puts a probe in, and what changes has the
// layer's colours.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using e2e::ProgramRun;

const std::string kExe = TESSALINE_EXE;
const std::string kRunDir = std::filesystem::path(kExe).parent_path().string();
const std::string kSample = kRunDir + "/PDB/1hpv.pdb";

// The colours a changed pixel can have, by hue; fog darkens but keeps the hue.
struct ColourCounts {
    int changed = 0;
    int blue = 0;    // helices, nitrogen, negative Coulomb tubes
    int red = 0;     // sheets, oxygen, positive Coulomb tubes
    int purple = 0;  // van der Waals tubes from the atoms
    int grey = 0;    // carbon
};

// Where the two pictures differ, the colour of the brighter pixel: the layer's, since the
// other one shows what lies behind it.
ColourCounts Changes(const QImage& a, const QImage& b) {
    ColourCounts n;
    if (a.size() != b.size()) {
        ADD_FAILURE() << "pictures of different sizes";
        return n;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q)
                continue;
            ++n.changed;
            const QRgb c = qGray(p) >= qGray(q) ? p : q;
            const int r = qRed(c), g = qGreen(c), bl = qBlue(c);
            if (bl > 2 * r && bl > 2 * g && bl > 100)
                ++n.blue;
            else if (r > 2 * g && r > 2 * bl && r > 80)
                ++n.red;
            else if (2 * r > 3 * g && 2 * bl > 3 * g && r > 80)
                ++n.purple;
            else if (std::abs(r - g) < 30 && std::abs(g - bl) < 30 && r > 80)
                ++n.grey;
        }
    }
    return n;
}

class LayerSnapshot : public ::testing::Test {
protected:
    // The picture after the key list (a key without a meaning in the view when nothing is to
    // change), the same number of ticks in every run so that the spinning cube matches.
    static QImage Picture(const std::string& key) {
        const TempDir dir("layers");
        const std::string out = dir.File("shot.png");
        ProgramRun run(kExe, {"--snapshot", out, "--keys", key, kSample}, dir.Path().string());
        EXPECT_EQ(run.Wait(60s), 0) << run.Err();
        QImage image(QString::fromStdString(out));
        EXPECT_EQ(image.size(), QSize(800, 600));
        return image;
    }
    static void SetUpTestSuite() { start_ = new QImage(Picture("F8")); }
    static void TearDownTestSuite() {
        delete start_;
        start_ = nullptr;
    }

    static QImage* start_;
};

QImage* LayerSnapshot::start_ = nullptr;

TEST_F(LayerSnapshot, F1TakesTheBondsOutInTheirAtomsColours) {
    const ColourCounts n = Changes(*start_, Picture("F1"));
    // Carbon grey, oxygen red and nitrogen blue lines across the picture.
    EXPECT_GT(n.grey, 1000);
    EXPECT_GT(n.red, 200);
    EXPECT_GT(n.blue, 200);
}

TEST_F(LayerSnapshot, F2TakesTheBackboneOut) {
    EXPECT_GT(Changes(*start_, Picture("F2")).changed, 1000);
}

TEST_F(LayerSnapshot, F3TakesTheBlueHelixOut) {
    const ColourCounts n = Changes(*start_, Picture("F3"));
    EXPECT_GT(n.blue, 5000);
    EXPECT_GT(n.blue, n.changed * 8 / 10);
}

TEST_F(LayerSnapshot, F4TakesTheRedSheetsOut) {
    const ColourCounts n = Changes(*start_, Picture("F4"));
    EXPECT_GT(n.red, 2000);
    EXPECT_GT(n.red, n.changed * 8 / 10);
}

TEST_F(LayerSnapshot, F5TakesTheWaterOut) {
    const ColourCounts n = Changes(*start_, Picture("F5"));
    // The water squares show red oxygen and white hydrogen spheres.
    EXPECT_GT(n.changed, 5000);
    EXPECT_GT(n.red, 1000);
}

TEST_F(LayerSnapshot, F6AndF7PutTheProbesIn) {
    // Charged atoms near the vessel: Coulomb tubes, here mostly towards negative atoms.
    const ColourCounts coulomb = Changes(*start_, Picture("F6"));
    EXPECT_GT(coulomb.blue + coulomb.red, 1000);
    // The van der Waals probe reaches any atom: purple tubes from them.
    const ColourCounts vdw = Changes(*start_, Picture("F7"));
    EXPECT_GT(vdw.purple, 1000);
}

TEST_F(LayerSnapshot, PressedAgainTheLayerComesBack) {
    EXPECT_EQ(Changes(Picture("F8,F8"), Picture("F3,F3")).changed, 0);
}

}  // namespace
