// "cmake --install" to a temporary prefix, then the installed program's first start in a fresh
// data home: the desktop entry, the file type, the icons and the per-user run directory.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <QMimeDatabase>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes. A file that cannot be opened gives an empty string and no
// exception, so a missing file shows up in the callers as a failed search or comparison.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// std::system returns a wait status, so the exit code is unpacked here. A shell ended by a signal
// gives -1, which no exit code (0 to 255) equals, so it cannot pass for success.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The suite installs once and its tests share the result through static members. The tests that
// write files do so beside the prefix, under names of their own, so they do not depend on each
// other's order.
class Install : public testing::Test {
protected:
    // CMAKE_COMMAND and BUILD_DIR must be macros for string literals, as they join the
    // neighbouring literals at compile time. The outcome is only recorded here; SetUp reports it.
    static void SetUpTestSuite() {
        dir_ = new TempDir("install");
        root_ = new fs::path(dir_->Path());
        installed_ = Shell("'" CMAKE_COMMAND "' --install '" BUILD_DIR "' --prefix '" +
                           (*root_ / "prefix").string() + "' >'" +
                           (*root_ / "install.log").string() + "' 2>&1") == 0;
    }
    static void TearDownTestSuite() {
        delete root_;
        delete dir_;
    }
    // A fatal failure in SetUp keeps gtest from running the test body, so after a failed install
    // each test stops here and shows the log.
    void SetUp() override { ASSERT_TRUE(installed_) << Slurp(*root_ / "install.log"); }

    static fs::path Prefix() { return *root_ / "prefix"; }

    static TempDir* dir_;
    static fs::path* root_;
    static bool installed_;
};

TempDir* Install::dir_ = nullptr;
fs::path* Install::root_ = nullptr;
bool Install::installed_ = false;

TEST_F(Install, PutsTheProgramItsFilesTheDesktopEntryAndTheIconsInPlace) {
    EXPECT_TRUE(fs::is_regular_file(Prefix() / "bin/tessaline"));
    for (const char* f :
         {"Resources.dat", "Atoms.ini", "AminoAcids.ini", "Help/Help.html", "PDB/1tii.pdb"}) {
        EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/tessaline" / f)) << f;
    }
    EXPECT_FALSE(fs::exists(Prefix() / "share/tessaline/Engine.ini"));
    const std::string entry = Slurp(Prefix() / "share/applications/tessaline.desktop");
    // The installed program by its absolute path: the install's bin/ need not be on PATH.
    const std::string program = (Prefix() / "bin/tessaline").string();
    EXPECT_NE(entry.find("\nExec=" + program + " %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nTryExec=" + program + "\n"), std::string::npos) << entry;
    // The manual page, with every form of the command line.
    const std::string manual = Slurp(Prefix() / "share/man/man1/tessaline.1");
    EXPECT_EQ(manual.rfind(".TH TESSALINE 1", 0), 0u);
    for (const char* option : {"info", "load", "view", "snapshot", "benchmark", "size", "depth",
                               "fullscreen", "ticks", "frames", "keys", "help", "version"}) {
        EXPECT_NE(manual.find(std::string("\\-\\-") + option), std::string::npos) << option;
    }
    EXPECT_NE(entry.find("\nMimeType=chemical/x-pdb;chemical/x-mmcif;chemical/x-pdb+gzip;"
                         "chemical/x-mmcif+gzip;chemical/x-pdb+xz;chemical/x-mmcif+xz;"
                         "chemical/x-pdb+bzip2;chemical/x-mmcif+bzip2;\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nIcon=tessaline\n"), std::string::npos);
    const std::string mime = Slurp(Prefix() / "share/mime/packages/tessaline-pdb.xml");
    EXPECT_NE(mime.find("type=\"chemical/x-pdb\""), std::string::npos);
    EXPECT_NE(mime.find("pattern=\"*.pdb\""), std::string::npos);
    EXPECT_NE(mime.find("pattern=\"*.ent\""), std::string::npos);
    EXPECT_NE(Slurp(Prefix() / "share/icons/hicolor/scalable/apps/tessaline.svg").find("<svg"),
              std::string::npos);
    for (const char* size : {"16x16", "48x48", "256x256"}) {
        const std::string png =
            Slurp(Prefix() / "share/icons/hicolor" / size / "apps/tessaline.png");
        EXPECT_EQ(png.substr(0, 4), "\x89PNG") << size;
    }
}

// The desktop's own check of the installed entry finds nothing to say: no error, no warning, and
// not the hint that an entry in more than one main category shows in the menu more than once.
TEST_F(Install, TheDesktopEntryPassesTheDesktopsCheck) {
    const fs::path out = *root_ / "validate.txt";
    EXPECT_EQ(Shell("desktop-file-validate '" +
                    (Prefix() / "share/applications/tessaline.desktop").string() + "' >'" +
                    out.string() + "' 2>&1"),
              0);
    EXPECT_EQ(Slurp(out), "");
}

TEST_F(Install, TheFirstStartMakesThePerUserRunDirectory) {
    const fs::path home = *root_ / "data-home";
    const fs::path sample = Prefix() / "share/tessaline/PDB/1tii.pdb";
    // The variable is set for this one command, and "cd /" keeps the test's own current directory
    // from playing a part.
    const std::string command = "cd / && XDG_DATA_HOME='" + home.string() + "' '" +
                                (Prefix() / "bin/tessaline").string() + "' --info --load '" +
                                sample.string() + "' >'" + (*root_ / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(Shell(command), 0) << Slurp(*root_ / "out.txt");
    EXPECT_NE(Slurp(*root_ / "out.txt").find("Bonds\t"), std::string::npos);
    const fs::path dir = home / "Tessaline";
    EXPECT_NE(Slurp(dir / "Engine.ini").find("INITFILE V1.5"), std::string::npos);
    EXPECT_EQ(Slurp(dir / "Atoms.ini"), Slurp(Prefix() / "share/tessaline/Atoms.ini"));
    // is_symlink looks at the entry itself, while is_regular_file below follows links, so the Help
    // and PDB files may be reached through a link.
    EXPECT_FALSE(fs::is_symlink(dir / "Atoms.ini"));
    EXPECT_FALSE(fs::is_symlink(dir / "AminoAcids.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / "Resources.dat"));
    EXPECT_TRUE(fs::is_regular_file(dir / "Help/Help.html"));
    EXPECT_TRUE(fs::is_regular_file(dir / "PDB/1tii.pdb"));
    // Nothing was written beside the installed program.
    EXPECT_FALSE(fs::exists(Prefix() / "bin/Engine.ini"));
}

// A data home the per-user folder cannot be made in: the program says so, and where, and still
// runs, on its installed files (not beside itself in bin/, where Resources.dat is missing).
TEST_F(Install, AnUnwritableDataHomeIsReportedAndTheRunStillWorks) {
    // A regular file in the folder's place makes the creation fail with ENOTDIR even for root,
    // whom permission bits would not stop.
    const fs::path home = *root_ / "not-a-folder";
    std::ofstream(home) << "a file";
    const fs::path sample = Prefix() / "share/tessaline/PDB/1tii.pdb";
    const fs::path out = *root_ / "unwritable.txt";
    const std::string command = "cd / && XDG_DATA_HOME='" + home.string() + "' '" +
                                (Prefix() / "bin/tessaline").string() + "' --snapshot '" +
                                (*root_ / "shot.png").string() + "' '" + sample.string() + "' >'" +
                                out.string() + "' 2>&1";
    EXPECT_EQ(Shell(command), 0) << Slurp(out);
    EXPECT_NE(Slurp(out).find("tessaline: Warning: Couldn't create the per-user folder " +
                              (home / "Tessaline").string() + ": Not a directory"),
              std::string::npos)
        << Slurp(out);
    EXPECT_TRUE(fs::is_regular_file(*root_ / "shot.png"));
}

TEST_F(Install, StructureFilesAreOfTheTypesTheDesktopEntryOpens) {
    // As a file manager sees them with the installed prefix among its data directories.
    setenv("XDG_DATA_DIRS", ((Prefix() / "share").string() + ":/usr/share").c_str(), 1);
    const std::string pdb = Slurp(Prefix() / "share/tessaline/PDB/1tii.pdb");
    const std::string cif = "data_1TII\n#\n_entry.id 1TII\n";
    // The first bytes of a gzip file; the file type goes by the name and agrees with them.
    const std::string gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    const std::string xz(
        "\xfd"
        "7zXZ\x00\x00\x04",
        8);
    const std::string bzip2 = "BZh91AY&SY";
    const struct {
        const char* name;
        const std::string& content;
        const char* type;
    } cases[] = {
        {"1tii.pdb", pdb, "chemical/x-pdb"},
        {"pdb1tii.ent", pdb, "chemical/x-pdb"},
        {"1tii.cif", cif, "chemical/x-mmcif"},
        {"1tii.mmcif", cif, "chemical/x-mmcif"},
        {"1tii.pdb.gz", gzip, "chemical/x-pdb+gzip"},
        {"pdb1tii.ent.gz", gzip, "chemical/x-pdb+gzip"},
        {"1tii.cif.gz", gzip, "chemical/x-mmcif+gzip"},
        {"1tii.mmcif.gz", gzip, "chemical/x-mmcif+gzip"},
        {"1tii.pdb.xz", xz, "chemical/x-pdb+xz"},
        {"pdb1tii.ent.xz", xz, "chemical/x-pdb+xz"},
        {"1tii.cif.xz", xz, "chemical/x-mmcif+xz"},
        {"1tii.mmcif.xz", xz, "chemical/x-mmcif+xz"},
        {"1tii.pdb.bz2", bzip2, "chemical/x-pdb+bzip2"},
        {"pdb1tii.ent.bz2", bzip2, "chemical/x-pdb+bzip2"},
        {"1tii.cif.bz2", bzip2, "chemical/x-mmcif+bzip2"},
        {"1tii.mmcif.bz2", bzip2, "chemical/x-mmcif+bzip2"},
    };
    const fs::path dir = *root_ / "types";
    fs::create_directories(dir);
    const QMimeDatabase types;
    for (const auto& c : cases) {
        const fs::path f = dir / c.name;
        std::ofstream(f, std::ios::binary) << c.content;
        EXPECT_EQ(types.mimeTypeForFile(QString::fromStdString(f.string())).name().toStdString(),
                  c.type)
            << c.name;
    }
}

}  // namespace
