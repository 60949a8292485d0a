// What every run checks before it starts, from the launcher or the command line: which files
// stop it, with what words, and that the run parameters are written only for a run that goes.
#include "app/setup/RunPreparation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "render/DisplayEnumerator.h"
#include "tests/support/TempDir.h"
#include "world/MoleculeCache.h"
#include "world/RunParameters.h"

namespace {

// Calls PrepareRun with choices that should pass or be refused, and compares its answer and the
// global run parameters with what is expected. Those globals are shared by all tests, so the
// fixture first fills them with marker values: a run that goes must replace each of them, a
// refused one must leave them alone. Molecule files are made in a temporary folder for each test.
// This record is the smallest content that counts as a molecule here, one atom.
const std::string kAtom = "ATOM      1  CA  ALA A   1       1.000   2.000   3.000  1.00  0.00\n";

// Every value differs from its marker in MarkRunParameters, windowed included (false against
// true), so a parameter that was not written shows up. Driver and device differ from each other,
// so swapping them would show too.
RunChoice Choice(const std::string& file) {
    RunChoice choice;
    choice.file = file;
    choice.width = 1024;
    choice.height = 768;
    choice.depth = 16;
    choice.windowed = false;
    choice.driver = 1;
    choice.device = 2;
    return choice;
}

// Parameters no preparation would write, to see whether one did.
void MarkRunParameters() {
    ScreenWidth = ScreenHeight = ScreenBitDepth = -7;
    Windowed = true;
    PdbFileName = "untouched";
    SelectedDriver = SelectedDevice = -7;
}

class RunPreparationTest : public testing::Test {
protected:
    void SetUp() override { MarkRunParameters(); }
    // The molecule cache as a run's scene asks it, with the settings a run loads with.
    CMolecule* RunsMolecule(const std::string& file) {
        EngineSettings settings(dir_.File("Engine.ini"));
        theSettings = &settings;
        CMolecule* molecule = GetMolecule(file);
        theSettings = nullptr;
        return molecule;
    }
    void TearDown() override { FreeMolecules(); }
    TempDir dir_;
};

TEST_F(RunPreparationTest, AReadableMoleculeWritesEveryRunParameter) {
    const std::string file = dir_.Write("one.pdb", kAtom);
    const RunPreparation prepared = PrepareRun(Choice(file));
    EXPECT_TRUE(prepared.ready) << prepared.text;
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenHeight, 768);
    EXPECT_EQ(ScreenBitDepth, 16);
    EXPECT_FALSE(Windowed);
    EXPECT_EQ(PdbFileName, file);
    EXPECT_EQ(SelectedDriver, 1);
    EXPECT_EQ(SelectedDevice, 2);
}

// Each refused file says what failed on its first line and why on its second, and the run
// parameters stay as they were.
TEST_F(RunPreparationTest, FilesThatCannotBeFlownSayWhyAndWriteNothing) {
    const std::string missing = dir_.File("missing.pdb");
    const std::string folder = dir_.File("folder.pdb");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = dir_.File("fifo.pdb");
    // Opening a pipe for reading normally blocks until a writer comes, so a check that simply
    // opened the file would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string empty = dir_.Write("empty.pdb", "");
    // The literal is split after \x7f because E is a hex digit and would be taken into the escape.
    // The length of 8 keeps the final zero byte; without it the string would end after seven.
    const std::string binary = dir_.Write("binary.pdb", std::string("\x7f"
                                                                    "ELF\x02\x01\x01\0",
                                                                    8));
    // Eight bytes, fewer than the ten of a fixed gzip header, so the data ends before anything can
    // be unpacked. The length is given because the literal contains zero bytes.
    const std::string cut = dir_.Write("cut.pdb.gz", std::string("\x1f\x8b\x08\0\0\0\0\0", 8));
    // Readable text with valid records but no atom: being a well-formed file is not enough to
    // start a run.
    const std::string header = dir_.Write("header.pdb", "HEADER    NOTHING ELSE\nEND\n");
    // Each case gives the file and the exact caption and text. Reasons such as "No such file or
    // directory" are the system's own words, so they are compared in its English form. /dev/zero
    // stands for a source that never ends and must be refused by its kind, not read.
    const struct {
        std::string file;
        std::string caption;
        std::string text;
    } cases[] = {
        {"", "File Error", "No molecule file chosen\nChoose one with Load first."},
        {missing, "File Error", "Couldn't open " + missing + "\nNo such file or directory"},
        {folder, "File Error", "Couldn't open " + folder + "\nnot a regular file"},
        // A pipe nobody writes to: the check must not wait for a writer.
        {fifo, "File Error", "Couldn't open " + fifo + "\nnot a regular file"},
        {"/dev/zero", "File Error", "Couldn't open /dev/zero\nnot a regular file"},
        {empty, "File Error", empty + " holds no atoms\nNo ATOM or HETATM record was found in it."},
        {binary, "File Error",
         binary + " holds no atoms\nNo ATOM or HETATM record was found in it."},
        {header, "File Error",
         header + " holds no atoms\nNo ATOM or HETATM record was found in it."},
        {cut, "File Error",
         "Couldn't read " + cut + "\nthe compressed data ends early: the file is cut short"},
    };
    for (const auto& c : cases) {
        // Names the file in any failure below, since the cases share the same checks.
        SCOPED_TRACE(c.file);
        const RunPreparation prepared = PrepareRun(Choice(c.file));
        EXPECT_FALSE(prepared.ready);
        EXPECT_EQ(prepared.caption, c.caption);
        EXPECT_EQ(prepared.text, c.text);
        // The markers are set once for the whole loop, so a write by one case would also fail the
        // cases after it; the first failure reported is the one to look at.
        EXPECT_EQ(PdbFileName, "untouched");
        EXPECT_EQ(ScreenWidth, -7);
        EXPECT_EQ(SelectedDriver, -7);
    }
}

TEST_F(RunPreparationTest, AnUnreadableFileGivesTheSystemsReason) {
    // Permission bits do not stop root, so the file would open and the expected refusal would not
    // come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const std::string file = dir_.Write("locked.pdb", kAtom);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const RunPreparation prepared = PrepareRun(Choice(file));
    EXPECT_FALSE(prepared.ready);
    EXPECT_EQ(prepared.text, "Couldn't open " + file + "\nPermission denied");
}

TEST_F(RunPreparationTest, WithoutADisplayModeNothingIsWritten) {
    const std::string file = dir_.Write("one.pdb", kAtom);
    RunChoice choice = Choice(file);
    choice.width = choice.height = choice.depth = 0;
    const RunPreparation prepared = PrepareRun(choice);
    EXPECT_FALSE(prepared.ready);
    EXPECT_EQ(prepared.caption, "ERROR");
    EXPECT_EQ(prepared.text, "No display resolution to start in");
    EXPECT_EQ(PdbFileName, "untouched");
    // Nor is the molecule it read handed to a run: without the file there is none.
    std::filesystem::remove(file);
    EXPECT_EQ(RunsMolecule(file), nullptr);
}

// The run reads its file once: its scene gets the molecule the preparation read, loaded from
// what was read, so a file gone meanwhile still flies as it was.
TEST_F(RunPreparationTest, TheRunTakesTheMoleculeThePreparationRead) {
    const std::string file = dir_.Write(
        "two.pdb", kAtom + "ATOM      2  CB  ALA A   1       2.500   2.000   3.000  1.00  0.00\n");
    ASSERT_TRUE(PrepareRun(Choice(file)).ready);
    std::filesystem::remove(file);
    CMolecule* molecule = RunsMolecule(file);
    ASSERT_NE(molecule, nullptr);
    EXPECT_EQ(molecule->slotCount, 3);
    // Loaded, not only read: centred on its bounding box.
    EXPECT_NEAR(molecule->atoms[1].position.x, -0.75f, 1e-5f);
    EXPECT_NEAR(molecule->atoms[2].position.x, 0.75f, 1e-5f);
    // Taken once: the cache keeps it for the rest of the run.
    EXPECT_EQ(RunsMolecule(file), molecule);
}

}  // namespace
