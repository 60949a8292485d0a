// The molecule's layers in the real program's picture: at the start view of HIV protease (one
// helix and the sheets in sight, more of both deep in the fog, the vessel among the bonds and
// waters) each layer key takes its own layer out of the picture, or with F6 and F7 puts a probe
// in, and what changes has the layer's colours.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

const std::string kProtease = Sample("1hpv.pdb");

// The default fog colour, which is also the background.
constexpr int kFogRed = 0, kFogGreen = 0, kFogBlue = 48;

// The colours a changed pixel can have, by hue; fog darkens but keeps the hue. Red is told by
// what the pixel holds beyond the fog's blue, so the faint sheets of the chain deep in the fog
// count as red too.
struct ColourCounts {
    int changed = 0;
    int blue = 0;    // helices, nitrogen, negative Coulomb tubes
    int red = 0;     // sheets, oxygen, positive Coulomb tubes
    int purple = 0;  // van der Waals tubes from the atoms
    int grey = 0;    // carbon
};

// r, g, b: the pixel less the fog colour.
bool IsFoggedRed(int r, int g, int b) {
    return r > 2 * g && r > 2 * std::max(b, 0) && r > 8;
}

// Where the two pictures differ, the colour in the one with the layer: the other shows what
// lies behind it, which may be brighter than a layer deep in the fog.
ColourCounts Changes(const QImage& withLayer, const QImage& without) {
    const QImage& a = withLayer;
    const QImage& b = without;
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
            const int r = qRed(p), g = qGreen(p), bl = qBlue(p);
            if (bl > 2 * r && bl > 2 * g && bl > 100)
                ++n.blue;
            else if (IsFoggedRed(r - kFogRed, g - kFogGreen, bl - kFogBlue))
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
        ProgramRun run(kExe, {"--snapshot", out, "--keys", key, kProtease}, dir.Path().string());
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
    const ColourCounts coulomb = Changes(Picture("F6"), *start_);
    EXPECT_GT(coulomb.blue + coulomb.red, 1000);
    // The van der Waals probe reaches any atom: purple tubes from them.
    const ColourCounts vdw = Changes(Picture("F7"), *start_);
    EXPECT_GT(vdw.purple, 1000);
}

TEST_F(LayerSnapshot, PressedAgainTheLayerComesBack) {
    EXPECT_EQ(Changes(Picture("F8,F8"), Picture("F3,F3")).changed, 0);
}

}  // namespace
