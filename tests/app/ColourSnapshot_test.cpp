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

#include "tests/app/ColourPicture.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;
using colourpicture::SideColour;

const std::string kPrediction = colourpicture::kPrediction;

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
