// The file-info dialog: the rows of the file PdbFileName names, read anew each time.
#include "app/launcher/PdbInfoDlg.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "tests/molecule/PdbFixtures.h"
#include "tests/support/Gzip.h"
#include "world/RunParameters.h"

namespace {

using fixtures::AtomLine;
using fixtures::TempFile;

using Rows = std::vector<std::pair<std::string, std::string>>;

// Opens a dialog on the current PdbFileName and copies its rows out as strings, which outlive it.
// The dialog is never shown: the constructor alone must fill the list, which is found by its
// object name.
Rows DialogRows() {
    CPdbInfoDlg dialog(nullptr);
    auto* list = dialog.findChild<QTreeWidget*>("infoList");
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), "Header");
    EXPECT_EQ(list->headerItem()->text(1), "Data");
    Rows rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows.emplace_back(list->topLevelItem(i)->text(0).toStdString(),
                          list->topLevelItem(i)->text(1).toStdString());
    }
    return rows;
}

// Returns the data of the first row with this header. A missing row is recorded as a failure of
// its own, so the test names the header and runs on.
std::string Value(const Rows& rows, const std::string& header) {
    for (const auto& [h, v] : rows) {
        if (h == header)
            return v;
    }
    ADD_FAILURE() << "no row " << header;
    return "";
}

TEST(PdbInfoDlg, ShowsTheTenRowsInOrder) {
    std::string text = "HEADER    TEST\nTITLE     A SMALL TEST\nAUTHOR    A.N.OTHER\n";
    for (int i = 1; i <= 100; ++i) {
        // Serials 1 to 100, with CA on the odd ones: 50 C-alpha atoms.
        text += AtomLine({.serial = i, .name = i % 2 ? "CA" : "N", .residueNumber = i});
    }
    for (int w = 0; w < 3; ++w) {  // three waters with their hydrogens
        for (const char* name : {"O", "H1", "H2"}) {
            // The serial goes on from the 100 atoms: O adds 0, H1 adds 1 and H2 adds 2. The last
            // hydrogen of the third water gets 101 + 6 + 2 = 109, which makes the Atoms row 110.
            text += AtomLine({.record = "HETATM",
                              .serial = 101 + w * 3 + (name[0] == 'O' ? 0 : name[1] - '0'),
                              .name = name,
                              .residue = "HOH",
                              .residueNumber = 200 + w});
        }
    }
    TempFile file(text);
    // The dialog is not handed a file: it reads this global, which keeps its value from one test
    // to the next. A test must set it before it opens a dialog.
    PdbFileName = file.path();
    const Rows rows = DialogRows();
    std::vector<std::string> headers;
    for (const auto& r : rows) headers.push_back(r.first);
    EXPECT_EQ(headers, (std::vector<std::string>{"Title", "Compound", "Author", "Atoms", "HetAtoms",
                                                 "Sheets", "Helices", "Turns", "C-alpha Atoms",
                                                 "Water Molecules"}));
    EXPECT_EQ(Value(rows, "Title"), "A SMALL TEST");
    EXPECT_EQ(Value(rows, "Author"), "A.N.OTHER");
    EXPECT_EQ(Value(rows, "Atoms"), "110");  // the highest serial plus one
    EXPECT_EQ(Value(rows, "HetAtoms"), "9");
    // The row counts the atom records of the waters, hydrogens included: three waters of three
    // atoms give 9, not 3.
    EXPECT_EQ(Value(rows, "Water Molecules"), "9");
    EXPECT_EQ(Value(rows, "C-alpha Atoms"), "50");
}

// The same assemblies row as --info, after the ten.
TEST(PdbInfoDlg, ShowsTheAssembliesRowWhenTheFileDefinesAny) {
    // One assembly with two operators on chain A: the identity and a half turn about the z axis,
    // which takes the atom from x = 5 to x = -5. The two operators are the "2 copies" of the row.
    const std::string text =
        "REMARK 350 BIOMOLECULE: 1\n"
        "REMARK 350 SOFTWARE DETERMINED QUATERNARY STRUCTURE: DIMERIC\n"
        "REMARK 350 APPLY THE FOLLOWING TO CHAINS: A\n"
        "REMARK 350   BIOMT1   1  1.000000  0.000000  0.000000        0.00000\n"
        "REMARK 350   BIOMT2   1  0.000000  1.000000  0.000000        0.00000\n"
        "REMARK 350   BIOMT3   1  0.000000  0.000000  1.000000        0.00000\n"
        "REMARK 350   BIOMT1   2 -1.000000  0.000000  0.000000        0.00000\n"
        "REMARK 350   BIOMT2   2  0.000000 -1.000000  0.000000        0.00000\n"
        "REMARK 350   BIOMT3   2  0.000000  0.000000  1.000000        0.00000\n" +
        AtomLine({.serial = 1, .name = "CA", .x = 5});
    TempFile file(text);
    PdbFileName = file.path();
    const Rows rows = DialogRows();
    // Ten fixed rows and the assemblies row. This is an ASSERT because rows[10] is read next.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[10],
              (std::pair<std::string, std::string>{"Assemblies", "1 (dimeric, 2 copies)"}));
}

// The launcher's Info on a compressed mmCIF file: the rows of its entry.
TEST(PdbInfoDlg, ShowsTheRowsOfACompressedMmcifFile) {
    // The plain test file is compressed here and saved under a .cif.gz name, so the values below
    // can be looked up in 1tii.cif itself.
    TempFile file(fixtures::Gzip(TempDir::Read(TESSALINE_TEST_DATA_DIR "/mmcif/1tii.cif")),
                  "1tii.cif.gz");
    PdbFileName = file.path();
    const Rows rows = DialogRows();
    EXPECT_EQ(Value(rows, "Title"), "ESCHERICHIA COLI HEAT LABILE ENTEROTOXIN TYPE IIB");
    EXPECT_EQ(Value(rows, "Compound"), "HEAT LABILE ENTEROTOXIN TYPE IIB");
    EXPECT_EQ(Value(rows, "Author"), "VAN DEN AKKER, F.; HOL, W.G.J.");
    EXPECT_EQ(Value(rows, "Sheets"), "41");
    EXPECT_EQ(Value(rows, "Helices"), "22");
    EXPECT_EQ(Value(rows, "C-alpha Atoms"), "712");
    EXPECT_EQ(Value(rows, "Water Molecules"), "215");
}

// A file that cannot be summarised gives no rows, and the dialog says why (the launcher shows
// that instead of an empty table).
TEST(PdbInfoDlg, AFileItCannotSummariseGivesNoRowsAndSaysWhy) {
    TempFile notes("Just some notes,\nnot a structure.\n", "notes.txt");
    // The cases are no name, a missing file, something other than a regular file, and a readable
    // file without atoms. /dev/zero never comes to an end, so it has to be refused before any
    // attempt to read it whole.
    const struct {
        std::string file;
        std::string failure;
    } cases[] = {
        {"", "No molecule file chosen\nChoose one with Load first."},
        {"/no/such/file.pdb", "Couldn't open /no/such/file.pdb\nNo such file or directory"},
        {"/dev/zero", "Couldn't open /dev/zero\nnot a regular file"},
        {notes.path(), notes.path() + " holds no atoms\nNo ATOM or HETATM record was found in it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PdbFileName = c.file;
        // The list and its two column headers are there even on failure, as DialogRows checks
        // them; only the rows are missing. The second dialog below reads the same name again for
        // its message.
        EXPECT_TRUE(DialogRows().empty());
        CPdbInfoDlg dialog(nullptr);
        EXPECT_EQ(dialog.Failure(), c.failure);
    }
}

// The Data column reaches the list's right edge, so a long title is not cut beside empty space.
TEST(PdbInfoDlg, TheDataColumnTakesTheListsWidth) {
    TempFile file("TITLE     A TITLE LONG ENOUGH TO NEED MORE THAN ONE HUNDRED AND SIXTY PIXELS\n" +
                  AtomLine({.serial = 1}));
    PdbFileName = file.path();
    CPdbInfoDlg dialog(nullptr);
    // The column widths are settled by the layout, so the dialog has to be shown and its events
    // handled before they are measured.
    dialog.show();
    QCoreApplication::processEvents();
    auto* list = dialog.findChild<QTreeWidget*>("infoList");
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->columnWidth(1), 160);
    // Equal widths mean no empty strip to the right of Data and no part of it beyond the visible
    // area.
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
}

TEST(PdbInfoDlg, ShowsALongCompoundWhole) {
    std::string text;
    for (int line = 1; line <= 8; ++line) {
        const std::string part = "PART " + std::to_string(line) + " OF A VERY LONG COMPOUND NAME";
        char record[96];
        // A COMPND record: the continuation number in two columns, blank on the first line, then
        // the text padded to 60. With the line break that is 71 characters, well within the
        // buffer.
        std::snprintf(record, sizeof record, "COMPND  %2s%-60s\n",
                      line == 1 ? "" : std::to_string(line).c_str(), part.c_str());
        text += record;
    }
    text += AtomLine({.serial = 1});
    TempFile file(text);
    PdbFileName = file.path();
    const std::string compound = Value(DialogRows(), "Compound");
    // Each part is 35 characters long, so the eight come to 280 before any blanks between them.
    // Six parts would stay below 240; the two searches then check that the first and the last are
    // there.
    EXPECT_GT(compound.size(), 240u);
    EXPECT_NE(compound.find("PART 1 OF"), std::string::npos);
    EXPECT_NE(compound.find("PART 8 OF A VERY LONG COMPOUND NAME"), std::string::npos);
}

TEST(PdbInfoDlg, ReadsTheFileAnewEachTimeItOpens) {
    TempFile file(AtomLine({.serial = 1}) + AtomLine({.serial = 2}));
    PdbFileName = file.path();
    const Rows first = DialogRows();
    EXPECT_EQ(first, DialogRows());
    // Two atoms give 3, since the row shows the highest serial plus one and not a count. The atom
    // added below with serial 41 therefore makes it 42, though the file then holds only three.
    EXPECT_EQ(Value(first, "Atoms"), "3");
    // The stream is a temporary that closes at the end of this statement, so the new atom is in
    // the file before the next dialog reads it.
    std::ofstream(file.path(), std::ios::app) << AtomLine({.serial = 41});
    EXPECT_EQ(Value(DialogRows(), "Atoms"), "42");
}

}  // namespace
