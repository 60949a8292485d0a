// Scripted runs that show no window: the picture a key list leads to, its determinism, the
// file it is written to, and the errors of the command.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/app/SnapshotFixture.h"
#include "tests/render/ResourceFixtures.h"
#include "tests/support/CapsidFixture.h"
#include "tests/support/FileOpens.h"
#include "tests/support/Gzip.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

// Pixels in box that are not the colour of the picture's top-left corner (the clear colour;
// nothing is drawn there at this size).
int DrawnPixels(const QImage& image, Box b) {
    const QRgb background = image.pixel(image.width() / 2, 40);
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) n += image.pixel(x, y) != background;
    return n;
}

// Bright pixels in box: the font's glyphs are white.
int BrightPixels(const QImage& image, Box b) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) n += qGray(image.pixel(x, y)) > 160;
    return n;
}

class SnapshotRun : public e2e::SnapshotFixture {};

// 800 x 600: "Pause" at (382, 294), "FPS: 0" at (0, 591), the cube in the lower-right corner.
constexpr Box kPauseBox{382, 294, 382 + 5 * 8, 294 + 9};
constexpr Box kFpsBox{0, 591, 6 * 8, 600};
constexpr Box kCubeBox{640, 480, 800, 590};

TEST_F(SnapshotRun, ShowsTheHeadUpTextsTheKeysAskForAndTheCube) {
    QImage plain, keyed;
    ASSERT_EQ(Snapshot({kSample}, &plain, "plain.png"), 0) << err_;
    // The molecule's layers switched off, so that only texts and overlays are left.
    ASSERT_EQ(Snapshot({"--keys", "P,F,F1,F2,F3,F4,F5", kSample}, &keyed, "keyed.png"), 0) << err_;
    ASSERT_EQ(keyed.size(), QSize(800, 600));
    // The vessel lies under the "Pause" text: the text adds its glyphs to it.
    EXPECT_GT(BrightPixels(keyed, kPauseBox), BrightPixels(plain, kPauseBox) + 2 * 8);
    EXPECT_EQ(BrightPixels(plain, kFpsBox), 0);
    // Each glyph lights a few of its 72 pixels.
    EXPECT_GT(BrightPixels(keyed, kPauseBox), 5 * 8);
    EXPECT_GT(BrightPixels(keyed, kFpsBox), 4 * 8);
    EXPECT_GT(DrawnPixels(plain, kCubeBox), 500);
    EXPECT_GT(DrawnPixels(keyed, kCubeBox), 500);
    // Away from the texts and the cube, nothing.
    EXPECT_EQ(DrawnPixels(keyed, Box{200, 350, 600, 450}), 0);
}

TEST_F(SnapshotRun, TheSameKeysGiveTheSamePictureAndTicksTurnTheCube) {
    QImage first, again, later;
    ASSERT_EQ(Snapshot({"--keys", "LSHIFT+UP*5,F", kSample}, &first, "a.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--keys", "LSHIFT+UP*5,F", kSample}, &again, "b.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--keys", "LSHIFT+UP*5,F", "--ticks", "40", kSample}, &later, "c.png"), 0)
        << err_;
    EXPECT_TRUE(first == again);
    EXPECT_FALSE(first.copy(640, 480, 160, 110) == later.copy(640, 480, 160, 110));
}

TEST_F(SnapshotRun, SixteenBitsAndOtherSizes) {
    QImage image;
    ASSERT_EQ(Snapshot({"--size", "640x480", "--depth", "16", "--keys", "P", kSample}, &image), 0)
        << err_;
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_GT(BrightPixels(image, Box{302, 234, 342, 243}), 5 * 8);
}

TEST_F(SnapshotRun, TheFolderIsMadeAndNoTemporaryFileStays) {
    ASSERT_EQ(Snapshot({kSample}, nullptr, "new/deeper/shot.png"), 0) << err_;
    EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "new/deeper/shot.png"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / "new/deeper"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(SnapshotRun, APackedFileShowsWhatItsPlainTextShows) {
    dir_.Write("packed.pdb.gz", fixtures::Gzip(TempDir::Read(kSample)));
    QImage plain, packed;
    ASSERT_EQ(Snapshot({"--keys", "P", kSample}, &plain, "plain.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--keys", "P", Out("packed.pdb.gz")}, &packed, "packed.png"), 0) << err_;
    EXPECT_GT(DrawnPixels(plain, Box{200, 150, 600, 450}), 1000);  // the molecule is there
    EXPECT_TRUE(plain == packed);
}

TEST_F(SnapshotRun, AnMmcifFileShowsWhatItsPdbTwinShows) {
    // The twin's compound line is worded as mmCIF words it; the molecule and the rest match,
    // but for a few pixels of bond lines: the twin stores some bonds at their other atom (a
    // CONECT record lists a disulfide's neighbours too, the mmCIF link names only the two
    // sulphurs), so those lines go to the layer in another order and from their other end.
    dir_.Write("twin.cif.gz",
               fixtures::Gzip(TempDir::Read(TESSALINE_TEST_DATA_DIR "/mmcif/1tii.cif")));
    QImage pdb, cif;
    ASSERT_EQ(Snapshot({"--keys", "P", kSample}, &pdb, "pdb.png"), 0) << err_;
    ASSERT_EQ(Snapshot({"--keys", "P", Out("twin.cif.gz")}, &cif, "cif.png"), 0) << err_;
    constexpr int kCompoundTop = 160, kCompoundBottom = 205;
    ASSERT_EQ(pdb.size(), cif.size());
    int differing = 0;
    for (int y = 0; y < pdb.height(); ++y) {
        for (int x = 0; x < pdb.width(); ++x) {
            const bool compound = y >= kCompoundTop && y < kCompoundBottom;
            differing += !compound && pdb.pixel(x, y) != cif.pixel(x, y);
        }
    }
    EXPECT_LT(differing, 100);
    EXPECT_GT(DrawnPixels(cif, Box{200, 150, 600, 450}), 1000);  // the molecule is there
    EXPECT_GT(BrightPixels(cif, Box{0, kCompoundTop, 256, kCompoundTop + 9}), 50);
}

// The capsid's deposited unit, then its 60 copies: the assembly fills the view where the unit
// is a speck, and helices (blue) are drawn on all of the copies. An assembly the file lacks is
// refused with its file named, and no picture is written.
TEST_F(SnapshotRun, AnAssemblyIsBuiltAndDrawnWhole) {
    dir_.Write("capsid.cif", fixtures::CapsidCif(2, 8));
    const std::vector<std::string> whole = {"--keys", "NUMPADMINUS*150"};
    QImage unit, capsid;
    std::vector<std::string> options = whole;
    options.push_back(Out("capsid.cif"));
    ASSERT_EQ(Snapshot(options, &unit, "unit.png"), 0) << err_;
    options.insert(options.begin(), {"--assembly", "1"});
    ASSERT_EQ(Snapshot(options, &capsid, "capsid.png"), 0) << err_;
    // Helix pixels away from the head-up texts, the vessel in the middle and the cube.
    const auto blue = [](const QImage& image, Box b) {
        int n = 0;
        for (int y = std::max(b.y0, 140); y < b.y1; ++y) {
            for (int x = b.x0; x < b.x1; ++x) {
                const bool vessel = x >= 340 && x < 460 && y >= 180 && y < 350;
                const bool cube = x >= kCubeBox.x0 && y >= kCubeBox.y0;
                const QColor c = image.pixelColor(x, y);
                n += !vessel && !cube && c.blue() > c.red() + 60 && c.blue() > c.green() + 60 &&
                     c.blue() > 100;
            }
        }
        return n;
    };
    const Box all{0, 0, 800, 600};
    EXPECT_LT(blue(unit, all), 50);  // the unit stands in the middle, a speck at this scale
    EXPECT_GT(blue(capsid, all), 2000);
    // Copies stand all around the centre: each half of the view has helices of its own.
    for (const Box b :
         {Box{0, 0, 400, 600}, Box{400, 0, 800, 600}, Box{0, 0, 800, 300}, Box{0, 300, 800, 600}}) {
        EXPECT_GT(blue(capsid, b), 300) << b.x0 << "," << b.y0;
    }

    EXPECT_EQ(Snapshot({"--assembly", "9", Out("capsid.cif")}), 1);
    EXPECT_NE(err_.find(Out("capsid.cif")), std::string::npos) << err_;
    EXPECT_NE(err_.find("there is no assembly 9: its assemblies are 1 (60-meric, 60 copies)"),
              std::string::npos)
        << err_;
    EXPECT_FALSE(std::filesystem::exists(Out("shot.png")));
}

// A run opens its molecule file once, as the summary does, and the element and residue tables
// once each: the file is told, read and drawn from one open.
TEST_F(SnapshotRun, ReadsItsMoleculeAndItsTablesOnce) {
    const std::string exe = ProgramWith("");
    const std::string run = std::filesystem::path(exe).parent_path().string();
    const std::vector<std::string> tables = {run + "/Atoms.ini", run + "/AminoAcids.ini"};
    for (const std::string& source :
         {kSample, std::string(TESSALINE_TEST_DATA_DIR "/mmcif/1tii.cif")}) {
        SCOPED_TRACE(source);
        const std::string file = Out(std::filesystem::path(source).filename().string());
        std::filesystem::copy_file(source, file);
        std::vector<std::string> watched = tables;
        watched.push_back(file);

        FileOpens summary(watched);
        ASSERT_TRUE(summary.Watching(watched.size()));
        ProgramRun info(exe, {"--info", file}, Dir());
        ASSERT_EQ(info.Wait(60s), 0) << info.Err();
        EXPECT_EQ(summary.Count(file), 1);

        FileOpens snapshot(watched);
        ASSERT_EQ(Snapshot({file}, nullptr, "shot.png", exe), 0) << err_;
        EXPECT_EQ(snapshot.Count(file), 1);
        for (const std::string& table : tables) EXPECT_EQ(snapshot.Count(table), 1) << table;
    }
}

// The picture replaces a regular file or makes a new one; a folder, a pipe or a link to a pipe
// of the name is refused with its reason and left as it was. (The link points at the test's own
// pipe, never at a device of the machine: a writer that followed it would replace the device.)
TEST_F(SnapshotRun, WritesOnlyARegularFileOrANewOne) {
    dir_.Write("old.png", fixtures::Text("an older picture"));
    QImage image;
    ASSERT_EQ(Snapshot({kSample}, &image, "old.png"), 0) << err_;
    EXPECT_EQ(image.size(), QSize(800, 600));

    std::filesystem::create_directories(Out("folder.png"));
    ASSERT_EQ(::mkfifo(Out("pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink(Out("pipe.png"), Out("link.png"));
    for (const char* name : {"folder.png", "pipe.png", "link.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Snapshot({kSample}, nullptr, name), 1);
        EXPECT_NE(err_.find("tessaline: cannot write " + Out(name) + ": not a regular file\n"),
                  std::string::npos)
            << err_;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Out("folder.png")));
    EXPECT_TRUE(std::filesystem::is_fifo(Out("pipe.png")));
    EXPECT_TRUE(std::filesystem::is_symlink(Out("link.png")));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        files += entry.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_EQ(files, 0);
}

// A full disk is named as such, and leaves nothing behind. The disk is a tiny file system of the
// test's own, mounted where only the run sees it (a user and mount namespace).
TEST_F(SnapshotRun, AFullDiskSaysNoSpaceLeftAndLeavesNothing) {
    const std::string disk = Out("disk");
    std::filesystem::create_directories(disk);
    const std::string script = "mount -t tmpfs -o size=8k tmpfs '" + disk + "' || exit 77; '" +
                               std::string(TESSALINE_EXE) + "' --snapshot '" + disk +
                               "/shot.png' '" + kSample + "'; code=$?; ls -A '" + disk +
                               "'; exit $code";
    e2e::ProgramRun run("/usr/bin/unshare", {"-r", "-m", "/bin/sh", "-c", script}, Dir());
    const int code = run.Wait(60s);
    if (code == 77 || (code == 1 && run.Err().find("unshare:") != std::string::npos))
        GTEST_SKIP() << "no mount namespace here: " << run.Err();
    EXPECT_EQ(code, 1) << run.Err();
    EXPECT_NE(
        run.Err().find("tessaline: cannot write " + disk + "/shot.png: No space left on device\n"),
        std::string::npos)
        << run.Err();
    EXPECT_EQ(run.Out(), "");  // nothing stayed on the disk
}

struct FailCase {
    const char* name;
    std::vector<std::string> options;
    int exitCode;
    const char* message;  // a line of standard error
};

class SnapshotFailure : public SnapshotRun, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SnapshotFailure, ExitsWithItsMessageAndWritesNothing) {
    // Placeholders for the files of the cases: NAME becomes name.pdb in the test's folder.
    dir_.Write("noatoms.pdb", fixtures::Text("REMARK nothing here\n"));
    ASSERT_EQ(::mkfifo(Out("fifo.pdb").c_str(), 0600), 0);
    const auto place = [this](std::string& text) {
        for (const char* name : {"MISSING", "NOATOMS", "FIFO"}) {
            const size_t at = text.find(name);
            if (at == std::string::npos)
                continue;
            std::string file(name);
            for (char& c : file) c = static_cast<char>(std::tolower(c));
            text.replace(at, std::string(name).size(), Out(file + ".pdb"));
        }
        if (text == "SAMPLE")
            text = kSample;
    };
    std::vector<std::string> options = GetParam().options;
    for (std::string& o : options) place(o);
    EXPECT_EQ(Snapshot(options), GetParam().exitCode);
    std::string message = GetParam().message;
    place(message);
    EXPECT_NE(err_.find(message), std::string::npos) << err_;
    EXPECT_FALSE(std::filesystem::exists(Out("shot.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotFailure,
    ::testing::Values(
        FailCase{"MoleculeFileMissing",
                 {"MISSING"},
                 1,
                 "tessaline: File Error: Couldn't open MISSING: No such file or directory\n"},
        // A file that reads but holds no atom record would fly through an empty scene.
        FailCase{"NoAtomRecords",
                 {"NOATOMS"},
                 1,
                 "tessaline: File Error: NOATOMS holds no atoms: No ATOM or HETATM record was "
                 "found in it.\n"},
        // A pipe is refused at once, not waited on.
        FailCase{"MoleculeFileIsAPipe",
                 {"FIFO"},
                 1,
                 "tessaline: File Error: Couldn't open FIFO: not a regular file\n"},
        FailCase{"UnknownKeyListsTheNames", {"--keys", "P,SPACEBAR", "SAMPLE"}, 2, "NUMPADPLUS"},
        FailCase{"BadKeyList", {"--keys", "P*0", "SAMPLE"}, 2, "usage:"},
        FailCase{"BadDepth", {"--depth", "24", "SAMPLE"}, 2, "usage:"}),
    [](const ::testing::TestParamInfo<FailCase>& p) { return std::string(p.param.name); });

// Without a usable Resources.dat beside the program: its message, exit 1, no picture.
class BrokenArchive : public SnapshotRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenArchive, StopsTheRun) {
    std::filesystem::copy_file(kExe, dir_.Path() / "tessaline");
    if (std::string(GetParam()) == "damaged")
        dir_.Write("Resources.dat", fixtures::Text("TESSALINE RES 1.0 \xFF\xFF\xFF\x7F"));
    ProgramRun run((dir_.Path() / "tessaline").string(), {"--snapshot", Out("shot.png"), kSample},
                   Dir());
    EXPECT_EQ(run.Wait(60s), 1);
    EXPECT_NE(run.Err().find("tessaline: ERROR: Couldn't open Resources.dat\n"), std::string::npos)
        << run.Err();
    EXPECT_FALSE(std::filesystem::exists(Out("shot.png")));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenArchive, ::testing::Values("missing", "damaged"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param);
                         });

}  // namespace
