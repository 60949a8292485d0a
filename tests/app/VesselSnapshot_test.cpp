// The explorer vessel in the real program's pictures: in the middle of the start view in front
// of the molecule, moved and turned by the keys, with its speed bar, camera keys and autopilot,
// and runs whose Engine.ini gives the vessel absurd values.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/app/SnapshotFixture.h"
#include "tests/render/ResourceFixtures.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

// The vessel's hull paint is a bright yellow; nothing else in the view is.
bool Yellow(QColor c) {
    return c.red() > 150 && c.green() > 110 && c.blue() < 100;
}
bool Green(QColor c) {
    return c.green() > 120 && c.red() < 60 && c.blue() < 60;
}
bool Red(QColor c) {
    return c.red() > 120 && c.green() < 60 && c.blue() < 60;
}
bool Bright(QColor c) {
    return qGray(c.rgb()) > 160;
}

// 800 x 600: the vessel in the middle, the speed bar from x = 95 (-38 through the overlay
// camera) in the lower left, "AutoPilot Activated" on the bottom line at x = 640.
constexpr Box kVesselBox{350, 240, 450, 360};
constexpr Box kSpeedBarBox{0, 500, 400, 560};
constexpr Box kAutoPilotBox{640, 591, 800, 600};

class VesselSnapshot : public e2e::SnapshotFixture {
protected:
    // One lone atom: the least a run accepts, and nothing beside the vessel to see.
    void SetUp() override {
        dir_.Write(
            "lone.pdb",
            fixtures::Text("ATOM      1  C   ALA A   1       0.000   0.000   0.000  1.00  0.00\n"));
    }
    std::string LoneAtom() const { return Out("lone.pdb"); }
};

TEST_F(VesselSnapshot, TheStartViewShowsTheVesselInTheMiddleInFrontOfTheMolecule) {
    QImage alone, inMolecule;
    ASSERT_EQ(Snapshot({"--ticks", "1", LoneAtom()}, &alone, "alone.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--ticks", "1", kSample}, &inMolecule, "sample.png"), 0) << err_;
    const int hull = CountPixels(alone, kVesselBox, Yellow);
    EXPECT_GT(hull, 150);
    // Nothing of it beyond the middle.
    EXPECT_EQ(CountPixels(alone, Box{0, 160, 800, 240}, Yellow), 0);
    EXPECT_EQ(CountPixels(alone, Box{0, 360, 800, 500}, Yellow), 0);
    // The molecule around it hides none of it.
    EXPECT_GT(CountPixels(inMolecule, kVesselBox, Yellow), hull * 9 / 10);
    // At rest the speed bar has no length.
    EXPECT_EQ(CountPixels(alone, kSpeedBarBox, Green), 0);
    EXPECT_EQ(CountPixels(alone, kSpeedBarBox, Red), 0);
}

TEST_F(VesselSnapshot, ShiftMovesItOnWithAGreenBarControlBacksItWithARedOne) {
    QImage rest, forwards, backwards;
    ASSERT_EQ(Snapshot({LoneAtom()}, &rest, "rest.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--keys", "LSHIFT*100", LoneAtom()}, &forwards, "forwards.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--keys", "LCONTROL*100", LoneAtom()}, &backwards, "backwards.png"), 0)
        << err_;
    // Speed 1 after 100 ticks: 5 units of bar, 2 high (about 40 by 8 pixels).
    EXPECT_GT(CountPixels(forwards, kSpeedBarBox, Green), 150);
    EXPECT_EQ(CountPixels(forwards, kSpeedBarBox, Red), 0);
    EXPECT_GT(CountPixels(backwards, kSpeedBarBox, Red), 150);
    EXPECT_EQ(CountPixels(backwards, kSpeedBarBox, Green), 0);
    // Backwards the bar grows to the left of its start.
    EXPECT_EQ(CountPixels(backwards, Box{100, 500, 400, 560}, Red), 0);
    // The position line changed; the chase camera keeps the vessel in the middle.
    EXPECT_FALSE(rest.copy(0, 32, 400, 9) == forwards.copy(0, 32, 400, 9));
    EXPECT_GT(CountPixels(forwards, kVesselBox, Yellow), 150);
}

TEST_F(VesselSnapshot, TheFixedCameraShowsTheTurnedVesselFromTheSideAndBubblesRise) {
    QImage chase, fixed;
    ASSERT_EQ(Snapshot({"--keys", "LEFT*60", "--ticks", "60", LoneAtom()}, &chase, "chase.png"), 0)
        << err_;
    ASSERT_EQ(Snapshot({"--keys", "2,LEFT*60", "--ticks", "60", LoneAtom()}, &fixed, "fixed.png"),
              0)
        << err_;
    // "Camera #1" and "Camera #2" differ in their last glyph only.
    EXPECT_FALSE(chase.copy(0, 16, 72, 9) == fixed.copy(0, 16, 72, 9));
    EXPECT_TRUE(chase.copy(0, 16, 64, 9) == fixed.copy(0, 16, 64, 9));
    // Turned by about a third of a right angle, the long hull lies across the fixed view; the
    // chase camera, following, still sees it mostly from behind.
    auto wide = [](const QImage& image) {
        int left = 800, right = 0;
        for (int y = 200; y < 400; ++y)
            for (int x = 200; x < 600; ++x)
                if (Yellow(image.pixelColor(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    EXPECT_GT(wide(fixed), wide(chase) + 20);
    // Bubbles: light blue, away from the vessel, in the middle band.
    auto bubble = [](QColor c) { return c.blue() > 180 && c.red() < 150 && c.red() > 40; };
    EXPECT_GT(CountPixels(fixed, Box{0, 150, 800, 450}, bubble), 60);
}

TEST_F(VesselSnapshot, ATurnsTheAutopilotOnAndShowsItsText) {
    QImage off, on;
    ASSERT_EQ(Snapshot({LoneAtom()}, &off, "off.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--keys", "A", LoneAtom()}, &on, "on.png"), 0) << err_;
    EXPECT_EQ(CountPixels(off, kAutoPilotBox, Bright), 0);
    EXPECT_GT(CountPixels(on, kAutoPilotBox, Bright), 19 * 4);
}

// ---- absurd vessel values in Engine.ini --------------------------------------------------------

struct SettingsCase {
    const char* name;
    const char* lines;  // the vessel's keys
};

class VesselSettings : public VesselSnapshot, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(VesselSettings, EveryKeyOfTheVesselStillGivesACompleteFrame) {
    const std::string exe = ProgramWith(GetParam().lines);
    QImage image;
    ASSERT_EQ(Snapshot({"--keys",
                        "LSHIFT*50,LEFT+UP*20,A,LSHIFT*20,LCONTROL*20,A,2,NUMPAD8*5,NUMPAD7*5,"
                        "NEXT*10,PRIOR*300,1,S",
                        "--ticks", "60", kSample},
                       &image, "shot.png", exe),
              0)
        << err_;
    ASSERT_EQ(image.size(), QSize(800, 600));
    // The texts of the last frame: "-Explorer-" at the top left, the layer list at the right.
    EXPECT_GT(CountPixels(image, Box{0, 0, 80, 9}, Bright), 20);
    EXPECT_GT(CountPixels(image, Box{636, 0, 800, 9}, Bright), 20);
}

INSTANTIATE_TEST_SUITE_P(
    Values, VesselSettings,
    ::testing::Values(SettingsCase{"Huge",
                                   "VESSEL_POS 1e39 -1e39 1e39\nVESSEL_SCALE 1e39 1e39 1e39\n"
                                   "VESSEL_MAX_SPEED 1e39\nVESSEL_ACCELERATION 1e39\n"
                                   "VESSEL_FRICTION -1e39\n"},
                      SettingsCase{"HugeSpeedsOnly",
                                   "VESSEL_MAX_SPEED 3e38\nVESSEL_ACCELERATION 3e38\n"
                                   "VESSEL_FRICTION 3e38\n"},
                      SettingsCase{"NegativeAndZero",
                                   "VESSEL_SCALE 0 0 0\nVESSEL_MAX_SPEED -5\n"
                                   "VESSEL_ACCELERATION -1\nVESSEL_FRICTION -0.5\n"},
                      SettingsCase{"NotNumbers",
                                   "VESSEL_POS nan inf -inf\nVESSEL_SCALE nan nan nan\n"
                                   "VESSEL_MAX_SPEED nan\nVESSEL_ACCELERATION inf\n"}),
    [](const ::testing::TestParamInfo<SettingsCase>& c) { return std::string(c.param.name); });

}  // namespace
