// The view run as a user runs it, on the X screen: closed by Escape held or tapped, by the Quit
// menu item and by Escape pressed while it starts; a failed start-up with its message box; the
// benchmark.
// Keys are typed with xdotool into the X screen itself, so every press is released again.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/app/XWindowProbe.h"
#include "tests/render/ResourceFixtures.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

class ViewRun : public ::testing::Test {
protected:
    TempDir dir_;
    std::string Dir() const { return dir_.Path().string(); }
};

TEST_F(ViewRun, EscapeClosesTheRunAndTheProgramEnds) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    ASSERT_TRUE(run.Started());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    // A held key and a few ticks first, so the loop is really running when Escape comes.
    e2e::Type(window, "F P P I I");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(run.Running()) << "exit " << run.Wait(0ms) << " signal " << run.Signal() << ": "
                               << run.Err();
    // Ending at all means no thread was left: a running loop thread would keep the close from
    // finishing, and a thread never joined ends the program with an abort, not 0.
    EXPECT_EQ(e2e::HoldUntilExit(window, "Escape", run, 20s), 0) << run.Err();
}

// A quick tap, pressed and released at once with nothing held, is shorter than a tick and may
// fall between two reads of the keyboard: it still reaches the view and closes it.
TEST_F(ViewRun, AQuickTapOfEscapeClosesTheRun) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(run.Running()) << "exit " << run.Wait(0ms) << " signal " << run.Signal() << ": "
                               << run.Err();
    e2e::Output("xdotool windowfocus " + window + " 2>/dev/null; xdotool key Escape 2>/dev/null");
    EXPECT_EQ(run.Wait(20s), 0) << run.Err();
}

// Alt is a key of the view (right Alt reverses the molecule's turns): tapped alone it must not
// take the keyboard to the menu bar, where Escape would never reach the view.
class ALoneAltTap : public ViewRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(ALoneAltTap, LeavesEscapeWithTheView) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    std::this_thread::sleep_for(500ms);
    e2e::Output("xdotool windowfocus " + window + " 2>/dev/null; xdotool keydown " +
                std::string(GetParam()) + " keyup " + GetParam() + " 2>/dev/null");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(run.Running()) << run.Err();
    e2e::Type(window, "Escape");
    EXPECT_EQ(run.Wait(10s), 0) << "the run went on after " << GetParam() << " and Escape";
}

INSTANTIATE_TEST_SUITE_P(Keys, ALoneAltTap, ::testing::Values("Alt_R", "Alt_L"));

// A menu opened by its mnemonic and closed again with Escape leaves the keys with the view:
// Left turns the vessel and Escape ends the run. The turn shows in the head-up text at the
// top left ("ROT Y"), a part of the picture that otherwise stands still (the vessel's bubbles
// rise further down).
TEST_F(ViewRun, AfterAMenuIsClosedTheKeysSteerAgain) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    e2e::XProbe x;
    ASSERT_TRUE(x.Connected());
    const e2e::XRect texts{0, 0, 360, 110};
    std::this_thread::sleep_for(800ms);
    const std::vector<uint8_t> still = x.Pixels(window, texts);
    std::this_thread::sleep_for(300ms);
    ASSERT_FALSE(still.empty());
    ASSERT_TRUE(x.Pixels(window, texts) == still) << "the head-up text changes by itself";

    const std::string withoutMenu = e2e::WindowsOf(run.Pid());
    e2e::Type(window, "alt+o");
    const std::string withMenu = e2e::WaitForWindowsOtherThan(run.Pid(), withoutMenu);
    ASSERT_NE(withMenu, withoutMenu) << "Alt+O opened no menu";
    e2e::Type(window, "Escape");
    ASSERT_EQ(e2e::WaitForWindowsOtherThan(run.Pid(), withMenu), withoutMenu)
        << "Escape did not close the menu";
    ASSERT_TRUE(run.Running()) << run.Err();
    const std::vector<uint8_t> before = x.Pixels(window, texts);
    e2e::Output("xdotool keydown Left 2>/dev/null");
    std::this_thread::sleep_for(600ms);
    e2e::Output("xdotool keyup Left 2>/dev/null");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(x.Pixels(window, texts) == before) << "Left did not steer after the menu closed";
    e2e::Type(window, "Escape");
    EXPECT_EQ(run.Wait(10s), 0) << "Escape did not end the run after the menu closed";
}

// A key held before the view opens counts as pressed from the first read on. Left Shift does
// not repeat, so without that the view would never see it: held from before the start, it
// speeds the vessel up and the head-up text's position changes. The X server lets go of the
// keys a client holds when the client goes, so one xdotool holds it all along.
TEST_F(ViewRun, AKeyHeldBeforeTheViewOpensIsSeen) {
    const std::string holder =
        e2e::Output("xdotool keydown Shift_L sleep 30 keyup Shift_L >/dev/null 2>&1 & echo $!");
    ASSERT_FALSE(holder.empty());
    std::this_thread::sleep_for(300ms);
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    e2e::XProbe x;
    const e2e::XRect texts{0, 0, 360, 110};
    std::this_thread::sleep_for(800ms);
    const std::vector<uint8_t> first = x.Pixels(window, texts);
    std::this_thread::sleep_for(500ms);
    const bool moved = !first.empty() && x.Pixels(window, texts) != first;
    e2e::Output("kill " + holder + " 2>/dev/null");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    EXPECT_TRUE(moved) << "the held Shift was not seen";
    EXPECT_EQ(e2e::HoldUntilExit(window, "Escape", run, 20s), 0) << run.Err();
}

TEST_F(ViewRun, TheClientAreaHasTheChosenSize) {
    ProgramRun run(kExe, {"--view", "--size", "640x480", kSample}, Dir());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    // The GL window is the frame's child below the menu bar.
    const std::string tree = e2e::Output("xwininfo -tree -id " + window);
    EXPECT_NE(tree.find("640x480+0+"), std::string::npos) << tree;
    EXPECT_EQ(e2e::HoldUntilExit(window, "Escape", run, 20s), 0) << run.Err();
}

TEST_F(ViewRun, QuitInTheOptionsMenuClosesTheRun) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    const std::string withoutMenu = e2e::WindowsOf(run.Pid());
    e2e::Type(window, "alt+o");
    ASSERT_NE(e2e::WaitForWindowsOtherThan(run.Pid(), withoutMenu), withoutMenu)
        << "Alt+O opened no menu";
    ASSERT_TRUE(run.Running()) << "exit " << run.Wait(0ms) << " signal " << run.Signal() << ": "
                               << run.Err();
    e2e::Type(window, "q");
    EXPECT_EQ(run.Wait(20s), 0) << run.Err();
}

// Presses that come while the run is still being set up end it as soon as it can see them.
TEST_F(ViewRun, EscapeDuringStartUpEndsTheRun) {
    ProgramRun run(kExe, {"--view", kSample}, Dir());
    int exitCode = -1;
    for (int i = 0; i < 200 && exitCode == -1; ++i) {
        // Every press is released again, whatever happens meanwhile: a key left down on the
        // X screen would go on repeating into the tests after this one.
        e2e::Output("xdotool keydown Escape 2>/dev/null");
        exitCode = run.Wait(100ms);
        e2e::Output("xdotool keyup Escape 2>/dev/null");
        if (exitCode == -1)
            exitCode = run.Wait(50ms);
    }
    EXPECT_EQ(exitCode, 0) << run.Err();
}

TEST_F(ViewRun, AMissingArchiveShowsItsMessageAndFails) {
    // A run directory without Resources.dat: the program finds its files beside itself.
    std::filesystem::copy_file(kExe, dir_.Path() / "tessaline");
    ProgramRun run((dir_.Path() / "tessaline").string(), {"--view", kSample}, Dir());
    const std::string box = e2e::WaitForWindow(run.Pid(), "^ERROR$");
    ASSERT_FALSE(box.empty()) << run.Err() << e2e::VisibleWindows();
    e2e::Type(box, "Return");
    EXPECT_EQ(run.Wait(20s), 1) << "signal " << run.Signal();
    EXPECT_NE(run.Err().find("tessaline: ERROR: Couldn't open Resources.dat\n"), std::string::npos)
        << "standard error (" << run.Err().size() << " bytes): " << run.Err()
        << "standard output: " << run.Out();
    // No view window was ever shown.
    EXPECT_EQ(e2e::Output("xdotool search --all --onlyvisible --pid " + std::to_string(run.Pid()) +
                          " --name '^Tessaline$' 2>/dev/null"),
              "");
}

TEST_F(ViewRun, AMoleculeFileThatCannotBeOpenedIsNamed) {
    const std::string missing = Dir() + "/none.pdb";
    ProgramRun run(kExe, {"--view", missing}, Dir());
    const std::string box = e2e::WaitForWindow(run.Pid(), "^File Error$");
    ASSERT_FALSE(box.empty()) << run.Err() << e2e::VisibleWindows();
    e2e::Type(box, "Return");
    EXPECT_EQ(run.Wait(20s), 1);
    EXPECT_NE(run.Err().find("tessaline: File Error: Couldn't open " + missing +
                             ": No such file or directory\n"),
              std::string::npos)
        << run.Err();
}

TEST_F(ViewRun, BenchmarkTimesExactlyTheFramesAskedFor) {
    ProgramRun run(kExe, {"--benchmark", "--frames", "100", "--keys", "F,P", kSample}, Dir());
    ASSERT_EQ(run.Wait(60s), 0) << run.Err();
    const std::regex line(R"(frames ([0-9]+) seconds ([0-9]+\.[0-9]{3}) fps ([0-9]+\.[0-9])\n)");
    std::smatch m;
    const std::string out = run.Out();
    ASSERT_TRUE(std::regex_match(out, m, line)) << "[" << out << "] err [" << run.Err() << "]";
    EXPECT_EQ(std::stoi(m[1].str()), 100);
    // The rate is of the frames counted, over the time printed (both rounded as printed).
    const double seconds = std::stod(m[2].str());
    ASSERT_GT(seconds, 0.0);
    EXPECT_NEAR(std::stod(m[3].str()), 100 / seconds, 0.05 + 100 / seconds * 0.0005 / seconds * 2);
}

}  // namespace
