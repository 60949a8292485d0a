// F12 in the view as a user presses it on the X screen: the frame as shown lands in the
// desktop's pictures folder, and without the head-up texts once I has hidden them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using namespace e2e;

std::vector<fs::path> WaitForPictures(const fs::path& folder, size_t count) {
    for (int i = 0; i < 100 && PngFilesIn(folder).size() < count; ++i)
        std::this_thread::sleep_for(100ms);
    return PngFilesIn(folder);
}

// Bright pixels in the "-Explorer-" line at the top-left corner: the head-up font is white.
int BrightPixelsOfTheFirstTextLine(const QImage& image) {
    int bright = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 80; ++x)
            if (qGray(image.pixel(x, y)) > 200)
                ++bright;
    return bright;
}

TEST(PictureKeyRun, F12WritesTheFrameAsShownIntoThePicturesFolder) {
    TempDir home;
    fs::create_directories(home.Path() / "config");
    std::ofstream(home.Path() / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // Both variables must be set before the run starts: the child gets its environment at the
    // spawn.
    ScopedEnv homeVar("HOME", home.Path().string());
    ScopedEnv configVar("XDG_CONFIG_HOME", (home.Path() / "config").string());
    const fs::path folder = home.Path() / "Bilder" / "Tessaline";

    // Declared after home, so it is destroyed first: a program still running is killed before its
    // folder goes.
    ProgramRun run(kExe, {"--view", kSample}, home.Path().string());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    e2e::Type(window, "F12");
    const std::vector<fs::path> first = WaitForPictures(folder, 1);
    ASSERT_EQ(first.size(), 1u) << run.Err();
    EXPECT_TRUE(std::regex_match(first[0].filename().string(),
                                 std::regex(R"(1tii-\d{4}-\d\d-\d\d-\d{6}\.png)")))
        << first[0];
    e2e::Type(window, "i F12");
    const std::vector<fs::path> both = WaitForPictures(folder, 2);
    EXPECT_EQ(e2e::HoldUntilExit(window, "Escape", run, 20s), 0) << run.Err();
    ASSERT_EQ(both.size(), 2u) << run.Err();

    const QImage shown(QString::fromStdString(first[0].string()));
    ASSERT_EQ(shown.size(), QSize(800, 600));
    // Names carry whole seconds only, so sorted order need not be the order of taking. The later
    // picture is whichever of the two is not first[0].
    const fs::path hiddenFile = both[0] == first[0] ? both[1] : both[0];
    const QImage hidden(QString::fromStdString(hiddenFile.string()));
    ASSERT_EQ(hidden.size(), QSize(800, 600));
    EXPECT_GT(BrightPixelsOfTheFirstTextLine(shown), 40);
    EXPECT_LT(BrightPixelsOfTheFirstTextLine(hidden), 10);
}

// With a relative HOME there is no pictures folder: F12 saves nothing, rather than into a
// folder beside the run directory (or, without HOME, at the root). The relative HOME points
// from the run directory into the test's folder, so that nothing could land elsewhere.
TEST(PictureKeyRun, F12WithoutAnAbsoluteHomeWritesNothing) {
    TempDir cwd;
    ScopedEnv homeVar("HOME", fs::relative(cwd.Path(), fs::canonical(kRunDir)).string());
    ScopedEnv configVar("XDG_CONFIG_HOME", (cwd.Path() / "config").string());

    ProgramRun run(kExe, {"--view", kSample}, cwd.Path().string());
    const std::string window = e2e::WaitForWindow(run.Pid(), "^1tii.pdb - Tessaline$");
    ASSERT_FALSE(window.empty()) << run.Err() << e2e::VisibleWindows();
    e2e::Type(window, "F12");
    // A picture is written within a fraction of a second when there is a place for it.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(e2e::HoldUntilExit(window, "Escape", run, 20s), 0) << run.Err();
    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(cwd.Path())) {
        const std::string name = e.path().filename().string();
        if (name != "stdout.txt" && name != "stderr.txt")  // the run's own output
            written.push_back(e.path().string());
    }
    EXPECT_TRUE(written.empty()) << written.front();
}

}  // namespace
