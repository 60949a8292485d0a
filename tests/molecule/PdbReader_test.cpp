// The PDB reader: record kinds, columns, the serial rule, CONECT entries and hostile input.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"

namespace {

using fixtures::Atom;
using fixtures::AtomLine;
using fixtures::TempFile;

// Reads text as a PDB file; the test fails when the read does.
void Read(CMolecule& m, const std::string& text) {
    // The file lives until this function returns, so a test can look only at what the molecule
    // holds. ASSERT_TRUE leaves just this function: after a failed read the calling test is marked
    // as failed but goes on.
    TempFile file(text);
    ASSERT_TRUE(m.ReadPdb(file.path())) << m.lastError;
}

// Builds one N atom per serial, each in a residue of its own. AtomLine writes serials modulo
// 100000, so 100000 stands in the text as 0 and 100001 as 1.
std::string AtomsWithSerials(const std::vector<int>& serials) {
    std::string text;
    int residue = 1;
    for (int s : serials) {
        text += AtomLine({.serial = s, .name = "N", .residueNumber = residue++});
    }
    return text;
}

// Collects the serials of the filled slots in ascending order. Serial 0 marks an empty slot, and a
// filled one must hold its own index as its serial, which is checked on the way.
std::vector<int> OccupiedSerials(const CMolecule& m) {
    std::vector<int> out;
    for (size_t i = 0; i < m.atoms.size(); ++i) {
        if (m.atoms[i].serial != 0) {
            EXPECT_EQ(m.atoms[i].serial, static_cast<int>(i));
            out.push_back(m.atoms[i].serial);
        }
    }
    return out;
}

// Slot 0 is there even without atoms and stays empty, so slotCount is the highest serial plus one,
// here 0 + 1.
TEST(PdbReader, FileWithoutAtomsHasOneEmptySlot) {
    CMolecule m;
    Read(m, "HEADER    NOTHING\nREMARK   1 NO ATOMS\nEND\n");
    EXPECT_EQ(m.slotCount, 1);
    ASSERT_EQ(m.atoms.size(), 1u);
    EXPECT_EQ(m.atoms[0].serial, 0);
    EXPECT_TRUE(m.cAlphas.empty());
    EXPECT_TRUE(m.waters.empty());
}

TEST(PdbReader, EmptyFileReadsLikeAFileWithoutAtoms) {
    CMolecule m;
    Read(m, "");
    EXPECT_EQ(m.slotCount, 1);
}

// One run of the serial rule. slotCount is given apart from the expected serials because it also
// counts slot 0 and the gaps: serials 10 and 9999 need 10000 slots.
struct SerialCase {
    const char* what;
    std::vector<int> written;   // as the file has them; 0 writes "    0"
    std::vector<int> expected;  // the serials the atoms get
    int slotCount;
};

class SerialRule : public testing::TestWithParam<SerialCase> {};

// A serial below the highest so far is replaced by that highest plus one; others are kept. Slots
// are indexed by serial, so an atom with a falling serial takes a new slot at the end and does not
// overwrite an earlier atom.
TEST_P(SerialRule, AssignsNonDecreasingSerials) {
    const SerialCase& c = GetParam();
    CMolecule m;
    Read(m, AtomsWithSerials(c.written));
    EXPECT_EQ(m.slotCount, c.slotCount);
    EXPECT_EQ(m.atoms.size(), static_cast<size_t>(c.slotCount));
    EXPECT_EQ(OccupiedSerials(m), c.expected);
}

// In {1, 2, 5, 3} the 3 is below 5 and becomes 6, which makes 7 slots. In {0, 0, 7, 0} the zeros
// become 1, 2 and 8. In the wrapped case the file has 99998, 99999, 0, 1, and the last two become
// 100000 and 100001.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialRule,
    testing::Values(SerialCase{"in order", {1, 2, 3}, {1, 2, 3}, 4},
                    SerialCase{"smaller than the highest", {1, 2, 5, 3}, {1, 2, 5, 6}, 7},
                    SerialCase{"zero", {0, 0, 7, 0}, {1, 2, 7, 8}, 9},
                    SerialCase{"sparse", {10, 9999}, {10, 9999}, 10000},
                    SerialCase{"negative", {4, -3}, {4, 5}, 6},
                    // Simulation tools write serials modulo 100000.
                    SerialCase{"wrapped",
                               {99998, 99999, 100000, 100001},
                               {99998, 99999, 100000, 100001},
                               100002}),
    [](const auto& tp) {
        // googletest takes only letters, digits and underscores in a test name, and names must
        // differ within the suite. "in order" becomes "in_order"; two cases that differ only in
        // punctuation would clash.
        std::string name = tp.param.what;
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can have.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(PdbReader, HundredAtomsGiveHundredAndOneSlots) {
    std::vector<int> serials;
    for (int i = 1; i <= 100; ++i) {
        serials.push_back(i);
    }
    CMolecule m;
    Read(m, AtomsWithSerials(serials));
    EXPECT_EQ(m.slotCount, 101);
    EXPECT_EQ(OccupiedSerials(m).size(), 100u);
}

TEST(PdbReader, BlankSerialGetsHighestPlusOne) {
    std::string second = AtomLine({.serial = 0, .name = "CB"});
    // Position 6 with length 5 is columns 7-11, the serial field. Left blank, it gives 41 + 1 =
    // 42.
    second.replace(6, 5, "     ");
    CMolecule m;
    Read(m, AtomLine({.serial = 41}) + second);
    EXPECT_EQ(OccupiedSerials(m), (std::vector<int>{41, 42}));
}

TEST(PdbReader, SerialIsReadFromItsOwnColumnsOnly) {
    // A number running past column 11 must not reach the slot count; nor may a blank serial
    // field take the digits of an atom name such as 1HB.
    std::string runaway = AtomLine({.serial = 0, .name = "N"});
    // The ten digits fill columns 7-16. Only the first five belong to the serial, so it reads as
    // 20000; the blank one after it becomes 20001, and the slots number 20002.
    runaway.replace(6, 10, "2000000000");
    std::string blank = AtomLine({.serial = 0, .name = "1HB"});
    blank.replace(6, 5, "     ");
    CMolecule m;
    Read(m, runaway + blank);
    EXPECT_EQ(OccupiedSerials(m), (std::vector<int>{20000, 20001}));
    EXPECT_EQ(m.slotCount, 20002);
}

// An equal serial is not below the highest, so the second atom keeps 3 and lands in the same slot.
// The C-alpha list is appended to per record, so it has two entries that both lead to the later
// atom.
TEST(PdbReader, DuplicateSerialReplacesTheEarlierAtomButBothCount) {
    CMolecule m;
    Read(m, AtomLine({.serial = 3, .x = 1.0f}) + AtomLine({.serial = 3, .x = 2.0f}));
    EXPECT_EQ(m.slotCount, 4);
    EXPECT_FLOAT_EQ(m.atoms[3].position.x, 2.0f);
    EXPECT_EQ(m.cAlphaCount, 2);
    ASSERT_EQ(m.cAlphas.size(), 2u);
    EXPECT_EQ(m.cAlphas[0].atomSerial, 3);
    EXPECT_EQ(m.cAlphas[1].atomSerial, 3);
}

// Each field has a value that no other field has, so a column read into the wrong member shows up.
// The negative residue number and x check that a sign inside the field is read.
TEST(PdbReader, ReadsTheAtomColumns) {
    CMolecule m;
    Read(m, AtomLine({.serial = 7,
                      .name = "OD1",
                      .residue = "ASP",
                      .chain = 'B',
                      .residueNumber = -12,
                      .x = -1.5f,
                      .y = 22.25f,
                      .z = 333.125f}));
    const AtomRecord& a = m.atoms[7];
    EXPECT_STREQ(a.element, "OD");
    EXPECT_STREQ(a.residueName, "ASP");
    EXPECT_EQ(a.chainId, 'B');
    EXPECT_EQ(a.residueNumber, -12);
    EXPECT_FLOAT_EQ(a.position.x, -1.5f);
    EXPECT_FLOAT_EQ(a.position.y, 22.25f);
    EXPECT_FLOAT_EQ(a.position.z, 333.125f);
    EXPECT_EQ(a.bondCount, 0);
    // -1 marks a free bond place; 0 could not be told from an index into the slots.
    for (int b : a.bonds) {
        EXPECT_EQ(b, -1);
    }
    // The values come from the molecule's element table, looked up by the digit-free name.
    EXPECT_EQ(a.color, m.atomTable.GetColor("OD"));
    EXPECT_FLOAT_EQ(a.vdwRadius, m.atomTable.GetVdwRadius("OD"));
    EXPECT_FLOAT_EQ(a.charge, m.atomTable.GetCharge("OD"));
    // Without this check a lookup that finds nothing could give 0 on both sides of the comparison
    // above and still pass.
    EXPECT_NE(a.charge, 0.0f);  // the shipped table charges aspartate oxygens
}

struct NameCase {
    const char* written;  // columns 13-16 as the file has them
    const char* residue;  // columns 18-20
    const char* element;
    const char* residueName;
};

class AtomNames : public testing::TestWithParam<NameCase> {};

// The texts are put straight into columns 13-16 and 18-20 of a finished line. Digits go first and
// the cut to three characters comes after: HD21 gives HD, HOXT gives HOX, and 1234 leaves an empty
// name. The residue name keeps its case.
TEST_P(AtomNames, DropDigitsAndKeepThreeCharacters) {
    const NameCase& c = GetParam();
    std::string line = AtomLine({.serial = 1});
    line.replace(12, 4, c.written);
    line.replace(17, 3, c.residue);
    CMolecule m;
    Read(m, line);
    EXPECT_STREQ(m.atoms[1].element, c.element);
    EXPECT_STREQ(m.atoms[1].residueName, c.residueName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomNames,
    testing::Values(NameCase{"1HB ", "ALA", "HB", "ALA"}, NameCase{" OD1", "ASP", "OD", "ASP"},
                    NameCase{"HD21", "ASN", "HD", "ASN"}, NameCase{"1234", "ALA", "", "ALA"},
                    NameCase{"HOXT", "ALA", "HOX", "ALA"}, NameCase{" CA ", "hoh", "CA", "hoh"}));

TEST(PdbReader, NameRunningIntoTheAltLocColumnIsCutToThree) {
    std::string line = AtomLine({.serial = 1, .name = "OG1", .residue = "THR"});
    line[16] = 'A';  // alternate location directly after a name of four columns
    // Columns 13-20 now read HG21ATHR without a blank. Dropping the digits leaves HGATHR, and the
    // first three characters are HGA.
    line.replace(12, 4, "HG21");
    CMolecule m;
    Read(m, line);
    EXPECT_STREQ(m.atoms[1].element, "HGA");
}

// The chain is taken by its column. Skipping blanks to find it would take a digit of the residue
// number instead.
TEST(PdbReader, BlankChainIsABlank) {
    CMolecule m;
    Read(m, AtomLine({.serial = 1, .chain = ' '}));
    EXPECT_EQ(m.atoms[1].chainId, ' ');
}

TEST(PdbReader, CAlphaAndWaterRecords) {
    CMolecule m;
    Read(m, AtomLine({.serial = 1, .name = "N", .residue = "GLY", .residueNumber = 5}) +
                AtomLine({.serial = 2, .name = "CA", .residue = "GLY", .residueNumber = 5}) +
                // A calcium ion is named CA too and counts as a C-alpha.
                AtomLine({.record = "HETATM",
                          .serial = 3,
                          .name = "CA",
                          .residue = "CA",
                          .residueNumber = 301}) +
                AtomLine({.record = "HETATM", .serial = 4, .name = "O", .residue = "HOH"}) +
                AtomLine({.record = "HETATM", .serial = 5, .name = "H1", .residue = "HOH"}) +
                AtomLine({.record = "HETATM", .serial = 6, .name = "H2", .residue = "HOH"}) +
                AtomLine({.record = "HETATM", .serial = 7, .name = "O", .residue = "WAT"}) +
                AtomLine({.record = "HETATM", .serial = 8, .name = "O", .residue = "hoh"}) +
                AtomLine({.serial = 9,
                          .name = "CA",
                          .residue = "gly",
                          .chain = 'B',
                          .residueNumber = 6,
                          .insertion = 'C'}));
    EXPECT_EQ(m.hetAtomCount, 6);
    EXPECT_EQ(m.cAlphaCount, 3);
    ASSERT_EQ(m.cAlphas.size(), 3u);
    EXPECT_EQ(m.cAlphas[0].atomSerial, 2);
    EXPECT_EQ(m.cAlphas[0].residueNumber, 5);
    EXPECT_EQ(m.cAlphas[0].color, m.aminoAcidTable.GetColor("GLY"));
    EXPECT_EQ(m.cAlphas[0].property, m.aminoAcidTable.GetProperty("GLY"));
    // Makes the colour comparison above mean something: two failed lookups would be equal too.
    EXPECT_NE(m.cAlphas[0].color, CAminoAcidTable::kNotFoundColor);
    EXPECT_EQ(m.cAlphas[1].atomSerial, 3);
    EXPECT_EQ(m.cAlphas[1].residueNumber, 301);
    // A lower-case residue finds no entry.
    EXPECT_EQ(m.cAlphas[2].color, CAminoAcidTable::kNotFoundColor);
    // Chain and insertion code name the residue along with its number.
    EXPECT_EQ(m.cAlphas[0].chainId, 'A');
    EXPECT_EQ(m.cAlphas[0].insertionCode, ' ');
    EXPECT_EQ(m.cAlphas[2].chainId, 'B');
    EXPECT_EQ(m.cAlphas[2].insertionCode, 'C');
    EXPECT_EQ(m.waterCount, 3);
    // Water goes by the residue name HOH exactly, so its hydrogens 5 and 6 are listed with the
    // oxygen 4, while WAT and the lower-case hoh are left out.
    EXPECT_EQ(m.waters, (std::vector<int32_t>{4, 5, 6}));
}

// ATOM is found after two leading blanks and HETATM between two other letters. Both shifts disturb
// the serial field, so the test looks at how many atoms came in and not at their serials.
TEST(PdbReader, RecordNameInsideTheFirstWordCounts) {
    std::string line = AtomLine({.serial = 1234, .name = "N"});
    line.replace(0, 11, "ATOM1234   ");  // some writers let long serials run into the name
    line.replace(6, 5, " 1234");
    CMolecule m;
    // XHETATMX is eight characters long and replaces the first eight of the line, so the columns
    // behind it stay in place.
    Read(m, "  " + AtomLine({.serial = 3, .name = "N"}) + "XHETATMX" + line.substr(8));
    EXPECT_EQ(OccupiedSerials(m).size(), 2u);
    EXPECT_EQ(m.hetAtomCount, 1);
}

// Reading stops at the first ENDMDL. Had model 2 been read as well, its serials 1, 2 and 3 would
// have become 3, 4 and 5 by the serial rule, and slotCount would be 6 instead of 3.
TEST(PdbReader, OnlyTheFirstModelIsRead) {
    const std::string model1 = AtomLine({.serial = 1}) + AtomLine({.serial = 2, .name = "C"});
    const std::string model2 = AtomLine({.serial = 1}) + AtomLine({.serial = 2, .name = "C"}) +
                               AtomLine({.serial = 3, .name = "O"});
    CMolecule m;
    Read(m, "MODEL        1\n" + model1 + "ENDMDL\nMODEL        2\n" + model2 +
                "ENDMDL\nCONECT    1    2\nEND\n");
    EXPECT_EQ(m.slotCount, 3);
    EXPECT_EQ(m.atoms[1].bondCount, 0);  // the CONECT line was never reached
}

// Unlike ENDMDL, an END line is passed over, so atom 2 behind it still gets its slot.
TEST(PdbReader, EndDoesNotStopReading) {
    CMolecule m;
    Read(m, AtomLine({.serial = 1}) + "END\n" + AtomLine({.serial = 2}) + "TER\n");
    EXPECT_EQ(m.slotCount, 3);
}

// A HEADER line naming the entry's id code in columns 63-66.
std::string Header(const std::string& idCode) {
    // The text before the id code must stay 62 characters long, or the code leaves column 63.
    return "HEADER    ENTEROTOXIN                             20-MAR-96   " + idCode + "\n";
}

// A TITLE, COMPND or AUTHOR line: its first ten columns, its text from column 11 and, when
// given, a mark in columns 73-80 as old files have it.
std::string TextLine(const std::string& head, const std::string& text,
                     const std::string& mark = "") {
    std::string line = head + text;
    if (!mark.empty()) {
        // Pads the line to 72 columns so that the mark starts in column 73. It would also cut a
        // longer line, so a text with a mark may have at most 62 characters after its ten-column
        // head.
        line.resize(72, ' ');
        line += mark;
    }
    return line + "\n";
}

struct TextCase {
    const char* what;
    std::string file;
    const char* title;
    const char* compound;
    const char* author;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.what;
}

class PdbTexts : public testing::TestWithParam<TextCase> {};

// Columns 73-80 are left out only when they hold an old file's mark, which can depend on the id
// code in the HEADER line. With blocks of 90 bytes and three threads the text lines can be read
// apart from that line, and the result must be the same.
TEST_P(PdbTexts, ReadToColumn80UnlessOldMarksAndJoinWithABlank) {
    const TextCase& c = GetParam();
    TempFile file(c.file);
    // Also with the HEADER line in a stretch of its own, read apart from the text lines.
    for (const PdbReadOptions& way :
         {PdbReadOptions{}, PdbReadOptions{.threads = 3, .blockBytes = 90}}) {
        // Each way starts with a new molecule, so the second read cannot pass on texts left by the
        // first.
        CMolecule m;
        ASSERT_TRUE(m.ReadPdb(file.path(), way)) << m.lastError;
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.compound, c.compound);
        EXPECT_EQ(m.author, c.author);
    }
}

// Cutting every line at column 72 would lose the last A of MONOSIGA in column 73 and COPPER in
// columns 74-79. Trailing blanks and tabs go before lines are joined with one blank, but a line
// ending in a hyphen is joined without one: ANGIOTENSIN- and CONVERTING give
// ANGIOTENSIN-CONVERTING.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdbTexts,
    testing::Values(
        // Old files: the id code and a line number in columns 73-80 are not text.
        TextCase{"id code and line numbers",
                 Header("1ABC") + TextLine("TITLE     ", "HEAT LABILE ENTEROTOXIN", "1ABC   2") +
                     TextLine("TITLE    2", " TYPE IIB", "1ABC   3") +
                     TextLine("COMPND    ", "HIV-1 PROTEASE COMPLEXED WITH VX-478", "1ABC   4") +
                     TextLine("COMPND   2", " (3(S)-N-(3-TETRAHYDROFURANYLOXYCARBONYL) AMINO-1-",
                              "1ABC   5") +
                     TextLine("COMPND   3", " 4-PHENYLBUTANE)", "1ABC   6") +
                     TextLine("AUTHOR    ", "E.E.KIM", "1ABC   7"),
                 "HEAT LABILE ENTEROTOXIN TYPE IIB",
                 "HIV-1 PROTEASE COMPLEXED WITH VX-478 (3(S)-N-(3-TETRAHYDROFURANYLOXYCARBONYL) "
                 "AMINO-1-4-PHENYLBUTANE)",
                 "E.E.KIM"},
        TextCase{"the id code alone", Header("1ABC") + TextLine("TITLE     ", "OLD", "1ABC"), "OLD",
                 "", ""},
        TextCase{"a line number alone, without a HEADER line",
                 TextLine("TITLE     ", "OLDER STILL", "     123") +
                     TextLine("TITLE    2", " ENTRY", "     124"),
                 "OLDER STILL ENTRY", "", ""},
        // Files written since: the text runs to column 80.
        TextCase{
            "text to column 80",
            Header("2XHE") +
                "TITLE     CRYSTAL STRUCTURE OF THE UNC18-SYNTAXIN 1 COMPLEX FROM MONOSIGA"
                "       \n"
                "TITLE    2 BREVICOLLIS\n"
                "TITLE    3 WITH A TYPE 1 AND A TYPE 2 SITE, EACH BINDING ONE ION OF BLUE COPPER\n",
            "CRYSTAL STRUCTURE OF THE UNC18-SYNTAXIN 1 COMPLEX FROM MONOSIGA BREVICOLLIS WITH "
            "A TYPE 1 AND A TYPE 2 SITE, EACH BINDING ONE ION OF BLUE COPPER",
            "", ""},
        TextCase{"a word broken at its hyphen",
                 Header("7DDO") + "COMPND    MOL_ID: 1;\n" +
                     "COMPND   2 SYNONYM: ANGIOTENSIN-CONVERTING ENZYME HOMOLOG,ACEH,ANGIOTENSIN-"
                     "     \n"
                     "COMPND   3 CONVERTING ENZYME-RELATED CARBOXYPEPTIDASE,ACE-RELATED\n"
                     "COMPND   4 CARBOXYPEPTIDASE;\n",
                 "",
                 "MOL_ID: 1; SYNONYM: ANGIOTENSIN-CONVERTING ENZYME HOMOLOG,ACEH,ANGIOTENSIN-"
                 "CONVERTING ENZYME-RELATED CARBOXYPEPTIDASE,ACE-RELATED CARBOXYPEPTIDASE;",
                 ""},
        TextCase{"lines without trailing blanks",
                 "TITLE     STRUCTURE OF THE COMPLEX OF LAC REPRESSOR HEADPIECE AND AN\n"
                 "TITLE    2 11 BASE-PAIR HALF-OPERATOR DETERMINED BY NUCLEAR MAGNETIC\n"
                 "TITLE    3 RESONANCE SPECTROSCOPY\n"
                 "AUTHOR    F.VAN DEN AKKER,\t\n"
                 "AUTHOR   2 W.G.J.HOL\n",
                 "STRUCTURE OF THE COMPLEX OF LAC REPRESSOR HEADPIECE AND AN 11 BASE-PAIR "
                 "HALF-OPERATOR DETERMINED BY NUCLEAR MAGNETIC RESONANCE SPECTROSCOPY",
                 "", "F.VAN DEN AKKER, W.G.J.HOL"}),
    [](const testing::TestParamInfo<TextCase>& p) {
        // As with the serial cases, the texts must still differ once blanks and punctuation have
        // become underscores.
        std::string name = p.param.what;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// The fields touch each other in places, as in "98E-1", where residue number, insertion code and
// sense follow without a blank. Only reading by columns separates them; splitting at blanks would
// not.
TEST(PdbReader, SecondaryStructureColumns) {
    CMolecule m;
    Read(m,
         "HELIX    1   1 ARG H   87A LEU J   90B 1                                   4    \n"
         "SHEET    2   A 3 THR B  96C ASN D  98E-1  N  LEU B  97   O  ILE A   3\n"
         "SHEET    3  12 3 THR A 196  ASN A 198  1\n"
         "TURN     1 T1 SER A  23  GLY A  26\n"
         // Cut short before the chain of its last end: read as a blank.
         "HELIX    2   2 ARG A   87  LEU\n");
    ASSERT_EQ(m.helixCount, 2);
    ASSERT_EQ(m.helices.size(), 2u);
    const HelixRecord& h = m.helices[0];
    EXPECT_EQ(h.serial, 1);
    EXPECT_EQ(h.first, 87);
    EXPECT_EQ(h.last, 90);
    EXPECT_EQ(h.helixClass, 1);
    EXPECT_EQ(h.length, 4);
    // The four letters are joined in the order first chain, first insertion code, last chain, last
    // insertion code, so "HAJB" means H 87A to J 90B.
    EXPECT_EQ(
        std::string({h.firstChainId, h.firstInsertionCode, h.lastChainId, h.lastInsertionCode}),
        "HAJB");
    EXPECT_EQ(m.helices[1].firstChainId, 'A');
    EXPECT_EQ(m.helices[1].lastChainId, ' ');
    ASSERT_EQ(m.sheetCount, 2);
    ASSERT_EQ(m.sheets.size(), 2u);
    const SheetRecord& s = m.sheets[0];
    EXPECT_EQ(s.strand, 2);
    EXPECT_EQ(s.sheetId, 0);  // a letter does not convert
    EXPECT_EQ(s.strandCount, 3);
    EXPECT_EQ(s.first, 96);
    EXPECT_EQ(s.last, 98);
    EXPECT_EQ(s.sense, -1);
    EXPECT_EQ(
        std::string({s.firstChainId, s.firstInsertionCode, s.lastChainId, s.lastInsertionCode}),
        "BCDE");
    // A sheet name made of digits does convert, in contrast to the A of the first record.
    EXPECT_EQ(m.sheets[1].sheetId, 12);
    EXPECT_EQ(m.sheets[1].first, 196);
    ASSERT_EQ(m.turnCount, 1);
    EXPECT_EQ(m.turns[0].serial, 1);
    EXPECT_EQ(m.turns[0].first, 23);
    EXPECT_EQ(m.turns[0].last, 26);
}

// Fills slots 1 to 3, which the CONECT tests use as valid ends of bonds.
std::string ThreeAtoms() {
    return AtomLine({.serial = 1, .name = "N"}) + AtomLine({.serial = 2, .name = "CA"}) +
           AtomLine({.serial = 3, .name = "C"});
}

// The first line sets places 0 and 1 to 2 and 3 and counts two bonds. The second starts again at
// place 0, writes 3 over the 2, and raises the count to three. So bondCount can exceed the number
// of different partners.
TEST(PdbReader, LaterConectLineOverwritesByPositionAndKeepsCounting) {
    CMolecule m;
    Read(m, ThreeAtoms() + "CONECT    1    2    3\nCONECT    1    3\n");
    const AtomRecord& a = m.atoms[1];
    EXPECT_EQ(a.bonds[0], 3);
    EXPECT_EQ(a.bonds[1], 3);
    EXPECT_EQ(a.bonds[2], -1);
    EXPECT_EQ(a.bonds[3], -1);
    EXPECT_EQ(a.bondCount, 3);
}

// The four partner fields are columns 12-31, five columns each. The 3 stands in column 32 and is
// not taken as a fifth partner.
TEST(PdbReader, ConectBeyondColumn31IsNotRead) {
    CMolecule m;
    Read(m, ThreeAtoms() + "CONECT    1    2               3\n");
    EXPECT_EQ(m.atoms[1].bondCount, 1);
    EXPECT_EQ(m.atoms[1].bonds[0], 2);
    EXPECT_EQ(m.atoms[1].bonds[1], -1);
}

// A partner is kept only if its slot is filled, and it keeps the place of its field. For atom 1
// the fields 0, 999 and 4 are dropped and 2 goes to place 3, so bondCount is 1 although places 0
// to 2 are free. Looping up to bondCount would miss that bond.
TEST(PdbReader, ConectNamingNoAtomIsDropped) {
    std::string gap = AtomLine({.serial = 5});
    CMolecule m;
    Read(m, ThreeAtoms() + gap +
                "CONECT   99    1\n"  // no such atom
                "CONECT    4    1\n"  // an empty slot
                "CONECT    0    1\n"  // serial 0
                "CONECT    1    0  999    4    2\n"
                "CONECT    2   -1abcde    3\n");
    EXPECT_EQ(m.atoms[4].serial, 0);
    EXPECT_EQ(m.atoms[4].bondCount, 0);
    const AtomRecord& a = m.atoms[1];
    EXPECT_EQ(a.bondCount, 1);
    EXPECT_EQ(a.bonds[0], -1);
    EXPECT_EQ(a.bonds[1], -1);
    EXPECT_EQ(a.bonds[2], -1);
    EXPECT_EQ(a.bonds[3], 2);
    EXPECT_EQ(m.atoms[2].bondCount, 1);
    EXPECT_EQ(m.atoms[2].bonds[2], 3);
}

TEST(PdbReader, MissingFileFailsWithAReason) {
    CMolecule m;
    EXPECT_FALSE(m.ReadPdb("/nonexistent/dir/none.pdb"));
    EXPECT_NE(m.lastError.find("none.pdb"), std::string::npos);
    // After a failure not even slot 0 exists, which tells it apart from a readable file without
    // atoms.
    EXPECT_TRUE(m.atoms.empty());
}

// On Linux a directory can be opened for reading and only the read itself fails, so this takes
// another path than a missing file. It must not leave half-filled lists behind.
TEST(PdbReader, DirectoryFailsAsAReadError) {
    TempFile file("");
    CMolecule m;
    EXPECT_FALSE(m.ReadPdb(file.dir()));
    EXPECT_FALSE(m.lastError.empty());
    EXPECT_TRUE(m.atoms.empty());
    EXPECT_TRUE(m.conectList.empty());
}

// Line ends and stray bytes that must read like the plain file.
struct EncodingCase {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    std::string (*transform)(const std::string&);
};

// The search goes on behind each match in the original text, so what was put in is never searched
// again, and turning "\n" into "\r\n" ends. The text to find must not be empty: start would then
// never move and the loop would not end.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    return out.append(text, start);
}

class LineEnds : public testing::TestWithParam<EncodingCase> {};

// The water atom is the last line, so a reader that drops a final line without a line end fails on
// waterCount. That count and the bond are compared with fixed numbers, since two equally wrong
// reads would agree with each other.
TEST_P(LineEnds, ReadLikeTheUnixFile) {
    const std::string plain = "TITLE     A TITLE\n" + ThreeAtoms() + "CONECT    1    2\n" +
                              AtomLine({.serial = 4, .name = "O", .residue = "HOH"});
    CMolecule expected;
    Read(expected, plain);
    CMolecule m;
    Read(m, GetParam().transform(plain));
    EXPECT_EQ(m.title, expected.title);
    EXPECT_EQ(m.slotCount, expected.slotCount);
    EXPECT_EQ(m.waterCount, 1);
    EXPECT_EQ(m.atoms[1].bonds[0], 2);
    for (int i = 1; i < expected.slotCount; ++i) {
        EXPECT_STREQ(m.atoms[i].element, expected.atoms[i].element);
        EXPECT_FLOAT_EQ(m.atoms[i].position.z, expected.atoms[i].position.z);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEnds,
    testing::Values(
        EncodingCase{"crlf", [](const std::string& s) { return ReplaceAll(s, "\n", "\r\n"); }},
        EncodingCase{"cr", [](const std::string& s) { return ReplaceAll(s, "\n", "\r"); }},
        EncodingCase{"no_final_newline",
                     [](const std::string& s) { return s.substr(0, s.size() - 1); }},
        EncodingCase{"blank_lines",
                     [](const std::string& s) { return ReplaceAll(s, "\n", "\n\n  \n"); }},
        EncodingCase{"tab_after_record",
                     [](const std::string& s) { return ReplaceAll(s, "TITLE ", "TITLE\t"); }},
        EncodingCase{"nul_after_text",
                     [](const std::string& s) {
                         // The length 12 is needed: without it the string would end at the NUL,
                         // and the "\n" that closes the line would be lost.
                         return ReplaceAll(s, "  1.00  0.00\n", std::string("  1.00\0junk\n", 12));
                     }}),
    [](const auto& tp) { return std::string(tp.param.what); });

TEST(PdbReader, NulByteEndsTheLine) {
    std::string line = AtomLine({.serial = 1});
    // Index 40 is column 41, in the y field of columns 39-46. The atom still takes its slot
    // although its line ends there.
    line[40] = '\0';  // inside the y coordinate
    CMolecule m;
    Read(m, line);
    EXPECT_EQ(m.slotCount, 2);
    EXPECT_FLOAT_EQ(m.atoms[1].position.z, 0.0f);
}

// Fields beyond the cut must read as blank and never take bytes from the next line.
TEST(PdbReader, EveryTruncationOfAnAtomLineReads) {
    const std::string full = AtomLine({.serial = 5,
                                       .name = "CA",
                                       .residue = "GLY",
                                       .chain = 'C',
                                       .residueNumber = 9,
                                       .x = 1.0f,
                                       .y = 2.0f,
                                       .z = 3.0f});
    for (size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        CMolecule m;
        // Another line follows, so the cut line is not the file's last.
        Read(m, full.substr(0, length) + "\nREMARK\n");
        if (length < 4) {
            EXPECT_EQ(m.slotCount, 1);
            continue;
        }
        // The 5 stands in column 11. From length 11 on the atom gets slot 5 and there are 6 slots;
        // a shorter line has a blank serial, gets 1, and there are 2. The chain needs column 22
        // and z ends in column 54, which gives the other two limits.
        EXPECT_EQ(m.slotCount, length >= 11 ? 6 : 2);
        const AtomRecord& a = m.atoms[static_cast<size_t>(m.slotCount - 1)];
        EXPECT_EQ(a.chainId, length >= 22 ? 'C' : ' ');
        if (length >= 54) {
            EXPECT_FLOAT_EQ(a.position.z, 3.0f);
        }
    }
}

// The second atom shows that reading picks up again exactly at the start of the line after the
// long one.
TEST(PdbReader, HugeLineIsSkippedPastItsHead) {
    // Longer than the reader's chunk, with atoms on both sides.
    std::string huge = "REMARK " + std::string(3'000'000, 'x') + "\n";
    CMolecule m;
    Read(m, AtomLine({.serial = 1}) + huge + AtomLine({.serial = 2, .name = "C"}));
    EXPECT_EQ(OccupiedSerials(m), (std::vector<int>{1, 2}));
    EXPECT_STREQ(m.atoms[2].element, "C");
}

TEST(PdbReader, HugeAtomLineKeepsItsColumns) {
    std::string line = AtomLine({.serial = 1, .x = 4.5f});
    // The digits go in before the line end, behind the last column the atom fields use, so x must
    // still be 4.5 and the next line must still be found.
    line.insert(line.size() - 1, std::string(2'000'000, '9'));
    CMolecule m;
    Read(m, line + AtomLine({.serial = 2}));
    EXPECT_EQ(m.slotCount, 3);
    EXPECT_FLOAT_EQ(m.atoms[1].position.x, 4.5f);
}

TEST(PdbReader, LinesAcrossChunkBoundariesAreWhole) {
    // About 2.5 chunks of atom lines: every atom must come through intact.
    std::string text;
    constexpr int kAtoms = 40'000;
    for (int i = 1; i <= kAtoms; ++i) {
        // The residue number repeats after 1000 lines and z after 977. These have no common
        // factor, so no two of the 40,000 lines share both values, and a line put together from
        // two others would be noticed.
        text += AtomLine({.serial = i,
                          .name = "N",
                          .residueNumber = i % 1000,
                          .z = static_cast<float>(i % 977)});
    }
    // With "\r\n" each line has 68 bytes, about 2.7 million in all.
    text = ReplaceAll(text, "\n", "\r\n");
    CMolecule m;
    Read(m, text);
    // Must stop the test on a mismatch, because the loop below indexes the slots up to kAtoms.
    ASSERT_EQ(m.slotCount, kAtoms + 1);
    for (int i = 1; i <= kAtoms; ++i) {
        ASSERT_EQ(m.atoms[i].serial, i);
        ASSERT_EQ(m.atoms[i].residueNumber, i % 1000);
        ASSERT_FLOAT_EQ(m.atoms[i].position.z, static_cast<float>(i % 977)) << i;
    }
}

TEST(PdbReader, BinaryJunkReadsWithoutFault) {
    // Random bytes with record names sprinkled in; the reader must simply read what it can,
    // and every index it leaves behind must name an occupied slot.
    std::mt19937 random(12345);
    const char* names[] = {"ATOM  ", "HETATM", "CONECT", "SHEET ", "HELIX ", "TITLE "};
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        if (random() % 4 == 0) {
            text += names[random() % 6];
        }
        text += static_cast<char>(random() % 256);
    }
    CMolecule m;
    Read(m, text);
    ASSERT_EQ(m.atoms.size(), static_cast<size_t>(m.slotCount));
    // Five columns hold at most 99999, which needs 100000 slots, and each further atom raises the
    // highest serial by at most one. The loop writes at most 20000 record names.
    EXPECT_LE(m.slotCount, 100000 + 20000);
    for (const CAlphaRecord& c : m.cAlphas) {
        ASSERT_GT(c.atomSerial, 0);
        // The range is asserted before the serial is used as an index.
        ASSERT_LT(c.atomSerial, m.slotCount);
        EXPECT_NE(m.atoms[c.atomSerial].serial, 0);
    }
    for (int32_t w : m.waters) {
        EXPECT_NE(m.atoms[w].serial, 0);
    }
    for (const AtomRecord& a : m.atoms) {
        for (int32_t b : a.bonds) {
            // -1 is a free place. A bond to slot 0 would be caught too, since that slot's serial
            // is 0.
            if (b != -1) {
                ASSERT_LT(b, m.slotCount);
                EXPECT_NE(m.atoms[b].serial, 0);
            }
        }
    }
}

}  // namespace
