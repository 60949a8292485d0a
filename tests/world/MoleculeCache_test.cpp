// The molecule cache: a file is read once per name, a failure is remembered, four names at
// most, everything freed at once; a file too large for the memory at hand counts as unreadable.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"
#include "tests/world/WorldTestRig.h"
#include "world/MoleculeCache.h"
#include "world/MoleculeObject.h"
#include "world/RunParameters.h"
#include "world/Scene.h"
#include "world/SceneState.h"

namespace {

// In a child process: caps the address space at a few megabytes more than the process holds
// now, asks the cache for path and exits with 0 when it gave no molecule.
[[noreturn]] void LoadShortOfMemory(const std::string& path) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (3u << 20);
    const rlimit cap{limit, limit};
    if (pages == 0 || setrlimit(RLIMIT_AS, &cap) != 0)
        std::_Exit(2);
    std::_Exit(GetMolecule(path) == nullptr ? 0 : 1);
}

class MoleculeCacheTest : public worldtest::WorldTestRig {
protected:
    // A PDB file of two atoms 1.2 apart below the test's directory.
    std::string WritePdb(const std::string& name, float x = 0.0f) {
        const std::string path = (dir_.Path() / name).string();
        std::ofstream out(path);
        out << fixtures::AtomLine({.serial = 1, .name = "N", .x = x})
            << fixtures::AtomLine({.serial = 2, .name = "CA", .x = x + 1.2f});
        return path;
    }
    std::string Missing(const std::string& name) { return (dir_.Path() / name).string(); }
    // A molecule read as the run's preparation reads it, and the file gone afterwards: whatever
    // the cache gives for the name from then on did not come from the file.
    std::unique_ptr<CMolecule> ReadAndRemove(const std::string& path) {
        auto molecule = std::make_unique<CMolecule>();
        EXPECT_TRUE(molecule->ReadPdb(path));
        std::filesystem::remove(path);
        return molecule;
    }
};

TEST_F(MoleculeCacheTest, LoadsAFileOnceAndHandsOutTheSameMolecule) {
    const std::string path = WritePdb("two.pdb", 10.0f);
    CMolecule* first = GetMolecule(path);
    ASSERT_NE(first, nullptr);
    // Loaded, not only read: centred on the bounding box and bonded.
    EXPECT_EQ(first->slotCount, 3);
    EXPECT_NEAR(first->atoms[1].position.x, -0.6f, 1e-5f);
    EXPECT_EQ(first->atoms[1].bonds[0], 2);

    // The file is not read again: a change to it goes unseen.
    WritePdb("two.pdb", 50.0f);
    std::ofstream(path, std::ios::app) << fixtures::AtomLine({.serial = 3, .x = 60.0f});
    EXPECT_EQ(GetMolecule(path), first);
    EXPECT_EQ(first->slotCount, 3);
}

TEST_F(MoleculeCacheTest, AFileThatFailedStaysFailedUntilTheCacheIsFreed) {
    const std::string path = Missing("later.pdb");
    EXPECT_EQ(GetMolecule(path), nullptr);
    WritePdb("later.pdb");
    EXPECT_EQ(GetMolecule(path), nullptr);
    FreeMolecules();
    EXPECT_NE(GetMolecule(path), nullptr);
}

TEST_F(MoleculeCacheTest, HoldsFourNamesComparedExactly) {
    const std::string lower = WritePdb("a.pdb");
    const std::string upper = WritePdb("A.pdb");
    // The same file by another spelling is another entry.
    const std::string dotted = (dir_.Path() / "." / "a.pdb").string();
    CMolecule* a = GetMolecule(lower);
    CMolecule* b = GetMolecule(upper);
    CMolecule* c = GetMolecule(dotted);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(GetMolecule(Missing("none.pdb")), nullptr);  // the fourth entry, failed
    // Full: a readable fifth file gets nothing, the four keep theirs.
    EXPECT_EQ(GetMolecule(WritePdb("fifth.pdb")), nullptr);
    EXPECT_EQ(GetMolecule(lower), a);

    FreeMolecules();
    EXPECT_NE(GetMolecule((dir_.Path() / "fifth.pdb").string()), nullptr);
}

TEST_F(MoleculeCacheTest, WithoutSettingsNothingIsLoadedOrRemembered) {
    const std::string path = WritePdb("two.pdb");
    theSettings = nullptr;
    EXPECT_EQ(GetMolecule(path), nullptr);
    theSettings = settings_.get();
    EXPECT_NE(GetMolecule(path), nullptr);
}

TEST_F(MoleculeCacheTest, TheScenesBuildAsksForTheRunsFileAndItsTeardownFreesIt) {
    PdbFileName = Missing("run.pdb");
    CScene scene;
    scene.Build();
    auto* object = dynamic_cast<CMoleculeObject*>(SceneObjects[MoleculeObjectIndex]);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->molecule, nullptr);  // the run starts with nothing to draw
    // The failure is remembered for the run, and forgotten with it.
    WritePdb("run.pdb");
    EXPECT_EQ(GetMolecule(PdbFileName), nullptr);
    scene.Teardown();
    scene.Build();
    object = dynamic_cast<CMoleculeObject*>(SceneObjects[MoleculeObjectIndex]);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->molecule, nullptr);
    EXPECT_EQ(object->molecule->slotCount, 3);
    scene.Teardown();
    PdbFileName.clear();
}

TEST_F(MoleculeCacheTest, AHandedOverMoleculeIsLoadedWithoutReadingTheFileAgain) {
    const std::string path = WritePdb("seeded.pdb", 10.0f);
    std::unique_ptr<CMolecule> read = ReadAndRemove(path);
    const CMolecule* const handed = read.get();
    SeedMolecule(path, std::move(read));
    EXPECT_EQ(GetMolecule(Missing("other.pdb")), nullptr);  // another name does not take it
    CMolecule* molecule = GetMolecule(path);
    ASSERT_EQ(molecule, handed);
    // Loaded as a read file is: centred on the bounding box and bonded.
    EXPECT_NEAR(molecule->atoms[1].position.x, -0.6f, 1e-5f);
    EXPECT_EQ(molecule->atoms[1].bonds[0], 2);
    EXPECT_EQ(GetMolecule(path), molecule);
}

TEST_F(MoleculeCacheTest, AHandedOverMoleculeNobodyTookGoesWithTheNextOrWithTheCache) {
    const std::string first = WritePdb("first.pdb");
    const std::string second = WritePdb("second.pdb");
    SeedMolecule(first, ReadAndRemove(first));
    SeedMolecule(second, ReadAndRemove(second));
    EXPECT_EQ(GetMolecule(first), nullptr);
    EXPECT_NE(GetMolecule(second), nullptr);
    FreeMolecules();
    const std::string third = WritePdb("third.pdb");
    SeedMolecule(third, ReadAndRemove(third));
    FreeMolecules();
    EXPECT_EQ(GetMolecule(third), nullptr);
}

// The scene of the run the molecule was read for takes it: making the scene leaves it waiting.
TEST_F(MoleculeCacheTest, TheScenesBuildTakesTheMoleculeReadForTheRun) {
    PdbFileName = WritePdb("run.pdb");
    std::unique_ptr<CMolecule> read = ReadAndRemove(PdbFileName);
    const CMolecule* const handed = read.get();
    SeedMolecule(PdbFileName, std::move(read));
    CScene scene;
    scene.Build();
    auto* object = dynamic_cast<CMoleculeObject*>(SceneObjects[MoleculeObjectIndex]);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->molecule, handed);
    scene.Teardown();
    PdbFileName.clear();
}

// The child process runs short of memory while it reads 99,999 atoms (6.4 MB of atom slots
// alone) and reports what the cache gave it.
TEST_F(MoleculeCacheTest, RunningOutOfMemoryWhileReadingGivesNoMolecule) {
    const std::string path = (dir_.Path() / "large.pdb").string();
    {
        std::ofstream out(path);
        // Residues of ten atoms, 3 apart on a grid: no bonds to search for at length.
        for (int serial = 1; serial <= 99999; ++serial)
            out << fixtures::AtomLine({.serial = serial,
                                       .residueNumber = serial / 10,
                                       .x = 3.0f * static_cast<float>(serial % 100),
                                       .y = 3.0f * static_cast<float>(serial / 100 % 100),
                                       .z = 3.0f * static_cast<float>(serial / 10000)});
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadShortOfMemory(path), ::testing::ExitedWithCode(0), "");
    // With the memory there is, the same file loads.
    CMolecule* molecule = GetMolecule(path);
    ASSERT_NE(molecule, nullptr);
    EXPECT_EQ(molecule->slotCount, 100000);
}

}  // namespace
