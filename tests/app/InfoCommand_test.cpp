// "tessaline --info [--load] FILE" run as a process: rows, exit codes and messages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/molecule/PdbFixtures.h"
#include "tests/support/CapsidFixture.h"
#include "tests/support/Gzip.h"
#include "tests/support/ShellRun.h"

namespace {

using fixtures::Atom;
using fixtures::AtomLine;
using fixtures::TempFile;

using ProcessResult = testrun::ShellResult;
using testrun::Slurp;

// Runs the program from workDir, so relative paths are taken from there; limits, when given,
// are shell commands (ulimit) run before it.
ProcessResult Tessaline(const std::string& args, const std::string& workDir,
                        const std::string& limits = "") {
    // The arguments go to the shell unquoted, so it splits them at blanks, and a test can pass an
    // empty argument by writing ''. The limits are put directly before the program: either a
    // command ending in &&, or one that starts the program itself, such as timeout or env.
    return testrun::RunInShell(workDir, limits + " '" TESSALINE_EXE "' " + args);
}

// Splits each line at its first tab. The check for a missing tab does not stop the function,
// because ASSERT cannot be used where a value is returned; such a line becomes a row with an empty
// value, and the remaining rows are still read.
std::vector<std::pair<std::string, std::string>> Rows(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        rows.emplace_back(line.substr(0, tab),
                          tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return rows;
}

// Keeps the order of the output, so comparing with kInfoHeaders checks the order of the rows as
// well as their names.
std::vector<std::string> Headers(const std::string& out) {
    std::vector<std::string> headers;
    for (const auto& row : Rows(out)) {
        headers.push_back(row.first);
    }
    return headers;
}

// Gives the first row with that header. A missing row is recorded as a failure at once and an
// empty text is returned, so the log names the row even when the comparison that follows is hard
// to read.
std::string Value(const std::string& out, const std::string& header) {
    for (const auto& [h, v] : Rows(out)) {
        if (h == header) {
            return v;
        }
    }
    ADD_FAILURE() << "no row " << header;
    return "";
}

// The rows that a summary without --load prints, in their order. Tests of --load or of assemblies
// add their extra headers to a copy of this list.
const std::vector<std::string> kInfoHeaders = {
    "Title",  "Compound", "Author", "Atoms",         "HetAtoms",
    "Sheets", "Helices",  "Turns",  "C-alpha Atoms", "Water Molecules"};

int CountLinesStartingWith(const std::string& path, const std::string& prefix) {
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // With start position 0, rfind can match only at the beginning of the line, so a record
        // name in the middle of a remark is not counted.
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

TEST(InfoCommand, PrintsTheTenRowsOfASample) {
    // The file is there for its directory: the program is run from it, away from the source tree.
    TempFile work("");
    const std::string path = TESSALINE_DATA_DIR "/PDB/1tii.pdb";
    const ProcessResult r = Tessaline("--info " + path, work.dir());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Headers(r.out), kInfoHeaders);
    EXPECT_EQ(Value(r.out, "Title"), "ESCHERICHIA COLI HEAT LABILE ENTEROTOXIN TYPE IIB");
    EXPECT_EQ(Value(r.out, "Author"), "F.VAN DEN AKKER,W.G.J.HOL");
    // The expected numbers are counted from the sample's own records, one line for each HETATM,
    // SHEET strand or HELIX, so they need no change if the sample is replaced.
    EXPECT_EQ(Value(r.out, "HetAtoms"), std::to_string(CountLinesStartingWith(path, "HETATM")));
    EXPECT_EQ(Value(r.out, "Sheets"), std::to_string(CountLinesStartingWith(path, "SHEET")));
    EXPECT_EQ(Value(r.out, "Helices"), std::to_string(CountLinesStartingWith(path, "HELIX")));
    EXPECT_EQ(Value(r.out, "Turns"), "0");
    // A successful run prints nothing on the error stream, not even a warning.
    EXPECT_TRUE(r.err.empty());
}

TEST(InfoCommand, LoadAddsBondsAndUnbondedAtoms) {
    // Atoms 1-2-3 in a chain of distance bonds, 4 far away and alone, 5 a water; CONECT lists
    // the 1-5 bond at both atoms, so the bond layer draws it twice.
    const std::string text = AtomLine({.serial = 1, .name = "N"}) +
                             AtomLine({.serial = 2, .name = "CA", .x = 1.45f}) +
                             AtomLine({.serial = 3, .name = "C", .x = 2.95f}) +
                             AtomLine({.serial = 4, .name = "O", .residueNumber = 9, .x = 40}) +
                             AtomLine({.record = "HETATM",
                                       .serial = 5,
                                       .name = "O",
                                       .residue = "HOH",
                                       .residueNumber = 20,
                                       .y = 20}) +
                             AtomLine({.record = "HETATM",
                                       .serial = 6,
                                       .name = "O",
                                       .residue = "HOH",
                                       .residueNumber = 21,
                                       .y = -20}) +
                             "CONECT    1    5\nCONECT    5    1\nCONECT    7    1\n";
    TempFile file(text, "small.pdb");
    const ProcessResult r = Tessaline("--info --load small.pdb", file.dir());
    // The relative name works only because the program is started in the file's directory.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The two rows that --load adds come after the ten, in this order.
    std::vector<std::string> expected = kInfoHeaders;
    expected.push_back("Bonds");
    expected.push_back("Unbonded Atoms");
    EXPECT_EQ(Headers(r.out), expected);
    // Six atoms with serials 1 to 6 give 7, since this row is the highest serial plus one.
    EXPECT_EQ(Value(r.out, "Atoms"), "7");
    EXPECT_EQ(Value(r.out, "HetAtoms"), "2");
    EXPECT_EQ(Value(r.out, "Water Molecules"), "2");
    EXPECT_EQ(Value(r.out, "C-alpha Atoms"), "1");
    // The CONECT record from 7 to 1 adds nothing, as no atom 7 is in the file. Atom 6 has no bond
    // either, but as a water it does not count as unbonded.
    EXPECT_EQ(Value(r.out, "Bonds"), "4");           // 1-2, 2-3, 1-5, 5-1
    EXPECT_EQ(Value(r.out, "Unbonded Atoms"), "1");  // atom 4; waters are never marked
    // The program went to its own directory for its files, not to the caller's.
    EXPECT_FALSE(std::filesystem::exists(file.dir() + "/Engine.ini"));
}

TEST(InfoCommand, InfoAloneHasNoBondRows) {
    TempFile file(AtomLine({.serial = 1}), "one.pdb");
    const ProcessResult r = Tessaline("--info one.pdb", file.dir());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Headers(r.out), kInfoHeaders);
    // One atom with serial 1, counted as in the test above: 1 + 1 = 2.
    EXPECT_EQ(Value(r.out, "Atoms"), "2");
}

// A tab inside a text would make a second separator: every row keeps exactly one.
TEST(InfoCommand, TextsWithTabsStayOneRowWithOneSeparator) {
    // A tab in the title would split the row in the wrong place for any reader that cuts at tabs,
    // so it has to come out as a blank.
    TempFile file("TITLE     ONE\tTWO\n" + AtomLine({.serial = 1}), "tabs.pdb");
    const ProcessResult r = Tessaline("--info tabs.pdb", file.dir());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Value(r.out, "Title"), "ONE TWO");
    std::istringstream rows(r.out);
    // Counts the tabs in the raw output and not through Rows, which cuts at the first tab and
    // would leave a second one unseen in the value.
    for (std::string row; std::getline(rows, row);) {
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 1) << row;
    }
}

TEST(InfoCommand, LoadOfEverySampleSucceeds) {
    TempFile work("");
    for (const char* name : {"1hpv.pdb", "1tii.pdb", "il2.pdb"}) {
        SCOPED_TRACE(name);
        const ProcessResult r = Tessaline(
            std::string("--info --load ") + TESSALINE_DATA_DIR "/PDB/" + name, work.dir());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The ten rows and the two that --load adds; these samples therefore get no Assemblies
        // row.
        EXPECT_EQ(Rows(r.out).size(), 12u);
        // A loose lower bound: it shows that bonds were really made without fixing the number for
        // each sample.
        EXPECT_GT(std::stoi(Value(r.out, "Bonds")), 1000);
    }
}

// The arguments exactly as the shell will see them, and the exit code they must lead to.
struct FailureCase {
    const char* args;
    int exitCode;
};

class Failures : public testing::TestWithParam<FailureCase> {};

// Scripts read the rows from standard output, so a failed run must leave it empty and put its
// message on the error stream.
TEST_P(Failures, ExitWithAMessageAndNoRows) {
    TempFile work("");
    const ProcessResult r = Tessaline(GetParam().args, work.dir());
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(r.err.empty());
}

// Exit code 1 means the command was understood but the file could not be read; 2 means the command
// line itself is wrong, such as an unknown option, no file or two files. The last two cases mark
// the border: an empty name and a name with a single leading dash are both taken as files, so they
// give 1, while --verbose gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, Failures,
                         testing::Values(FailureCase{"--info missing.pdb", 1},
                                         FailureCase{"--info --load missing.pdb", 1},
                                         FailureCase{"--info /", 1}, FailureCase{"--bogus", 2},
                                         FailureCase{"--info", 2}, FailureCase{"--info --load", 2},
                                         FailureCase{"--info a.pdb b.pdb", 2},
                                         FailureCase{"--info --verbose a.pdb", 2},
                                         FailureCase{"--info ''", 1},
                                         FailureCase{"--info -dash.pdb", 1}));

TEST(InfoCommand, OutOfMemoryIsAClearError) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves a very large range of addresses when the program starts, so under
    // this limit it would fail before any file was read.
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    // Three million blank atom lines need about 300 MB for their atoms; the program itself, with
    // its network library and the reader's thread stacks, runs well within the 150 MB of
    // address space it is given here.
    TempFile work("");
    // Each line is only five bytes, so the file is about 15 MB. It is the atoms made from the
    // lines that use up the memory, and not the text.
    std::string blank;
    for (int k = 0; k < 3'000'000; ++k) {
        blank += "ATOM\n";
    }
    TempFile big(blank);
    // The shell counts this limit in KiB, so 150000 is about 146 MiB. It holds for the shell
    // started for this one run and what it starts, and the && keeps the program from running at
    // all if the limit cannot be set.
    const std::string limit = "ulimit -v 150000 &&";
    for (const std::string args : {"--info ", "--info --load "}) {
        SCOPED_TRACE(args);
        // The control: a normal sample must succeed under the same limit. Without it, a program
        // that could not even start in so little memory would be mistaken for one that handles the
        // large file well.
        const ProcessResult small =
            Tessaline(args + TESSALINE_DATA_DIR "/PDB/1tii.pdb", work.dir(), limit);
        ASSERT_EQ(small.exitCode, 0) << small.err;
        const ProcessResult r = Tessaline(args + big.path(), work.dir(), limit);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        // The whole text is compared, so the run has to end in this one line and not in an abort
        // or a message of the C++ library.
        EXPECT_EQ(r.err, "tessaline: not enough memory to read " + big.path() + "\n");
    }
}

// A user asking for help or the version gets it on standard output, and the program succeeds.
TEST(InfoCommand, HelpAndVersionGoToStandardOutputAndSucceed) {
    TempFile work("");
    // Only the beginning of each output is given, because the help goes on after its first line.
    const struct {
        const char* args;
        const char* begins;
    } cases[] = {{"--help", "usage: tessaline [FILE]\n"},
                 {"-h", "usage: tessaline [FILE]\n"},
                 {"--version", "Tessaline 1.5\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProcessResult r = Tessaline(c.args, work.dir());
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out.rfind(c.begins, 0), 0u) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    // Here the complete output is compared: the version is one line with nothing after it.
    EXPECT_EQ(Tessaline("--version", work.dir()).out, "Tessaline 1.5\n");
    // Anything after them is a usage error, as before.
    EXPECT_EQ(Tessaline("--help a.pdb", work.dir()).exitCode, 2);
}

// Without any display (a remote shell) the commands that show something say why they cannot,
// with the documented exit code, instead of aborting; the summary needs no display (nor do
// pictures: HeadlessSnapshot_test).
TEST(InfoCommand, WithoutADisplayTheWindowedCommandsSaySoAndFail) {
    TempFile work("");
    // Takes three variables away for this run: those for X and Wayland, and the one that could
    // make Qt choose a platform that needs no display.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    const std::string sample = TESSALINE_DATA_DIR "/PDB/1tii.pdb";
    // The last two cases are a start with just a file and one with no arguments at all; both open
    // the window and must fail in the same way. Written as std::string so that all four elements
    // of the list have one type.
    for (const std::string& args :
         {"--view " + sample, "--benchmark " + sample, sample, std::string()}) {
        SCOPED_TRACE(args);
        const ProcessResult r = Tessaline(args, work.dir(), noDisplay);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "tessaline: no display to show the program on: DISPLAY is not set\n");
    }
    EXPECT_EQ(Tessaline("--info " + sample, work.dir(), noDisplay).exitCode, 0);
}

TEST(InfoCommand, PackedFileGivesThePlainFilesRows) {
    TempFile work("");
    for (const char* name : {"1hpv.pdb", "1tii.pdb", "il2.pdb"}) {
        SCOPED_TRACE(name);
        const std::string plainPath = std::string(TESSALINE_DATA_DIR "/PDB/") + name;
        // Packs the sample in memory and writes it under its usual name with .gz added.
        TempFile packed(fixtures::Gzip(TempDir::Read(plainPath)), std::string(name) + ".gz");
        for (const std::string args : {"--info ", "--info --load "}) {
            const ProcessResult plain = Tessaline(args + plainPath, work.dir());
            const ProcessResult r = Tessaline(args + packed.path(), work.dir());
            ASSERT_EQ(r.exitCode, 0) << r.err;
            // Compares the entire output, so no row may depend on the packing or on the file's
            // name.
            EXPECT_EQ(r.out, plain.out);
        }
    }
}

TEST(InfoCommand, CutShortPackedFileSaysSo) {
    TempFile work("");
    const std::string packed = fixtures::Gzip(TempDir::Read(TESSALINE_DATA_DIR "/PDB/1tii.pdb"));
    // Half of the packed bytes: the start is a proper gzip stream, so the fault shows only while
    // it is being unpacked. The rows read up to that point must not be printed.
    TempFile cut(packed.substr(0, packed.size() / 2), "cut.pdb.gz");
    const ProcessResult r = Tessaline("--info " + cut.path(), work.dir());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err, "tessaline: cannot read " + cut.path() +
                         ": the compressed data ends early: the file is cut short\n");
}

// Files a run would refuse for want of atoms: --info refuses them the same way instead of
// printing a table of an empty molecule.
TEST(InfoCommand, AFileWithoutAtomsIsRefusedAsAStartRefusesIt) {
    // None of these has atom records, but some come close. The web page is plain text under a
    // packed file's name and has the words ATOM and HETATM inside a line. HEM.cif does have
    // coordinates, but in the _chem_comp_atom table of a component description and not in
    // _atom_site.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"page.cif.gz",
         "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n"
         "<body><form action=\"/login\">ATOM HETATM</form></body></html>\n"},
        {"alignment.aln",
         "CLUSTAL W (1.83) multiple sequence alignment\n\n"
         "1TII_A      MKKIACLFALLLSGSAFA\n1TII_D      MKKIACLFALLLSGSVYA\n"
         "            ***************. *\n"},
        {"HEM.cif",
         "data_HEM\n_chem_comp.id HEM\n_chem_comp.name \"PROTOPORPHYRIN IX CONTAINING FE\"\n"
         "loop_\n_chem_comp_atom.comp_id\n_chem_comp_atom.atom_id\n"
         "_chem_comp_atom.type_symbol\n_chem_comp_atom.model_Cartn_x\n"
         "HEM FE FE 2.748\nHEM CHA C 2.748\nHEM C1A C 2.199\n"},
        {"notes.pdb", "HEADER    NOTES\nREMARK   1 NO COORDINATES HERE\nEND\n"},
    };
    for (const auto& c : cases) {
        TempFile file(c.text, c.name);
        for (const std::string args : {"--info ", "--info --load "}) {
            SCOPED_TRACE(args + c.name);
            const ProcessResult r = Tessaline(args + file.path(), file.dir());
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.out.empty()) << r.out;
            // One message for all four, whatever kind of file the name suggests, and the same with
            // and without --load.
            EXPECT_EQ(r.err, "tessaline: " + file.path() +
                                 " holds no atoms: No ATOM or HETATM record was found in it.\n");
        }
    }
}

TEST(InfoCommand, WhatIsNotARegularFileFailsAtOnce) {
    // Before, /dev/zero was read for ever and a FIFO blocked in open: the timeout ends those.
    TempFile work("");
    const std::string fifo = work.dir() + "/pipe.pdb";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        for (const std::string args : {"--info ", "--info --load "}) {
            SCOPED_TRACE(args + path);
            // When the time is up, timeout ends the program and returns 124, so a run that hangs
            // fails on the exit code and does not hold up the whole test program.
            const ProcessResult r = Tessaline(args + path, work.dir(), "timeout 20");
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.out.empty()) << r.out;
            // The path appears twice: once from the general "cannot read" message and once from
            // the reason that follows it.
            EXPECT_EQ(r.err, "tessaline: cannot read " + path + ": cannot open \"" + path +
                                 "\": not a regular file\n");
        }
    }
}

// The mmCIF twins of the samples: each row means what it means for the PDB file. Atoms is the
// highest id plus one, which the PDB file's TER records push up, and Compound and Author are
// worded as mmCIF words them (tests/molecule/CifTwins_test.cpp compares those); the rest are
// the same numbers, packed or not.
TEST(InfoCommand, MmcifTwinsGiveThePdbFilesCounts) {
    TempFile work("");
    for (const char* name : {"1hpv", "1tii", "il2"}) {
        SCOPED_TRACE(name);
        // The twin has the same base name as the PDB sample, so one name in the loop leads to both
        // files.
        const std::string cif = std::string(TESSALINE_TEST_DATA_DIR "/mmcif/") + name + ".cif";
        TempFile packed(fixtures::Gzip(TempDir::Read(cif)), std::string(name) + ".cif.gz");
        const ProcessResult pdb = Tessaline(
            std::string("--info --load ") + TESSALINE_DATA_DIR "/PDB/" + name + ".pdb", work.dir());
        const ProcessResult r = Tessaline("--info --load " + cif, work.dir());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The same rows in the same order, so a script need not know which of the two formats it
        // was given.
        EXPECT_EQ(Headers(r.out), Headers(pdb.out));
        for (const char* row : {"Title", "HetAtoms", "Sheets", "Helices", "Turns", "C-alpha Atoms",
                                "Water Molecules", "Unbonded Atoms"}) {
            EXPECT_EQ(Value(r.out, row), Value(pdb.out, row)) << row;
        }
        // Compared with the plain mmCIF file's output and not with the PDB file's, so all rows can
        // be checked, including those worded differently in the two formats.
        EXPECT_EQ(Tessaline("--info --load " + packed.path(), work.dir()).out, r.out);
    }
}

// A file that defines assemblies gets an eleventh row, before the rows a load adds; one of them
// that cannot be built says why there and does not stop the file from reading.
TEST(InfoCommand, AssembliesRowFollowsTheTenRows) {
    // Five operators of three lines each, one line for each row of the matrix. All have the
    // identity as rotation and move the copy by 10 * k along each axis, so operator 2 moves it by
    // 20, 20, 20.
    std::string biomt;
    for (int k = 1; k <= 5; ++k) {
        for (int r = 1; r <= 3; ++r) {
            // Longer than any line made here, which is about 70 characters, and snprintf is given
            // the size so that it cannot write past the end.
            char line[96];
            std::snprintf(line, sizeof line,
                          "REMARK 350   BIOMT%d %3d  %8.6f  %8.6f  %8.6f        %7.5f\n", r, k,
                          r == 1 ? 1.0 : 0.0, r == 2 ? 1.0 : 0.0, r == 3 ? 1.0 : 0.0, 10.0 * k);
            biomt += line;
        }
    }
    // Assembly 1 has its chains spread over two lines, A and B and then C, and all five operators.
    // Assembly 2 gives only the first of the three lines its operator needs, which makes it the
    // one that cannot be built.
    const std::string text =
        "REMARK 350 BIOMOLECULE: 1\n"
        "REMARK 350 AUTHOR DETERMINED BIOLOGICAL UNIT: PENTAMERIC\n"
        "REMARK 350 APPLY THE FOLLOWING TO CHAINS: A, B,\n"
        "REMARK 350                    AND CHAINS: C\n" +
        biomt +
        "REMARK 350 BIOMOLECULE: 2\n"
        "REMARK 350 APPLY THE FOLLOWING TO CHAINS: A\n"
        "REMARK 350   BIOMT1   1  1.000000  0.000000  0.000000        0.00000\n" +
        AtomLine({.serial = 1, .name = "CA"}) + AtomLine({.serial = 2, .name = "CA", .x = 3.8f});
    TempFile file(text, "five.pdb");
    const ProcessResult r = Tessaline("--info --load five.pdb", file.dir());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The Assemblies row stands between the ten and the two of --load, so adding it does not
    // change the place of any of the ten.
    std::vector<std::string> expected = kInfoHeaders;
    expected.insert(expected.end(), {"Assemblies", "Bonds", "Unbonded Atoms"});
    EXPECT_EQ(Headers(r.out), expected);
    // The number of copies is the number of operators, 5, and the kind is the file's PENTAMERIC in
    // small letters. The fault of assembly 2 is told inside the row, while the exit code stays 0.
    EXPECT_EQ(Value(r.out, "Assemblies"),
              "1 (pentameric, 5 copies); 2 (cannot be built: operator 1 lacks its BIOMT2 line)");
    // Two atoms and one more. Without --assembly no copies are made, although --load was given and
    // assembly 1 could be built.
    EXPECT_EQ(Value(r.out, "Atoms"), "3");

    // The same row from an mmCIF file. Its operators are given as ranges, (1-60) and (1-5), which
    // have to be spread out before the copies can be counted.
    const std::string cif =
        "data_TWO\n"
        "loop_\n_pdbx_struct_assembly.id\n_pdbx_struct_assembly.oligomeric_details\n"
        "_pdbx_struct_assembly.oligomeric_count\n1 60-meric 60\n2 pentameric 5\n"
        "loop_\n_pdbx_struct_assembly_gen.assembly_id\n_pdbx_struct_assembly_gen.oper_expression\n"
        "_pdbx_struct_assembly_gen.asym_id_list\n1 (1-60) A\n2 (1-5) A\n"
        "loop_\n_pdbx_struct_oper_list.id\n_pdbx_struct_oper_list.matrix[1][1]\n"
        "_pdbx_struct_oper_list.matrix[1][2]\n_pdbx_struct_oper_list.matrix[1][3]\n"
        "_pdbx_struct_oper_list.vector[1]\n_pdbx_struct_oper_list.matrix[2][1]\n"
        "_pdbx_struct_oper_list.matrix[2][2]\n_pdbx_struct_oper_list.matrix[2][3]\n"
        "_pdbx_struct_oper_list.vector[2]\n_pdbx_struct_oper_list.matrix[3][1]\n"
        "_pdbx_struct_oper_list.matrix[3][2]\n_pdbx_struct_oper_list.matrix[3][3]\n"
        "_pdbx_struct_oper_list.vector[3]\n";
    std::string ops;
    for (int k = 1; k <= 60; ++k) {
        // The values follow the column order declared above, where each matrix row is followed by
        // its part of the vector. Operator 7 becomes "7 1 0 0 7 0 1 0 0 0 0 1 0": the identity,
        // moved by 7 along x.
        ops += std::to_string(k) + " 1 0 0 " + std::to_string(k) + " 0 1 0 0 0 0 1 0\n";
    }
    TempFile capsid(cif + ops +
                        "loop_\n_atom_site.id\n_atom_site.label_atom_id\n_atom_site.label_comp_id\n"
                        "_atom_site.label_asym_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
                        "_atom_site.Cartn_z\n1 CA ALA A 0 0 0\n",
                    "capsid.cif");
    // Run without --load: the row is part of the plain summary and needs no bonds.
    const ProcessResult c = Tessaline("--info capsid.cif", capsid.dir());
    ASSERT_EQ(c.exitCode, 0) << c.err;
    EXPECT_EQ(Value(c.out, "Assemblies"), "1 (60-meric, 60 copies); 2 (pentameric, 5 copies)");
}

TEST(InfoCommand, WithAnAssemblyTheCountRowsCountWhatIsBuilt) {
    // Two chains of five residues, four atoms each, and a helix on each: 40 atoms a copy.
    TempFile capsid(fixtures::CapsidCif(2, 5), "capsid.cif");
    // First without an assembly, to have the numbers of the atoms as the file lists them. The
    // later runs are compared with multiples of these.
    const ProcessResult unit = Tessaline("--info capsid.cif", capsid.dir());
    ASSERT_EQ(unit.exitCode, 0) << unit.err;
    EXPECT_EQ(Value(unit.out, "Atoms"), "41");  // one more than the highest id, as ever
    EXPECT_EQ(Value(unit.out, "Helices"), "2");
    const ProcessResult built = Tessaline("--info --load --assembly 1 capsid.cif", capsid.dir());
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // 60 copies of 40 atoms are 2400, plus the one that this row always adds. The one is added
    // once and not for each copy, or the row would show 60 * 41 = 2460.
    EXPECT_EQ(Value(built.out, "Atoms"), "2401");
    // Two helices in each of the 60 copies.
    EXPECT_EQ(Value(built.out, "Helices"), "120");
    // One C-alpha in each of the ten residues of a copy: 60 * 10 = 600.
    EXPECT_EQ(Value(built.out, "C-alpha Atoms"), "600");
    // This row still describes what the file offers, so it is the same whichever assembly was
    // built.
    EXPECT_EQ(Value(built.out, "Assemblies"), "1 (60-meric, 60 copies); 2 (pentameric, 5 copies)");
    // N-CA, CA-C and C-O in every residue, and the peptide bond to the next: each copy's own.
    EXPECT_EQ(Value(built.out, "Bonds"), std::to_string(60 * 2 * (5 * 3 + 4)));
    // The second assembly has 5 copies: 5 * 40 + 1 = 201. It also shows that --assembly works
    // without --load.
    const ProcessResult five = Tessaline("--info --assembly 2 capsid.cif", capsid.dir());
    EXPECT_EQ(Value(five.out, "Atoms"), "201");

    // The file defines assemblies 1 and 2 only. The request fails with code 1, prints no rows and
    // does not fall back to the atoms as they stand; the message lists the assemblies that can be
    // asked for.
    const ProcessResult unknown = Tessaline("--info --assembly 3 capsid.cif", capsid.dir());
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "tessaline: cannot build the assembly of " + capsid.path() +
                               ": there is no assembly 3: its assemblies are 1 (60-meric, 60 "
                               "copies); 2 (pentameric, 5 copies)\n");
}

TEST(InfoCommand, MissingFileMessageNamesTheFile) {
    TempFile work("");
    const ProcessResult r = Tessaline("--info missing.pdb", work.dir());
    // The name was given relative to the caller's directory, and the message must show it in full.
    // This also proves that it was resolved there and not in the directory the program changes to.
    EXPECT_NE(r.err.find(work.dir() + "/missing.pdb"), std::string::npos) << r.err;
}

}  // namespace
