// The view run as a user runs it, on the X screen: closed by Escape, by the Quit menu item and
// by Escape pressed while it starts; a failed start-up with its message box; the benchmark.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/render/ResourceFixtures.h"

namespace {

using namespace std::chrono_literals;
using e2e::ProgramRun;

const std::string kExe = TESSALINE_EXE;
const std::string kRunDir = std::filesystem::path(kExe).parent_path().string();
const std::string kSample = kRunDir + "/PDB/1tii.pdb";

class ViewRun : public ::testing::Test {
protected:
    fixtures::TempDir dir_;
    std::string Dir() const { return dir_.Path().string(); }
};

TEST_F(ViewRun, EscapeClosesTheRunAndTheProgramEnds) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    ASSERT_TRUE(run.Started());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err();
    // A held key and a few ticks first, so the loop is really running when Escape comes.
    e2e::Type(window, "F P P I I");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(run.Running());
    e2e::Type(window, "Escape");
    // Ending at all means no thread was left: a running loop thread would keep the close from
    // finishing, and a thread never joined ends the program with an abort, not 0.
    EXPECT_EQ(run.Wait(20s), 0) << run.Err();
}

TEST_F(ViewRun, TheClientAreaHasTheChosenSize) {
    ProgramRun run(kExe, {"--view", "--size", "640x480", kSample}, Dir());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err();
    // The GL window is the frame's child below the menu bar.
    const std::string tree = e2e::Output("xwininfo -tree -id " + window);
    EXPECT_NE(tree.find("640x480+0+"), std::string::npos) << tree;
    // The window can be there before the loop reads the keyboard (the molecule is still being
    // read): a press that comes and goes before the first tick is not seen, so press again.
    int exitCode = -1;
    for (int i = 0; i < 40 && exitCode == -1; ++i) {
        e2e::Type(window, "Escape");
        exitCode = run.Wait(500ms);
    }
    EXPECT_EQ(exitCode, 0) << run.Err();
}

TEST_F(ViewRun, QuitInTheOptionsMenuClosesTheRun) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err();
    e2e::Type(window, "alt+o");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(run.Running());
    e2e::Output("xdotool key q");
    EXPECT_EQ(run.Wait(20s), 0) << run.Err();
}

// Presses that come while the run is still being set up, and a second close request after
// the first (Escape and the menu's Quit at once), end the run the same way.
TEST_F(ViewRun, EscapeDuringStartUpAndASecondCloseEndTheRunOnce) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    int exitCode = -1;
    for (int i = 0; i < 300 && exitCode == -1; ++i) {
        e2e::Output("xdotool key Escape alt+o q 2>/dev/null");
        exitCode = run.Wait(50ms);
    }
    EXPECT_EQ(exitCode, 0) << run.Err();
}

TEST_F(ViewRun, AMissingArchiveShowsItsMessageAndFails) {
    // A run directory without Resources.dat: the program finds its files beside itself.
    std::filesystem::copy_file(kExe, dir_.Path() / "tessaline");
    ProgramRun run((dir_.Path() / "tessaline").string(), {"--view", kSample}, Dir());
    const std::string box = e2e::WaitForWindow(run.Pid(), "^ERROR$");
    ASSERT_FALSE(box.empty()) << run.Err();
    e2e::Type(box, "Return");
    EXPECT_EQ(run.Wait(20s), 1);
    EXPECT_NE(run.Err().find("tessaline: ERROR: Couldn't open Resources.dat\n"), std::string::npos)
        << run.Err();
    // No view window was ever shown.
    EXPECT_EQ(e2e::Output("xdotool search --all --onlyvisible --pid " +
                          std::to_string(run.Pid()) + " --name '^Tessaline$' 2>/dev/null"),
              "");
}

TEST_F(ViewRun, AMoleculeFileThatCannotBeOpenedIsNamed) {
    const std::string missing = Dir() + "/none.pdb";
    ProgramRun run(kExe, {"--view", missing}, Dir());
    const std::string box = e2e::WaitForWindow(run.Pid(), "^File Error$");
    ASSERT_FALSE(box.empty()) << run.Err();
    e2e::Type(box, "Return");
    EXPECT_EQ(run.Wait(20s), 1);
    EXPECT_NE(run.Err().find("tessaline: File Error: Couldn't open " + missing + "\n"),
              std::string::npos)
        << run.Err();
}

TEST_F(ViewRun, BenchmarkPrintsItsFigureAndEnds) {
    ProgramRun run(kExe, {"--benchmark", "--frames", "30", "--keys", "F,P", kSample}, Dir());
    ASSERT_EQ(run.Wait(60s), 0) << run.Err();
    const std::regex line(R"(frames 30 seconds [0-9]+\.[0-9]{3} fps [0-9]+\.[0-9]\n)");
    EXPECT_TRUE(std::regex_match(run.Out(), line)) << run.Out();
}

}  // namespace
