// The models of an ensemble in scripted runs: stepping with . and , and playing with M lead to
// the picture --model gives, and a model the file lacks is refused with how many it has.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/app/SnapshotFixture.h"

namespace {

using namespace e2e;

const std::string kThreeModels = TESSALINE_TEST_DATA_DIR "/models/three-models.pdb";

class ModelSnapshot : public SnapshotFixture {};

TEST_F(ModelSnapshot, StepsAndPlayLeadToThePictureOfTheModelAskedFor) {
    // The head-up information on (I), so that the MODEL line is in the pictures too.
    QImage first, third, stepped, back, played, second, fromFile;
    ASSERT_EQ(Snapshot({"--keys", "I,WAIT,WAIT", kThreeModels}, &first, "1.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--model", "3", "--keys", "I,WAIT,WAIT", kThreeModels}, &third, "3.png"), 0)
        << err_;
    ASSERT_EQ(Snapshot({"--keys", "I,PERIOD,PERIOD", kThreeModels}, &stepped, "s.png"), 0) << err_;
    // Back from the first wraps round to the last.
    ASSERT_EQ(Snapshot({"--keys", "I,COMMA,WAIT", kThreeModels}, &back, "b.png"), 0) << err_;
    EXPECT_FALSE(first == third);
    EXPECT_TRUE(stepped == third);
    EXPECT_TRUE(back == third);

    // Ten models a second at 50 ticks a second: one every five ticks from the press; the
    // second M stops the play.
    ASSERT_EQ(Snapshot({"--keys", "I,M,WAIT*3,M", kThreeModels}, &played, "p.png"), 0) << err_;
    ASSERT_EQ(
        Snapshot({"--model", "2", "--keys", "I,WAIT,WAIT*3,WAIT", kThreeModels}, &second, "2.png"),
        0)
        << err_;
    EXPECT_TRUE(played == second);

    // A key list read from a file, as a recorded flight is replayed, steps alike.
    const std::string keys = Out("keys.txt");
    std::ofstream(keys) << "I,PERIOD,PERIOD\n";
    ASSERT_EQ(Snapshot({"--keys", "@" + keys, kThreeModels}, &fromFile, "f.png"), 0) << err_;
    EXPECT_TRUE(fromFile == third);

    // A flight recorded on model 3 replays on model 3, and --model still has the last word.
    const std::string flight = Out("m.flight");
    std::ofstream(flight) << "# Tessaline flight of \"three-models.pdb\", window 800x600, "
                             "settings 00000000, model 3\nI,WAIT,WAIT\n";
    QImage replayed, overruled;
    ASSERT_EQ(Snapshot({"--keys", "@" + flight, kThreeModels}, &replayed, "r.png"), 0) << err_;
    EXPECT_TRUE(replayed == third);
    ASSERT_EQ(Snapshot({"--model", "1", "--keys", "@" + flight, kThreeModels}, &overruled, "o.png"),
              0)
        << err_;
    EXPECT_TRUE(overruled == first);
    EXPECT_NE(err_.find("model 3 when recorded, 1 now"), std::string::npos) << err_;
}

TEST_F(ModelSnapshot, AModelTheFileLacksIsRefusedWithHowManyItHas) {
    EXPECT_EQ(Snapshot({"--model", "4", kThreeModels}), 1);
    EXPECT_NE(err_.find("has no model 4"), std::string::npos) << err_;
    EXPECT_NE(err_.find("It holds 3 models: choose one from 1 to 3."), std::string::npos) << err_;
    EXPECT_EQ(Snapshot({"--model", "2", kSample}), 1);
    EXPECT_NE(err_.find("It holds one model only: model 1."), std::string::npos) << err_;
}

TEST(ModelInfo, InfoCountsTheModelAskedForAndSaysHowManyThereAre) {
    TempDir dir;
    ProgramRun run(kExe, {"--info", "--model", "2", kThreeModels}, dir.Path().string());
    ASSERT_EQ(run.Wait(std::chrono::seconds(30)), 0) << run.Err();
    EXPECT_NE(run.Out().find("Water Molecules\t0\nModels\t3\n"), std::string::npos) << run.Out();
    ProgramRun one(kExe, {"--info", kSample}, dir.Path().string());
    ASSERT_EQ(one.Wait(std::chrono::seconds(30)), 0) << one.Err();
    EXPECT_EQ(one.Out().find("Models"), std::string::npos) << one.Out();
    ProgramRun none(kExe, {"--info", "--model", "9", kThreeModels}, dir.Path().string());
    EXPECT_EQ(none.Wait(std::chrono::seconds(30)), 1);
    EXPECT_NE(none.Err().find("has no model 9: It holds 3 models: choose one from 1 to 3."),
              std::string::npos)
        << none.Err();
}

}  // namespace
