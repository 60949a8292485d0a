// Pictures made where no display is set (a server, a batch job): the same runs drawn off-screen
// and on the test's X server give the same pixels, and the commands that show a window still
// refuse to run.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::kExe;
using e2e::kSample;

// The child sees no display of any kind, whatever the test command runs it under.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

std::string Quoted(const std::string& word) {
    return "'" + word + "'";
}

// One run of the program with args from dir, after envPrefix; its exit code and stderr.
testrun::ShellResult RunTessaline(const std::string& envPrefix,
                                  const std::vector<std::string>& args, const fs::path& dir) {
    std::string line = envPrefix + " " + Quoted(kExe);
    for (const std::string& a : args) line += " " + Quoted(a);
    return testrun::RunInShell(dir.string(), line);
}

// The picture's pixels as 0xffRRGGBB, whatever format the PNG was written in.
QImage Pixels(const fs::path& file) {
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
}

// Colours seen in the picture: a frame of one clear colour would match anywhere.
size_t Colours(const QImage& image) {
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) seen.insert(image.pixel(x, y));
    return seen.size();
}

struct Case {
    const char* name;
    std::vector<std::string> options;  // before the molecule file
};

TEST(HeadlessSnapshot, WithoutADisplayThePicturesAreThoseOfTheXServerPixelForPixel) {
    const std::vector<Case> cases = {
        {"the start view", {}},
        {"a key list, 16 bits, another size",
         {"--keys", "LSHIFT+UP*5,F,F6,LEFT*8", "--size", "1024x768", "--depth", "16"}},
        {"a picture sequence", {"--every", "4", "--ticks", "6", "--keys", "LSHIFT*5,P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir headless, onX;
        std::vector<std::string> args = {"--snapshot", "shot.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(kSample);
        const testrun::ShellResult off = RunTessaline(kNoDisplay, args, headless.Path());
        ASSERT_EQ(off.exitCode, 0) << off.err;
        // The test command's own X server.
        const testrun::ShellResult x = RunTessaline("", args, onX.Path());
        ASSERT_EQ(x.exitCode, 0) << x.err;
        const std::vector<fs::path> drawn = e2e::PngFilesIn(headless.Path());
        const std::vector<fs::path> shown = e2e::PngFilesIn(onX.Path());
        ASSERT_FALSE(drawn.empty());
        ASSERT_EQ(drawn.size(), shown.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(drawn[i].filename().string());
            EXPECT_EQ(drawn[i].filename(), shown[i].filename());
            const QImage a = Pixels(drawn[i]), b = Pixels(shown[i]);
            ASSERT_FALSE(a.isNull());
            EXPECT_EQ(a.size(), b.size());
            EXPECT_GT(Colours(a), 20u);
            EXPECT_TRUE(a == b);
        }
    }
}

// The picture needs none, but a window does: the view and the benchmark say why they cannot
// run, as before.
TEST(HeadlessSnapshot, TheViewAndTheBenchmarkStillNeedADisplay) {
    TempDir dir;
    for (const char* mode : {"--view", "--benchmark"}) {
        SCOPED_TRACE(mode);
        const testrun::ShellResult r = RunTessaline(kNoDisplay, {mode, kSample}, dir.Path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "tessaline: no display to show the program on: DISPLAY is not set\n");
    }
}

}  // namespace
