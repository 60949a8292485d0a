// The picture key's keeper: the file it writes and its name, the report and how long it shows,
// pictures that cannot be written, and where the pictures folder is.
#include "app/pictures/PictureKey.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/pictures/PicturesFolder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The program always has its application object when it asks xdg-user-dir; so do the tests.
class WithApplication : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "PictureKey_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QCoreApplication> app_;
};
const auto* const kApplication = ::testing::AddGlobalTestEnvironment(new WithApplication);
using Clock = PictureKey::Clock;

// A small picture whose every pixel differs from its neighbours.
SurfacePicture Gradient(int width, int height) {
    SurfacePicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(static_cast<uint32_t>((x * 7) << 16 | (y * 5) << 8 | (x + y)));
    return p;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class PictureKeeper : public ::testing::Test {
protected:
    Clock::time_point Now() const { return now_; }

    TempDir dir_;
    Clock::time_point now_ = Clock::time_point{} + std::chrono::hours(1);
    std::function<Clock::time_point()> clock_ = [this] { return Now(); };
};

TEST_F(PictureKeeper, WritesThePictureAsShownIntoAFolderItMakesAndSaysWhereForTwoSeconds) {
    const fs::path folder = dir_.Path() / "Pictures" / "Tessaline";
    PictureKey key({folder.string(), ""}, "/data/PDB/1tii.pdb", clock_);
    EXPECT_EQ(theFramePictures, &key);
    EXPECT_EQ(key.HeadUpLine(), "");
    const SurfacePicture picture = Gradient(13, 7);
    key.Take(picture);
    key.WaitUntilWritten();

    const std::vector<fs::path> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);  // no temporary file left beside it
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(1tii-\d{4}-\d\d-\d\d-\d{6}\.png)"))) << name;
    QImage read(QString::fromStdString(files[0].string()));
    ASSERT_FALSE(read.isNull());
    ASSERT_EQ(read.width(), 13);
    ASSERT_EQ(read.height(), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(read.pixel(x, y) & 0xFFFFFFu, picture.pixels[size_t(y * 13 + x)]) << x << y;

    EXPECT_EQ(key.HeadUpLine(), "Picture saved to " + files[0].string());
    now_ += std::chrono::milliseconds(1999);
    EXPECT_NE(key.HeadUpLine(), "");
    now_ += std::chrono::milliseconds(1);
    EXPECT_EQ(key.HeadUpLine(), "");
}

TEST_F(PictureKeeper, TwoPicturesInOneSecondAreBothKept) {
    PictureKey key({dir_.Path().string(), ""}, "1tii.pdb", clock_);
    key.Take(Gradient(4, 4));
    key.Take(Gradient(5, 5));
    key.Take(Gradient(6, 6));
    key.WaitUntilWritten();
    // Pictures within one second share a name; seconds may also tick between them.
    std::vector<int> widths;
    for (const fs::path& file : FilesIn(dir_.Path()))
        widths.push_back(QImage(QString::fromStdString(file.string())).width());
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{4, 5, 6}));
}

TEST_F(PictureKeeper, APictureThatCannotBeWrittenIsAReportAndTheNextOneStillWorks) {
    // A file where the folder should be: the folder cannot be made (as root, a read-only
    // folder would still take the file).
    const fs::path blocker = dir_.Path() / "Pictures";
    std::ofstream(blocker) << "not a folder";
    PictureKey key({(blocker / "Tessaline").string(), ""}, "1tii.pdb", clock_);
    key.Take(Gradient(3, 3));
    key.WaitUntilWritten();
    EXPECT_EQ(key.HeadUpLine().rfind("Picture not saved: cannot create ", 0), 0u)
        << key.HeadUpLine();
    EXPECT_EQ(FilesIn(dir_.Path()).size(), 1u);
    fs::remove(blocker);
    key.Take(Gradient(3, 3));
    key.WaitUntilWritten();
    EXPECT_EQ(key.HeadUpLine().rfind("Picture saved to ", 0), 0u) << key.HeadUpLine();
}

TEST_F(PictureKeeper, PicturesStillWaitingAreWrittenBeforeTheKeeperGoes) {
    {
        PictureKey key({dir_.Path().string(), ""}, "1tii.pdb", clock_);
        for (int i = 0; i < 5; ++i) key.Take(Gradient(64, 64));
    }
    EXPECT_EQ(theFramePictures, nullptr);
    EXPECT_EQ(FilesIn(dir_.Path()).size(), 5u);
}

TEST_F(PictureKeeper, WithoutAPicturesFolderEachPictureSaysWhy) {
    PictureKey key(PicturesPlace{"", "HOME is not set"}, "1tii.pdb", clock_);
    key.Take(Gradient(3, 3));
    key.WaitUntilWritten();
    EXPECT_EQ(key.HeadUpLine(), "Picture not saved: no pictures folder (HOME is not set)");
}

TEST(PictureFileName, IsTheMoleculesStemAndTheLocalTime) {
    setenv("TZ", "UTC", 1);
    tzset();
    // 2026-12-18 22:15:03 UTC
    const std::time_t when = 1797632103;
    EXPECT_EQ(TimedFileName("/home/u/PDB/1tii.pdb", when, ".png"), "1tii-2026-12-18-221503.png");
    EXPECT_EQ(TimedFileName("my file.ent", when, ".flight"), "my file-2026-12-18-221503.flight");
    EXPECT_EQ(TimedFileName("", when, ".png"), "tessaline-2026-12-18-221503.png");
    // A compressed file, or an entry fetched into the cache, is named like its plain file.
    for (const char* file : {"1tii.pdb.gz", "/cache/tessaline/1tii.cif.gz", "1tii.ent.xz",
                             "1tii.cif.bz2", "1tii.gz"}) {
        EXPECT_EQ(TimedFileName(file, when, ".png"), "1tii-2026-12-18-221503.png") << file;
    }
}

// Where the pictures go, with HOME and the desktop's folder settings of a temporary home.
class PicturesFolderChoice : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {Saved("HOME"), Saved("XDG_CONFIG_HOME"), Saved("PATH")};
        setenv("HOME", dir_.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_.Path() / "config").c_str(), 1);
        fs::create_directories(dir_.Path() / "config");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    static std::pair<std::string, std::optional<std::string>> Saved(const char* name) {
        const char* v = getenv(name);
        return {name, v ? std::optional<std::string>(v) : std::nullopt};
    }
    std::string Home() const { return dir_.Path().string(); }

    TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PicturesFolderChoice, TheDesktopsPicturesFolderWhenOneIsSet) {
    std::ofstream(dir_.Path() / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(PicturesFolder().folder, Home() + "/Bilder/Tessaline");
}

TEST_F(PicturesFolderChoice, PicturesInTheHomeFolderWhenNoneIsSet) {
    // Without settings xdg-user-dir answers the home folder itself.
    EXPECT_EQ(PicturesFolder().folder, Home() + "/Pictures/Tessaline");
}

TEST_F(PicturesFolderChoice, PicturesInTheHomeFolderWithoutXdgUserDir) {
    std::ofstream(dir_.Path() / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    setenv("PATH", (dir_.Path() / "nothing-here").c_str(), 1);
    EXPECT_EQ(PicturesFolder().folder, Home() + "/Pictures/Tessaline");
}

// Both folders lie in the home folder: without a HOME that is an absolute path there is none,
// rather than one at the root of the file system or beside wherever the program started.
TEST_F(PicturesFolderChoice, NoneWithoutAHomeThatIsAnAbsolutePath) {
    unsetenv("HOME");
    EXPECT_EQ(PicturesFolder().folder, "");
    EXPECT_EQ(PicturesFolder().problem, "HOME is not set");
    setenv("HOME", "", 1);
    EXPECT_EQ(PicturesFolder().problem, "HOME is not set");
    setenv("HOME", "relative/home", 1);
    EXPECT_EQ(PicturesFolder().folder, "");
    EXPECT_EQ(PicturesFolder().problem, "HOME is not an absolute path");
}

// A relative XDG_CONFIG_HOME is ignored, as the XDG rules say: the folder settings it would
// name, relative to wherever the program happens to run, are not read.
TEST_F(PicturesFolderChoice, ARelativeConfigHomeIsIgnored) {
    const fs::path cwd = dir_.Path() / "elsewhere";
    fs::create_directories(cwd / "config");
    std::ofstream(cwd / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Wrong\"\n";
    std::ofstream(dir_.Path() / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const fs::path before = fs::current_path();
    fs::current_path(cwd);
    setenv("XDG_CONFIG_HOME", "config", 1);
    const PicturesPlace place = PicturesFolder();
    fs::current_path(before);
    EXPECT_EQ(place.folder, Home() + "/Pictures/Tessaline");
    EXPECT_EQ(place.problem, "");
}

}  // namespace
