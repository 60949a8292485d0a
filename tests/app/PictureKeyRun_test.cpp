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
    ScopedEnv homeVar("HOME", home.Path().string());
    ScopedEnv configVar("XDG_CONFIG_HOME", (home.Path() / "config").string());
    const fs::path folder = home.Path() / "Bilder" / "Tessaline";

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
    const fs::path hiddenFile = both[0] == first[0] ? both[1] : both[0];
    const QImage hidden(QString::fromStdString(hiddenFile.string()));
    ASSERT_EQ(hidden.size(), QSize(800, 600));
    EXPECT_GT(BrightPixelsOfTheFirstTextLine(shown), 40);
    EXPECT_LT(BrightPixelsOfTheFirstTextLine(hidden), 10);
}

}  // namespace
