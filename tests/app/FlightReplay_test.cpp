// A flight flown by hand on the X screen and recorded, then replayed as a picture sequence: the
// replay reaches the very frame the user kept with F12. And the ways a replay is refused.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/flights/KeyList.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/ScanCodes.h"
#include "tests/app/ColourPicture.h"
#include "tests/app/SnapshotFixture.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using namespace e2e;

// The tick at which the flight first pressed key: the ticks of the items before it, plus one.
int64_t FirstTickOf(const std::string& flight, uint8_t key) {
    std::ifstream in(flight);
    KeyListReader reader(in, DikFromName);
    KeyListItem item;
    int64_t tick = 0;
    while (reader.Next(&item)) {
        if (std::find(item.keys.begin(), item.keys.end(), key) != item.keys.end())
            return tick + 1;
        tick += item.ticks + (item.release ? 1 : 0);
    }
    return -1;
}

TEST(FlightReplay, ARecordedFlightReplaysIntoThePictureTheUserKept) {
    TempDir home;
    ScopedEnv homeVar("HOME", home.Path().string());
    ScopedEnv configVar("XDG_CONFIG_HOME", (home.Path() / "config").string());
    const std::string flight = (home.Path() / "flights" / "f.flight").string();
    const fs::path pictures = home.Path() / "Pictures" / "Tessaline";

    ProgramRun live(kExe, {"--view", "--record", flight, kSample}, home.Path().string());
    const std::string window = e2e::WaitForWindow(live.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << live.Err() << e2e::VisibleWindows();
    // Full speed ahead, a turn while still speeding, a probe on: a flight that moves the vessel,
    // the molecule's picture and the head-up texts from tick to tick.
    e2e::Output("xdotool windowfocus " + window + " 2>/dev/null");
    e2e::Output("xdotool keydown Shift_L 2>/dev/null");
    std::this_thread::sleep_for(800ms);
    e2e::Output("xdotool keydown Left 2>/dev/null");
    std::this_thread::sleep_for(400ms);
    e2e::Output("xdotool keyup Left 2>/dev/null");
    e2e::Output("xdotool keyup Shift_L 2>/dev/null");
    e2e::Type(window, "F6 F12");
    for (int i = 0; i < 100 && PngFilesIn(pictures).empty(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(e2e::HoldUntilExit(window, "Escape", live, 20s), 0) << live.Err();
    const std::vector<fs::path> kept = PngFilesIn(pictures);
    ASSERT_EQ(kept.size(), 1u) << live.Err();
    ASSERT_TRUE(fs::exists(flight)) << live.Err();
    const int64_t pictureTick = FirstTickOf(flight, DIK_F12);
    ASSERT_GT(pictureTick, 0) << e2e::Slurp(flight);

    const std::string out = (home.Path() / "replay" / "r.png").string();
    ProgramRun replay(kExe, {"--snapshot", out, "--every", "1", "--keys", "@" + flight, kSample},
                      home.Path().string());
    ASSERT_EQ(replay.Wait(120s), 0) << replay.Err();
    EXPECT_EQ(replay.Err().find("warning"), std::string::npos) << replay.Err();

    // The live loop draws after all the ticks it owes, so on a busy machine the kept frame may
    // come some ticks after the press: it is the replayed frame it differs least from. The view
    // draws a frame it shows one to one straight into the window, where the rasteriser may
    // colour a few edge pixels otherwise than in the never-shown picture of the replay; a few
    // hundred of them at most, where the frames of one tick and the next differ in thousands.
    const QImage kept0 =
        QImage(QString::fromStdString(kept[0].string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(kept0.size(), QSize(800, 600));
    std::vector<std::pair<int64_t, int64_t>> differences;  // (pixels, tick)
    for (int64_t t = pictureTick;; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "r-%06lld.png", static_cast<long long>(t));
        const QImage frame =
            QImage(QString::fromStdString((home.Path() / "replay" / name).string()))
                .convertToFormat(QImage::Format_RGB32);
        if (frame.isNull() || frame.size() != kept0.size())
            break;
        int64_t differing = 0;
        for (int y = 0; y < frame.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(kept0.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
        }
        differences.push_back({differing, t});
    }
    ASSERT_GE(differences.size(), 2u) << replay.Err();
    std::sort(differences.begin(), differences.end());
    const int64_t fewEdgePixels = 800 * 600 / 500;
    EXPECT_LE(differences[0].first, fewEdgePixels)
        << "F12 at tick " << pictureTick << "; the closest replayed frame, of tick "
        << differences[0].second << ", differs in " << differences[0].first << " pixels\n"
        << e2e::Slurp(flight);
    EXPECT_GT(differences[1].first, std::max<int64_t>(5 * differences[0].first, fewEdgePixels))
        << "the frames of ticks " << differences[0].second << " and " << differences[1].second
        << " are both close to the kept one";
}

// A molecule file whose name holds a line break: the flight's header still takes one line, so
// the flight replays, and says nothing differs.
TEST(FlightReplay, AFileNameWithALineBreakMakesAFlightThatReplays) {
    TempDir home;
    ScopedEnv homeVar("HOME", home.Path().string());
    ScopedEnv configVar("XDG_CONFIG_HOME", (home.Path() / "config").string());
    const std::string molecule = (home.Path() / "two\nlines.pdb").string();
    fs::copy_file(kSample, molecule);
    const std::string flight = (home.Path() / "f.flight").string();

    ProgramRun live(kExe, {"--view", "--record", flight, molecule}, home.Path().string());
    const std::string window = e2e::WaitForWindow(live.Pid(), "Tessaline$");
    ASSERT_FALSE(window.empty()) << live.Err() << e2e::VisibleWindows();
    ASSERT_EQ(e2e::HoldUntilExit(window, "Escape", live, 20s), 0) << live.Err();
    const std::string recorded = e2e::Slurp(flight);
    ASSERT_EQ(recorded.rfind("# Tessaline flight of \"two\\x0alines.pdb\", window 800x600, ", 0),
              0u)
        << recorded;

    const std::string out = (home.Path() / "r.png").string();
    ProgramRun replay(kExe, {"--snapshot", out, "--keys", "@" + flight, molecule},
                      home.Path().string());
    EXPECT_EQ(replay.Wait(60s), 0) << replay.Err() << recorded;
    EXPECT_EQ(replay.Err().find("warning"), std::string::npos) << replay.Err();
    EXPECT_TRUE(fs::exists(out));
}

// The colour mode is a key like the others: C pressed twice in the view (a predicted model goes
// from confidence to element to chain) is in the flight, and the replay ends in the chain
// colours the user saw.
TEST(FlightReplay, ColourModeChangesReplay) {
    TempDir home;
    ScopedEnv homeVar("HOME", home.Path().string());
    ScopedEnv configVar("XDG_CONFIG_HOME", (home.Path() / "config").string());
    const std::string flight = (home.Path() / "c.flight").string();
    const fs::path pictures = home.Path() / "Pictures" / "Tessaline";
    const std::string molecule = colourpicture::kPrediction;

    ProgramRun live(kExe, {"--view", "--record", flight, molecule}, home.Path().string());
    const std::string window = e2e::WaitForWindow(live.Pid(), "Tessaline$");
    ASSERT_FALSE(window.empty()) << live.Err() << e2e::VisibleWindows();
    e2e::Type(window, "c c F12");
    for (int i = 0; i < 100 && PngFilesIn(pictures).empty(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(e2e::HoldUntilExit(window, "Escape", live, 20s), 0) << live.Err();
    const std::vector<fs::path> kept = PngFilesIn(pictures);
    ASSERT_EQ(kept.size(), 1u) << live.Err();
    const QImage seen(QString::fromStdString(kept[0].string()));
    EXPECT_EQ(colourpicture::SideColour(seen, true), "palette 1");
    EXPECT_EQ(colourpicture::SideColour(seen, false), "palette 2");
    ASSERT_GT(FirstTickOf(flight, DIK_C), 0) << e2e::Slurp(flight);

    const std::string out = (home.Path() / "r.png").string();
    ProgramRun replay(kExe, {"--snapshot", out, "--keys", "@" + flight, molecule},
                      home.Path().string());
    ASSERT_EQ(replay.Wait(60s), 0) << replay.Err();
    const QImage replayed(QString::fromStdString(out));
    EXPECT_EQ(colourpicture::SideColour(replayed, true), "palette 1");
    EXPECT_EQ(colourpicture::SideColour(replayed, false), "palette 2");
}

// A flight started on model 2 of an ensemble and stepped twice with . (to 3, then round to 1)
// replays onto model 1: the same picture as the same ticks without the steps on model 1.
TEST(FlightReplay, ModelStepsReplay) {
    TempDir home;
    ScopedEnv homeVar("HOME", home.Path().string());
    ScopedEnv configVar("XDG_CONFIG_HOME", (home.Path() / "config").string());
    const std::string flight = (home.Path() / "m.flight").string();
    const std::string molecule = TESSALINE_TEST_DATA_DIR "/models/three-models.pdb";

    ProgramRun live(kExe, {"--view", "--model", "2", "--record", flight, molecule},
                    home.Path().string());
    const std::string window = e2e::WaitForWindow(live.Pid(), "Tessaline$");
    ASSERT_FALSE(window.empty()) << live.Err() << e2e::VisibleWindows();
    e2e::Type(window, "period period");
    ASSERT_EQ(e2e::HoldUntilExit(window, "Escape", live, 20s), 0) << live.Err();
    const std::string recorded = e2e::Slurp(flight);
    EXPECT_NE(recorded.find(", model 2\n"), std::string::npos) << recorded;
    ASSERT_GT(FirstTickOf(flight, DIK_PERIOD), 0) << recorded;

    // The same ticks with the steps left out, on model 1 from the start.
    std::string still = recorded.substr(recorded.find('\n') + 1);
    for (size_t at; (at = still.find("PERIOD")) != std::string::npos;) still.replace(at, 6, "WAIT");
    const std::string stillFlight = (home.Path() / "still.flight").string();
    std::ofstream(stillFlight) << still;

    const std::string out = (home.Path() / "r.png").string();
    const std::string expected = (home.Path() / "e.png").string();
    ProgramRun replay(kExe, {"--snapshot", out, "--keys", "@" + flight, molecule},
                      home.Path().string());
    ASSERT_EQ(replay.Wait(60s), 0) << replay.Err();
    ProgramRun model1(
        kExe, {"--snapshot", expected, "--model", "1", "--keys", "@" + stillFlight, molecule},
        home.Path().string());
    ASSERT_EQ(model1.Wait(60s), 0) << model1.Err();
    const QImage replayed(QString::fromStdString(out));
    ASSERT_FALSE(replayed.isNull());
    EXPECT_TRUE(replayed == QImage(QString::fromStdString(expected)));
}

class ScriptedReplay : public e2e::SnapshotFixture {};

TEST_F(ScriptedReplay, AFlightFileThatIsNoKeyListNamesTheLineAndColumn) {
    const std::string flight = dir_.Write("bad.flight", "# a flight\nLSHIFT*4:\nLEFT+NOKEY\n");
    EXPECT_EQ(Snapshot({"--keys", "@" + flight, kSample}), 2);
    EXPECT_NE(err_.find(flight + ": line 3, column 6: unknown key NOKEY"), std::string::npos)
        << err_;
    EXPECT_NE(err_.find("NUMPADPLUS"), std::string::npos) << err_;
    const std::string grammar = dir_.Write("grammar.flight", "LSHIFT*4;\n");
    EXPECT_EQ(Snapshot({"--keys", "@" + grammar, kSample}), 2);
    EXPECT_NE(err_.find(grammar + ": line 1, column 9: "), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(Out("shot.png")));
}

TEST_F(ScriptedReplay, AMissingFlightFileAndEveryZero) {
    EXPECT_EQ(Snapshot({"--keys", "@" + Out("none.flight"), kSample}), 1);
    EXPECT_NE(err_.find("cannot read " + Out("none.flight")), std::string::npos) << err_;
    EXPECT_EQ(Snapshot({"--every", "0", kSample}), 2);
    EXPECT_NE(err_.find("--every takes a number of ticks from 1"), std::string::npos) << err_;
}

// The README's own replay command, without --size: the pictures come out at the size the
// flight was flown at, and nothing is said about the window. An explicit --size still wins,
// with the warning.
TEST_F(ScriptedReplay, AFlightIsReplayedAtItsOwnSizeUnlessSizeSaysOtherwise) {
    const std::string flight = dir_.Write(
        "f.flight", "# Tessaline flight of \"1tii.pdb\", window 640x480, settings 00000000\nP\n");
    EXPECT_EQ(Snapshot({"--every", "1", "--keys", "@" + flight, kSample}), 0) << err_;
    EXPECT_EQ(err_.find("window"), std::string::npos) << err_;
    EXPECT_EQ(QImage(QString::fromStdString(Out("shot-000001.png"))).size(), QSize(640, 480));

    EXPECT_EQ(Snapshot({"--size", "800x600", "--keys", "@" + flight, kSample}), 0) << err_;
    EXPECT_NE(err_.find("warning: the replay of " + flight +
                        " may differ from its flight: window 640x480 when recorded, 800x600 now"),
              std::string::npos)
        << err_;
    EXPECT_EQ(QImage(QString::fromStdString(Out("shot.png"))).size(), QSize(800, 600));
}

// The list is read twice, checked and then played: a FIFO would give its bytes to the check
// and leave the replay waiting for ever.
TEST_F(ScriptedReplay, AKeyFileMustBeARegularFile) {
    const std::string fifo = Out("pipe.flight");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Snapshot({"--keys", "@" + fifo, kSample}), 1) << err_;
    EXPECT_NE(err_.find("cannot read " + fifo + ": not a regular file"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(Out("shot.png")));
}

// A picture every K ticks while the keys play and the ticks after them run, then the last one.
TEST_F(ScriptedReplay, EveryKTicksAPictureThenTheLast) {
    EXPECT_EQ(Snapshot({"--every", "3", "--keys", "LSHIFT*4", "--ticks", "2", "--size", "160x120",
                        kSample}),
              0)
        << err_;
    // 4 held, 1 release, 2 more: 7 ticks, pictures after ticks 3 and 6, then the 7th.
    std::vector<std::string> names;
    for (const fs::path& p : PngFilesIn(dir_.Path())) names.push_back(p.filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"shot-000001.png", "shot-000002.png", "shot-000003.png"}));
    QImage first(QString::fromStdString(Out("shot-000001.png")));
    QImage last(QString::fromStdString(Out("shot-000003.png")));
    EXPECT_EQ(first.size(), QSize(160, 120));
    EXPECT_NE(first, last);  // the vessel moved
}

}  // namespace
