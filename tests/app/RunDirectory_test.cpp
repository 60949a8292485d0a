// Where the program runs: beside itself in the build tree, in a per-user run directory when it
// is installed.
#include "app/setup/RunDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Builds small install trees in a temporary folder and checks which directory ChooseRunDirectory
// answers and what it leaves on disk. Each test lays out its files with Write or Install, calls
// the function with the folder of the program, and reads the result back through Slurp, which
// gives an empty string for a file that cannot be opened. XDG_DATA_HOME points into the temporary
// folder throughout, so the real per-user folder is not touched. Messages are collected in err_,
// which keeps its text from one call to the next within a test.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the parent folders first and replaces what the file held. It follows symbolic links, so
// writing below a linked folder changes the link's target.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

class RunDirectory : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Unset and set-but-empty are different states, and oldDataHome_ alone could not tell them
        // apart when TearDown restores the variable.
        hadDataHome_ = old != nullptr;
        if (old)
            oldDataHome_ = old;
        setenv("XDG_DATA_HOME", (root_ / "data-home").c_str(), 1);
    }
    void TearDown() override {
        if (hadDataHome_) {
            setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        // Tests that never call Install have no prefix/bin; the error code lets the permission
        // change fail quietly for them.
        std::error_code ec;
        // The folder can only be removed once its read-only bin is writable again.
        fs::permissions(root_ / "prefix" / "bin", fs::perms::owner_all, ec);
    }

    // An installed layout: prefix/bin (not writable) and prefix/share/tessaline.
    fs::path Install() {
        // No Engine.ini is among the installed files, so one found in the per-user directory was
        // made by ChooseRunDirectory itself.
        const fs::path shared = root_ / "prefix/share/tessaline";
        Write(shared / "Resources.dat", "archive");
        Write(shared / "Atoms.ini", "atoms");
        Write(shared / "AminoAcids.ini", "residues");
        Write(shared / "Help/Help.html", "<html>");
        Write(shared / "PDB/1tii.pdb", "ATOM");
        const fs::path bin = root_ / "prefix/bin";
        fs::create_directories(bin);
        // Comes last, once the folder exists: read and execute for the owner only, so an ordinary
        // user can list bin but create nothing in it.
        fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
        return bin;
    }

    TempDir dir_;
    // Initialised from dir_, so it has to stay declared after it.
    const fs::path root_ = dir_.Path();
    bool hadDataHome_ = false;
    std::string oldDataHome_;
    std::stringstream err_;
};

TEST_F(RunDirectory, TheBuildTreeRunsBesideTheProgram) {
    // Resources.dat beside the program is all this layout has, and it is enough for the directory
    // to be chosen. No per-user folder may appear as a side effect.
    Write(root_ / "run/Resources.dat", "archive");
    EXPECT_EQ(ChooseRunDirectory(root_ / "run", err_), root_ / "run");
    EXPECT_FALSE(fs::exists(root_ / "data-home"));
}

TEST_F(RunDirectory, AnInstalledCopyMakesThePerUserRunDirectoryOnFirstStart) {
    const fs::path bin = Install();
    const fs::path dir = ChooseRunDirectory(bin, err_);
    EXPECT_EQ(dir, root_ / "data-home/Tessaline");
    EXPECT_EQ(err_.str(), "");
    EXPECT_NE(Slurp(dir / "Engine.ini").find("INITFILE V1.5"), std::string::npos);
    EXPECT_EQ(Slurp(dir / "Atoms.ini"), "atoms");
    // The settings files are real copies, so a user's edits stay out of the shared installation;
    // the large shared items below are links instead.
    EXPECT_FALSE(fs::is_symlink(dir / "Atoms.ini"));
    EXPECT_EQ(Slurp(dir / "AminoAcids.ini"), "residues");
    for (const char* shared : {"Resources.dat", "Help", "PDB"}) {
        EXPECT_TRUE(fs::is_symlink(dir / shared)) << shared;
    }
    EXPECT_EQ(Slurp(dir / "Help/Help.html"), "<html>");
    EXPECT_EQ(Slurp(dir / "PDB/1tii.pdb"), "ATOM");
}

TEST_F(RunDirectory, LaterStartsKeepTheUsersFilesAndRenewOldLinks) {
    const fs::path bin = Install();
    const fs::path dir = ChooseRunDirectory(bin, err_);
    Write(dir / "Atoms.ini", "my atoms");
    Write(dir / "Engine.ini", "INITFILE V1.5\n\nFOG_END 900.0\n");
    // This removes only the link. Without it the next Write would go through the link and change
    // the installed Help file, and the test would no longer have a folder of the user's own.
    fs::remove(dir / "Help");
    Write(dir / "Help/Help.html", "my own help");
    fs::remove(dir / "PDB");
    // The target was never created, so the link dangles as it would after the program moved to
    // another prefix. Reading 1tii.pdb through it below works only if the link was renewed.
    fs::create_directory_symlink(root_ / "old-prefix/share/tessaline/PDB", dir / "PDB");

    EXPECT_EQ(ChooseRunDirectory(bin, err_), dir);
    EXPECT_EQ(Slurp(dir / "Atoms.ini"), "my atoms");
    EXPECT_EQ(Slurp(dir / "Engine.ini"), "INITFILE V1.5\n\nFOG_END 900.0\n");
    EXPECT_EQ(Slurp(dir / "Help/Help.html"), "my own help");
    EXPECT_EQ(Slurp(dir / "PDB/1tii.pdb"), "ATOM");
    EXPECT_EQ(err_.str(), "");
}

TEST_F(RunDirectory, WithoutInstalledFilesTheProgramRunsBesideItself) {
    // Neither Resources.dat beside the program nor a share folder next to bin: there is nothing to
    // link or copy.
    fs::create_directories(root_ / "bare/bin");
    EXPECT_EQ(ChooseRunDirectory(root_ / "bare/bin", err_), root_ / "bare/bin");
    EXPECT_FALSE(fs::exists(root_ / "data-home"));
}

// A per-user folder that cannot be made: the user is told where and why, and the program runs on
// the installed files, never in its bin/, which lacks Resources.dat and the rest.
TEST_F(RunDirectory, AnUnusableDataHomeIsReportedAndTheProgramRunsOnItsInstalledFiles) {
    const fs::path bin = Install();
    const fs::path shared = fs::weakly_canonical(root_ / "prefix/share/tessaline");
    Write(root_ / "data-home", "a file, not a folder");
    std::string warning;
    EXPECT_EQ(ChooseRunDirectory(bin, err_, &warning), shared);
    EXPECT_EQ(warning, "Couldn't create the per-user folder " +
                           (root_ / "data-home/Tessaline").string() +
                           "\nNot a directory\nTessaline runs on its installed files instead.");
    EXPECT_TRUE(err_.str().empty()) << err_.str();
    // Without a place for the warning it goes to err.
    EXPECT_EQ(ChooseRunDirectory(bin, err_), shared);
    EXPECT_NE(err_.str().find("Couldn't create the per-user folder"), std::string::npos);
    // The same without any data home at all.
    unsetenv("XDG_DATA_HOME");
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("HOME");
    EXPECT_EQ(ChooseRunDirectory(bin, err_, &warning), shared);
    EXPECT_NE(warning.find("neither XDG_DATA_HOME nor HOME is set"), std::string::npos);
    // A relative HOME is no home: nothing is made where it would point from here (which is
    // inside this test's folder, so nothing could land elsewhere).
    setenv("HOME", fs::relative(root_, fs::current_path()).c_str(), 1);
    EXPECT_EQ(ChooseRunDirectory(bin, err_, &warning), shared);
    EXPECT_NE(warning.find("HOME is not an absolute path"), std::string::npos) << warning;
    EXPECT_FALSE(fs::exists(root_ / ".local")) << warning;
    unsetenv("HOME");
    if (!home.empty())
        setenv("HOME", home.c_str(), 1);
}

}  // namespace
