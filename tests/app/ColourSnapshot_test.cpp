// The C key through every colour mode in the real program's picture. The fixture is two flat
// nets of carbon atoms, chain A on the left of the start view with B-factors of 95, chain B on
// the right with 40, under a title that makes it a predicted model; a copy without the title is
// a measured structure. Each side's lines are told by the colour they point to from the fog
// (fog blends a line towards the background, which keeps that direction).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

const std::string kPrediction =
    std::string(TESSALINE_TEST_DATA_DIR) + "/pdb/two-chains-prediction.pdb";

constexpr int kBackground[3] = {0, 0, 48};

struct Named {
    const char* name;
    uint32_t rgb;
};
// Every colour the two nets can take in some mode.
const std::vector<Named> kCandidates = {
    {"carbon", 0x909090},    {"palette 1", 0xE69F00}, {"palette 2", 0x56B4E9},
    {"ramp high", 0xFF0000}, {"ramp low", 0x0000FF},  {"very high", 0x0053D6},
    {"confident", 0x65CBF3}, {"low", 0xFFDB13},       {"very low", 0xFF7D45},
};

// The candidate whose direction from the background a pixel's is closest to; none for a
// pixel of the background itself.
const char* NearestColour(QRgb p) {
    const double d[3] = {double(qRed(p) - kBackground[0]), double(qGreen(p) - kBackground[1]),
                         double(qBlue(p) - kBackground[2])};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length < 20.0)
        return nullptr;
    const char* best = nullptr;
    double bestCos = -2.0;
    for (const Named& c : kCandidates) {
        const double e[3] = {double(int(c.rgb >> 16) - kBackground[0]),
                             double(int((c.rgb >> 8) & 0xFF) - kBackground[1]),
                             double(int(c.rgb & 0xFF) - kBackground[2])};
        const double el = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        const double cosine = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / (length * el);
        if (cosine > bestCos) {
            bestCos = cosine;
            best = c.name;
        }
    }
    return best;
}

// The colour most of a side's line pixels have, below the head-up texts and clear of the
// vessel in the middle and the cube at the bottom right.
std::string SideColour(const QImage& image, bool left) {
    std::map<std::string, int> counts;
    const int x0 = left ? 0 : 500;
    const int x1 = left ? 300 : 800;
    for (int y = 150; y < 490; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (const char* name = NearestColour(image.pixel(x, y)))
                ++counts[name];
        }
    }
    std::string best = "nothing";
    int most = 0;
    int all = 0;
    for (const auto& [name, n] : counts) {
        all += n;
        if (n > most) {
            most = n;
            best = name;
        }
    }
    // Lines of one colour only, and enough of them to tell.
    if (most < 500 || most < all * 9 / 10)
        return "mixed (" + best + " " + std::to_string(most) + " of " + std::to_string(all) + ")";
    return best;
}

QImage Picture(const std::string& file, const std::string& keys) {
    const TempDir dir("colours");
    const std::string out = dir.File("shot.png");
    ProgramRun run(kExe, {"--snapshot", out, "--keys", keys, file}, dir.Path().string());
    EXPECT_EQ(run.Wait(60s), 0) << run.Err();
    QImage image(QString::fromStdString(out));
    EXPECT_EQ(image.size(), QSize(800, 600));
    return image;
}

struct ModeCase {
    const char* keys;
    const char* left;
    const char* right;
};

TEST(ColourSnapshot, CCyclesAPredictedModelFromItsConfidenceThroughEveryMode) {
    const ModeCase cases[] = {
        {"F8", "very high", "very low"},       // starts in the confidence bands
        {"C", "carbon", "carbon"},             // by element
        {"C,C", "palette 1", "palette 2"},     // by chain, A first
        {"C,C,C", "ramp high", "ramp low"},    // by B-factor, 95 the highest, 40 the lowest
        {"C,C,C,C", "very high", "very low"},  // round again
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.keys);
        const QImage image = Picture(kPrediction, c.keys);
        EXPECT_EQ(SideColour(image, true), c.left);
        EXPECT_EQ(SideColour(image, false), c.right);
    }
}

TEST(ColourSnapshot, AMeasuredStructureStartsByElementAndSkipsConfidence) {
    const TempDir dir("measured");
    const std::string measured = dir.File("two-chains.pdb");
    {
        std::ifstream in(kPrediction);
        std::ofstream out(measured);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("TITLE", 0) != 0)
                out << line << '\n';
        }
    }
    const ModeCase cases[] = {
        {"F8", "carbon", "carbon"},
        {"C,C", "ramp high", "ramp low"},
        {"C,C,C", "carbon", "carbon"},  // no confidence mode: back to element
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.keys);
        const QImage image = Picture(measured, c.keys);
        EXPECT_EQ(SideColour(image, true), c.left);
        EXPECT_EQ(SideColour(image, false), c.right);
    }
}

}  // namespace
