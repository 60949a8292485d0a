// The mmCIF reader on small files written with the wwPDB's columns: what each column means,
// chain names longer than one character, ids past 99,999, links, models and blocks, and input
// that is not right.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "molecule/readers/CifParser.h"
#include "molecule/readers/CifTable.h"
#include "molecule/readers/MoleculeInput.h"
#include "tests/molecule/PdbFixtures.h"
#include "tests/support/Gzip.h"

namespace {

using fixtures::TempFile;

// Writes small mmCIF texts to temporary files, reads them through CMolecule::ReadPdb, or Load
// where distance bonds and helix places matter, and compares the filled fields with values worked
// out by hand from the text. This column list is shared by Entry() and by the short inputs further
// down, so a complete row under it gives 21 values in this order. Good input mostly goes through
// Read(), which prints lastError when a read fails. BadCif feeds broken texts, plain and gzipped,
// and looks for the expected reason in lastError.
const char* const kAtomSiteColumns =
    "loop_\n"
    "_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
    "_atom_site.label_alt_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n"
    "_atom_site.label_entity_id\n_atom_site.label_seq_id\n_atom_site.pdbx_PDB_ins_code\n"
    "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.occupancy\n"
    "_atom_site.B_iso_or_equiv\n_atom_site.pdbx_formal_charge\n_atom_site.auth_seq_id\n"
    "_atom_site.auth_comp_id\n_atom_site.auth_asym_id\n_atom_site.auth_atom_id\n"
    "_atom_site.pdbx_PDB_model_num\n";

// Two chains named AA and AB (label B and C), numbered alike by their authors from 101 (label
// from 1), each a helix of three residues; a water, a calcium ion named CA, a ligand linked to
// chain AB; ids from 100001 with a gap; a second model and a second data block that are not
// read.
std::string Entry() {
    // In the helix, sheet, link and atom tables the label columns and the author columns disagree,
    // so taking the wrong set shows up in the tests: author chain AA is label B, and its residue
    // 101 is label 1. Keep the two sets apart when adding rows.
    std::string t =
        "data_9XYZ\n"
        "#\n"
        "_struct.entry_id 9XYZ\n"
        "_struct.title 'Two chains, one ligand: a test entry'\n"
        "#\n"
        "loop_\n_entity.id\n_entity.type\n_entity.pdbx_description\n"
        "1 polymer 'TEST PROTEIN'\n2 non-polymer 'CALCIUM ION'\n3 water water\n"
        "4 polymer\n;TEST PROTEIN\n;\n"
        "5 polymer\n;SECOND\nPROTEIN\n;\n"
        "#\n"
        "loop_\n_audit_author.name\n_audit_author.pdbx_ordinal\n"
        "'Doe, J.' 1\n\"O'Neil, K.\" 2\n"
        "#\n"
        "loop_\n_struct_conf.conf_type_id\n_struct_conf.id\n_struct_conf.pdbx_PDB_helix_id\n"
        "_struct_conf.beg_label_comp_id\n_struct_conf.beg_label_asym_id\n"
        "_struct_conf.beg_label_seq_id\n_struct_conf.pdbx_beg_PDB_ins_code\n"
        "_struct_conf.end_label_comp_id\n_struct_conf.end_label_asym_id\n"
        "_struct_conf.end_label_seq_id\n_struct_conf.pdbx_end_PDB_ins_code\n"
        "_struct_conf.beg_auth_comp_id\n_struct_conf.beg_auth_asym_id\n"
        "_struct_conf.beg_auth_seq_id\n_struct_conf.end_auth_comp_id\n"
        "_struct_conf.end_auth_asym_id\n_struct_conf.end_auth_seq_id\n"
        "_struct_conf.pdbx_PDB_helix_class\n_struct_conf.details\n"
        "_struct_conf.pdbx_PDB_helix_length\n"
        "HELX_P HELX_P1 AA1 ALA B 1 ? ALA B 3 ? ALA AA 101 ALA AA 103 1 ? 3\n"
        "HELX_P HELX_P2 AA2 ALA C 1 ? ALA C 3 ? ALA AB 101 ALA AB 103 5 ? 3\n"
        "#\n"
        "loop_\n_struct_sheet_range.sheet_id\n_struct_sheet_range.id\n"
        "_struct_sheet_range.beg_label_comp_id\n_struct_sheet_range.beg_label_asym_id\n"
        "_struct_sheet_range.beg_label_seq_id\n_struct_sheet_range.pdbx_beg_PDB_ins_code\n"
        "_struct_sheet_range.end_label_comp_id\n_struct_sheet_range.end_label_asym_id\n"
        "_struct_sheet_range.end_label_seq_id\n_struct_sheet_range.pdbx_end_PDB_ins_code\n"
        "_struct_sheet_range.beg_auth_comp_id\n_struct_sheet_range.beg_auth_asym_id\n"
        "_struct_sheet_range.beg_auth_seq_id\n_struct_sheet_range.end_auth_comp_id\n"
        "_struct_sheet_range.end_auth_asym_id\n_struct_sheet_range.end_auth_seq_id\n"
        "AA1 1 ALA C 2 ? ALA C 3 ? ALA AB 102 ALA AB 103\n"
        "#\n"
        "loop_\n_struct_conn.id\n_struct_conn.conn_type_id\n_struct_conn.pdbx_leaving_atom_flag\n"
        "_struct_conn.pdbx_PDB_id\n_struct_conn.ptnr1_label_asym_id\n"
        "_struct_conn.ptnr1_label_comp_id\n_struct_conn.ptnr1_label_seq_id\n"
        "_struct_conn.ptnr1_label_atom_id\n_struct_conn.pdbx_ptnr1_label_alt_id\n"
        "_struct_conn.pdbx_ptnr1_PDB_ins_code\n_struct_conn.pdbx_ptnr1_standard_comp_id\n"
        "_struct_conn.ptnr1_symmetry\n_struct_conn.ptnr2_label_asym_id\n"
        "_struct_conn.ptnr2_label_comp_id\n_struct_conn.ptnr2_label_seq_id\n"
        "_struct_conn.ptnr2_label_atom_id\n_struct_conn.pdbx_ptnr2_label_alt_id\n"
        "_struct_conn.pdbx_ptnr2_PDB_ins_code\n_struct_conn.ptnr1_auth_asym_id\n"
        "_struct_conn.ptnr1_auth_seq_id\n_struct_conn.ptnr2_auth_asym_id\n"
        "_struct_conn.ptnr2_auth_seq_id\n_struct_conn.ptnr2_symmetry\n"
        "_struct_conn.pdbx_ptnr3_label_atom_id\n_struct_conn.pdbx_ptnr3_label_seq_id\n"
        "_struct_conn.pdbx_ptnr3_label_comp_id\n_struct_conn.pdbx_ptnr3_label_asym_id\n"
        "_struct_conn.pdbx_ptnr3_label_alt_id\n_struct_conn.pdbx_ptnr3_PDB_ins_code\n"
        "_struct_conn.details\n_struct_conn.pdbx_dist_value\n_struct_conn.pdbx_value_order\n"
        "_struct_conn.pdbx_role\n"
        "covale1 covale one ? C ALA 3 C ? ? ? 1_555 E LIG . C1 ? ? AB 103 AB 301 1_555 ? ? ? ? ?"
        " ? ? 1.40 ? ?\n"
        "metalc1 metalc ? ? D CA . CA ? ? ? 1_555 E LIG . C1 ? ? AA 201 AB 301 1_555 ? ? ? ? ? ?"
        " ? 2.40 ? ?\n"
        "covale2 covale ? ? B ALA 1 N ? ? ? 1_555 E LIG . C1 ? ? AA 101 AB 301 2_555 ? ? ? ? ? ?"
        " ? 1.40 ? ?\n"
        "#\n";
    t += kAtomSiteColumns;
    // The ids jump from 100009 to 100020, which leaves slots 100010 to 100019 empty. The
    // non-polymer rows have "." for label_seq_id, so their residue numbers can come from
    // auth_seq_id alone.
    t += "ATOM   100001 N N   . ALA B 1 1 ? 0.000 0.000 0.000 1.00 10.00 ? 101 ALA AA N   1\n"
         "ATOM   100002 C CA  . ALA B 1 1 ? 1.450 0.000 0.000 1.00 10.00 ? 101 ALA AA CA  1\n"
         "ATOM   100003 C CA  . ALA B 1 2 ? 4.000 0.000 0.000 1.00 10.00 ? 102 ALA AA CA  1\n"
         "ATOM   100004 C CA  . ALA B 1 3 ? 7.000 0.000 0.000 1.00 10.00 ? 103 ALA AA CA  1\n"
         // Chain AB starts 1.5 A from the end of AA: no bond between chains.
         "ATOM   100005 N N   . ALA C 1 1 ? 8.500 0.000 0.000 1.00 10.00 ? 101 ALA AB N   1\n"
         "ATOM   100006 C CA  . ALA C 1 1 ? 10.00 0.000 0.000 1.00 10.00 ? 101 ALA AB CA  1\n"
         "ATOM   100007 C CA  . ALA C 1 2 ? 13.00 0.000 0.000 1.00 10.00 ? 102 ALA AB CA  1\n"
         "ATOM   100008 C CA  . ALA C 1 3 ? 16.00 0.000 0.000 1.00 10.00 ? 103 ALA AB CA  1\n"
         "ATOM   100009 C C   . ALA C 1 3 ? 17.00 1.000 0.000 1.00 10.00 ? 103 ALA AB C   1\n"
         "HETATM 100020 CA CA . CA  D 2 . ? 30.00 0.000 0.000 1.00 10.00 ? 201 CA  AA CA  1\n"
         "HETATM 100021 O O   . HOH F 3 . ? 40.00 0.000 0.000 1.00 10.00 ? 401 HOH AA O   1\n"
         "HETATM 100022 C C1  . LIG E 2 . ? 20.00 5.000 0.000 1.00 10.00 ? 301 LIG AB C1  1\n"
         // Model 2 moves everything: not read.
         "ATOM   100023 N N   . ALA B 1 1 ? 99.00 0.000 0.000 1.00 10.00 ? 101 ALA AA N   2\n"
         "#\n"
         "data_SECOND\n";
    // Two atom tables within one block are refused (see "two atom tables" below). Here a new data_
    // line stands between them, and the read has to succeed with the first block's atoms.
    t += kAtomSiteColumns;
    t += "ATOM 1 N N . ALA A 1 1 ? 0 0 0 1 1 ? 1 ALA A N 1\n";
    return t;
}

// Returns void because ASSERT_TRUE needs a void function. A failed read ends this helper but not
// the calling test, whose own checks then run on whatever m holds.
void Read(CMolecule& m, const std::string& text, const std::string& name = "entry.cif") {
    TempFile file(text, name);
    ASSERT_TRUE(m.ReadPdb(file.path())) << m.lastError;
}

TEST(CifReader, EachColumnMeansWhatThePdbFileSays) {
    CMolecule m;
    Read(m, Entry());
    EXPECT_EQ(m.title, "Two chains, one ligand: a test entry");
    // The polymers' names, each once; a text field's line break is a blank.
    EXPECT_EQ(m.compound, "TEST PROTEIN, SECOND PROTEIN");
    // Authors are joined with "; " because the names hold commas themselves. The double quotes
    // around O'Neil let the apostrophe stand inside the value.
    EXPECT_EQ(m.author, "Doe, J.; O'Neil, K.");
    // Slots by id, above five digits; the second model and block are not read.
    EXPECT_EQ(m.slotCount, 100023);
    // An atom's id is its index in atoms, so the highest id read, 100022, gives 100023 slots. Had
    // model 2's atom 100023 been read, there would be 100024.
    EXPECT_EQ(m.atoms[100001].serial, 100001);
    // Serial 0 marks a slot that no atom filled; 100010 lies in the gap between the last chain
    // atom and the calcium ion.
    EXPECT_EQ(m.atoms[100010].serial, 0);
    EXPECT_EQ(m.atoms[100001].position.x, 0.0f);
    // The three HETATM rows: calcium, water and ligand.
    EXPECT_EQ(m.hetAtomCount, 3);
    const AtomRecord& ca = m.atoms[100002];
    // The element field takes the atom name, not type_symbol, which is C in this row.
    EXPECT_STREQ(ca.element, "CA");
    EXPECT_STREQ(ca.residueName, "ALA");
    EXPECT_EQ(ca.residueNumber, 101);  // the author's number, not label_seq_id
    // The ligand's label_seq_id is ".", so 301 can have come from the author's column alone.
    EXPECT_EQ(m.atoms[100022].residueNumber, 301);
    // Long chain names stay apart from each other and from one-letter ones.
    EXPECT_NE(m.atoms[100001].chainId, m.atoms[100005].chainId);
    // Cutting "AA" down to its first letter would give 'A' and mix this chain with a real chain A.
    EXPECT_NE(m.atoms[100001].chainId, 'A');
    // The ion has label chain D but author chain AA; sharing an id with the protein atom shows
    // that chains follow auth_asym_id.
    EXPECT_EQ(m.atoms[100001].chainId, m.atoms[100020].chainId);
    // The calcium ion named CA counts as a C-alpha, as in a PDB file.
    EXPECT_EQ(m.cAlphaCount, 7);
    EXPECT_EQ(m.waterCount, 1);
    ASSERT_EQ(m.waters.size(), 1u);
    // The list of waters holds atom slots, not a running number.
    EXPECT_EQ(m.waters[0], 100021);
    EXPECT_EQ(m.cAlphas[0].chainId, m.atoms[100001].chainId);
    ASSERT_EQ(m.helixCount, 2);
    // After ReadPdb a helix still holds the author's residue numbers. Load turns them into places
    // among the C-alphas, as the next test checks.
    EXPECT_EQ(m.helices[1].first, 101);
    EXPECT_EQ(m.helices[1].helixClass, 5);
    EXPECT_EQ(m.helices[1].length, 3);
    EXPECT_EQ(m.helices[1].firstChainId, m.atoms[100005].chainId);
    ASSERT_EQ(m.sheetCount, 1);
    // The sheet range begins at label residue 2, which the author calls 102.
    EXPECT_EQ(m.sheets[0].first, 102);
    EXPECT_EQ(m.sheets[0].lastChainId, m.atoms[100005].chainId);
    // The covalent link, at both atoms; the metal contact and the link to a symmetry mate are
    // no bonds.
    EXPECT_EQ(m.atoms[100009].bondCount, 1);
    // covale1 names its first partner as atom C of author residue AB 103, which is id 100009, and
    // its second as C1 of AB 301, which is id 100022.
    EXPECT_EQ(m.atoms[100009].bonds[0], 100022);
    // All three links end at this ligand atom, so a count of 1 shows that metalc1 and covale2
    // added nothing here; covale2 is left out because its partners carry different symmetry codes,
    // 1_555 and 2_555.
    EXPECT_EQ(m.atoms[100022].bondCount, 1);
    EXPECT_EQ(m.atoms[100022].bonds[0], 100009);
    EXPECT_EQ(m.atoms[100020].bondCount, 0);
    // This N also has its own CA 1.45 away, yet the count is 0: ReadPdb alone does not bond atoms
    // by distance. That bond appears after Load.
    EXPECT_EQ(m.atoms[100001].bondCount, 0);
}

TEST(CifReader, LoadKeepsChainsApartAndResolvesEachChainsHelix) {
    const TempFile dir("");
    // The settings path points into the temporary file's own directory, so the test does not
    // depend on an Engine.ini kept elsewhere.
    const EngineSettings settings(dir.dir() + "/Engine.ini");
    TempFile file(Entry(), "entry.cif");
    CMolecule m;
    ASSERT_TRUE(m.Load(file.path(), settings, nullptr)) << m.lastError;
    // N-CA in chain AA is bonded; the last AA C-alpha and the first AB N, 1.5 apart, are not.
    EXPECT_EQ(m.atoms[100001].bonds[0], 100002);
    // Goes over the whole bonds array, entries beyond the atom's own bonds included, so the place
    // where a wrong bond would be stored does not matter.
    for (int32_t b : m.atoms[100004].bonds) {
        EXPECT_NE(b, 100005);
    }
    // The chains are numbered alike; each helix lies on its own chain's C-alphas.
    EXPECT_EQ(m.helices[0].first, 0);
    // The C-alphas lie in file order: 0 to 2 are residues 101 to 103 of AA, 3 to 5 the same
    // numbers in AB, and the calcium ion is 6. Matching by residue number without the chain would
    // put both helices on 0 to 2.
    EXPECT_EQ(m.helices[0].last, 2);
    EXPECT_EQ(m.helices[1].first, 3);
    EXPECT_EQ(m.helices[1].last, 5);
}

// 130 chains of one residue each, named C000 to C129 and all numbered 1, each with a helix of
// its own: past the 128th long name, every helix still lies on its own chain.
TEST(CifReader, ChainsPastTheHundredAndTwentyEighthNameKeepTheirOwnHelices) {
    constexpr int kChains = 130;
    std::string t =
        "data_MANY\nloop_\n_struct_conf.conf_type_id\n_struct_conf.pdbx_PDB_helix_id\n"
        "_struct_conf.beg_auth_asym_id\n_struct_conf.beg_auth_seq_id\n"
        "_struct_conf.end_auth_asym_id\n_struct_conf.end_auth_seq_id\n";
    std::string atoms = kAtomSiteColumns;
    for (int k = 0; k < kChains; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "C%03d", k);
        // Listed from the last chain to the first: the order of the table is not the atoms'.
        char helix[64];
        std::snprintf(helix, sizeof helix, "HELX_P %d C%03d 1 C%03d 1\n", kChains - k,
                      kChains - 1 - k, kChains - 1 - k);
        t += helix;
        char atom[160];
        std::snprintf(atom, sizeof atom,
                      "ATOM %d C CA . ALA %s 1 1 ? %d.0 0 0 1 1 ? 1 ALA %s CA 1\n", k + 1, name,
                      k * 5, name);
        atoms += atom;
    }
    const TempFile dir("");
    const EngineSettings settings(dir.dir() + "/Engine.ini");
    TempFile file(t + atoms, "many.cif");
    CMolecule m;
    ASSERT_TRUE(m.Load(file.path(), settings, nullptr)) << m.lastError;
    ASSERT_EQ(m.cAlphaCount, kChains);
    ASSERT_EQ(m.helixCount, kChains);
    for (int k = 0; k < kChains; ++k) {
        const HelixRecord& h = m.helices[static_cast<size_t>(kChains - 1 - k)];
        EXPECT_EQ(h.first, k) << "chain C" << k;
        EXPECT_EQ(h.last, k) << "chain C" << k;
    }
}

TEST(CifReader, CompressedEntryReadsAlike) {
    CMolecule plain, packed;
    Read(plain, Entry());
    Read(packed, fixtures::Gzip(Entry()), "entry.cif.gz");
    EXPECT_EQ(packed.slotCount, plain.slotCount);
    EXPECT_EQ(packed.compound, plain.compound);
    // Comparing raw bytes covers every field of AtomRecord, including ones added later, and also
    // any padding between them.
    EXPECT_EQ(std::memcmp(packed.atoms.data(), plain.atoms.data(),
                          plain.atoms.size() * sizeof(AtomRecord)),
              0);
}

TEST(CifReader, FormatIsToldByTheFirstWord) {
    const struct {
        const char* text;
        MoleculeFormat format;
    } cases[] = {
        {"data_1ABC\n", MoleculeFormat::kCif},
        {"#\\#CIF_2.0\n# a comment\n\n  DATA_x\n", MoleculeFormat::kCif},
        {"HEADER    data_ is not first\n", MoleculeFormat::kPdb},
        {"ATOM      1  N   ALA A   1\n", MoleculeFormat::kPdb},
        {"", MoleculeFormat::kPdb},
        {"# only a comment", MoleculeFormat::kPdb},
        {"data", MoleculeFormat::kPdb},
        // mmCIF items without the heading: neither a CIF file nor PDB text.
        {"loop_\n_atom_site.id\n", MoleculeFormat::kCifWithoutBlock},
        {"# cut\n_entry.id 1ABC\n", MoleculeFormat::kCifWithoutBlock},
        {"HEADER x\n  _atom_site.id 1\n", MoleculeFormat::kCifWithoutBlock},
        {"REMARK   1 _atom_site. loop_\n", MoleculeFormat::kPdb},
        {"_ is no tag\n", MoleculeFormat::kPdb},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectFormat(c.text, std::strlen(c.text)), c.format) << c.text;
    }
}

TEST(CifReader, OneAtomWrittenAsPairsIsRead) {
    CMolecule m;
    // Each tag stands next to its value without loop_, which makes a table of one row. There are
    // no author columns, no type_symbol and no model number, so the read must manage with the
    // label names alone.
    Read(m,
         "data_one\n_atom_site.group_PDB HETATM\n_atom_site.id 7\n_atom_site.label_atom_id O\n"
         "_atom_site.label_comp_id HOH\n_atom_site.label_asym_id A\n"
         "_atom_site.label_seq_id .\n_atom_site.Cartn_x 1.5\n_atom_site.Cartn_y 2\n"
         "_atom_site.Cartn_z -3\n");
    // One slot past id 7.
    EXPECT_EQ(m.slotCount, 8);
    EXPECT_EQ(m.atoms[7].position.x, 1.5f);
    EXPECT_EQ(m.atoms[7].position.z, -3.0f);
    EXPECT_EQ(m.waterCount, 1);
    EXPECT_EQ(m.hetAtomCount, 1);
}

// Input that still reads, with the meaning the PDB reader gives the like.
TEST(CifReader, OddButReadableInput) {
    // Ends right after the column names, so it is a loop with no rows; the tests below append rows
    // to it.
    const std::string head = std::string("data_x\n") + kAtomSiteColumns;
    {
        // A model without atoms reads like a PDB file without atoms.
        CMolecule m;
        Read(m, head);
        // Slot 0 exists even when nothing was read, so an empty molecule has one slot, not none.
        EXPECT_EQ(m.slotCount, 1);
    }
    {
        // Unknown elements take the table's not-found values; ids that go down or repeat follow
        // the serial rule.
        CMolecule m, known;
        // The ids arrive as 5, 3, 6. The first fills slot 5; 3 is not above 5 and so moves on to
        // 6; the last row then takes slot 6 for itself. The highest slot is 6, hence 7 slots.
        Read(m, head +
                    "ATOM 5 Xx QQ . ZZZ A 1 1 ? 1 2 3 1 1 ? 1 ZZZ A QQ 1\n"
                    "ATOM 3 N N . ALA A 1 1 ? 1 2 3 1 1 ? 1 ALA A N 1\n"
                    "ATOM 6 N 'N A' . ALA A 1 1 ? 1 2 3 1 1 ? 1 ALA A 'N A' 1\n");
        EXPECT_EQ(m.slotCount, 7);
        // The name QQ is kept even though the element table has no entry for it.
        EXPECT_STREQ(m.atoms[5].element, "QQ");
        EXPECT_EQ(m.atoms[6].serial, 6);        // 3 is below 5: it became 6, then 6 replaced it
        EXPECT_STREQ(m.atoms[6].element, "N");  // a quoted name with a blank: its first word
        // A nitrogen read on its own supplies the colour of a known element to compare with.
        Read(known, head + "ATOM 1 N N . ALA A 1 1 ? 1 2 3 1 1 ? 1 ALA A N 1\n");
        EXPECT_NE(m.atoms[5].color, known.atoms[1].color);
    }
    {
        // No atom table at all: a CIF file of something else holds no atoms.
        CMolecule m;
        // A missing _atom_site table is no failure, whereas a table that lacks a needed column is
        // one, as the BadCif cases show.
        Read(m, "data_dictionary\n_dictionary.title mmcif_pdbx.dic\n");
        EXPECT_EQ(m.slotCount, 1);
    }
}

// The text is a std::string because several cases are put together from pieces. "what" becomes the
// test's name, and "says" need only be a part of the message.
struct BadCase {
    const char* what;
    std::string text;
    const char* says;
};

class BadCif : public testing::TestWithParam<BadCase> {};

// Each text is read plain and gzipped, and both ways must give the same reason, so unpacking may
// not hide or replace what the parser found.
TEST_P(BadCif, FailsWithTheReason) {
    for (const bool packed : {false, true}) {
        const std::string& text = GetParam().text;
        TempFile file(packed ? fixtures::Gzip(text) : text, packed ? "bad.cif.gz" : "bad.cif");
        CMolecule m;
        EXPECT_FALSE(m.ReadPdb(file.path()));
        EXPECT_EQ(m.lastFailure, CMolecule::Failure::kUnreadable);
        EXPECT_NE(m.lastError.find(GetParam().says), std::string::npos) << m.lastError;
        // Rows read before the fault must not stay behind: "loop cut short" has one complete row
        // ahead of the broken one.
        EXPECT_TRUE(m.atoms.empty());
    }
}

const std::string kHead = std::string("data_x\n") + kAtomSiteColumns;
// One complete row of 21 values, for use after kHead.
const std::string kRow = "ATOM 1 N N . ALA A 1 1 ? 1 2 3 1 1 ? 1 ALA A N 1\n";

// Rows of kAtomSiteColumns with these ids, one a line.
std::string AtomsWithIds(std::initializer_list<const char*> ids) {
    std::string rows;
    for (const char* id : ids) {
        rows += std::string("ATOM ") + id + " N N . ALA A 1 1 ? 1 2 3 1 1 ? 1 ALA A N 1\n";
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCif,
    testing::Values(
        // Named where the row breaks off, and where its loop began.
        BadCase{"loop cut short", kHead + kRow + "ATOM 2 C CA . ALA A 1 1 ? 1 2\n",
                "line 25: the loop of _atom_site.group_PDB (from line 2) ends inside a row (33 "
                "values for 21 columns)"},
        BadCase{"no coordinates",
                "data_x\nloop_\n_atom_site.id\n_atom_site.label_atom_id\n"
                "_atom_site.label_comp_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n1 N ALA 1 2\n",
                "the _atom_site table has no Cartn_z column"},
        BadCase{"no atom names",
                "data_x\nloop_\n_atom_site.id\n_atom_site.label_comp_id\n_atom_site.Cartn_x\n"
                "_atom_site.Cartn_y\n_atom_site.Cartn_z\n1 ALA 1 2 3\n",
                "has no atom name"},
        BadCase{"a tag twice in the atom table",
                "data_x\nloop_\n_atom_site.id\n_atom_site.id\n1 1\n",
                "_atom_site.id is given twice"},
        BadCase{"a title twice", "data_x\n_struct.title a\n_struct.title b\n",
                "_struct.title is given twice"},
        BadCase{"two atom tables", kHead + kRow + kAtomSiteColumns + kRow, "two _atom_site tables"},
        BadCase{"unterminated quote", "data_x\n_struct.title 'no end\n", "line 2"},
        BadCase{"unterminated text field", "data_x\n_struct.title\n;never closed\n",
                "unterminated text field"},
        BadCase{"tag without value", "data_x\n_struct.title\n_struct.entry_id x\n",
                "_struct.title has no value"},
        // Ids the serial rule cannot place: past the highest an atom can have, or taken there.
        BadCase{"an id at the int32 limit", kHead + AtomsWithIds({"2147483647", "5", "6"}),
                "line 24: the atom id 2147483647 is past 2147483646, the highest id an atom can "
                "have"},
        BadCase{"an id past the int32 limit", kHead + AtomsWithIds({"1", "2147483648", "1"}),
                "line 25: the atom id 2147483648 is past 2147483646"},
        BadCase{"an id past 63 bits", kHead + AtomsWithIds({"9223372036854775808", "1"}),
                "the atom id 9223372036854775808 is past 2147483646"},
        BadCase{"an id past 64 bits", kHead + AtomsWithIds({"18446744073709551616"}),
                "the atom id 18446744073709551616 is past 2147483646"},
        BadCase{"a falling id after the highest", kHead + AtomsWithIds({"2147483646", "1"}),
                "line 25: the atom after id 2147483646 takes the next id, 2147483647"},
        BadCase{"a missing id after the highest", kHead + AtomsWithIds({"2147483646", "?"}),
                "the atom after id 2147483646 takes the next id, 2147483647"},
        BadCase{"mmCIF without its data_ line", std::string(kAtomSiteColumns) + kRow,
                "no data_ line before them"},
        BadCase{"ids too far apart",
                kHead + "ATOM 2000000000 N N . ALA A 1 1 ? 1 2 3 1 1 ? 1 ALA A N 1\n",
                "atom ids run up to 2000000000 for only 1 atoms"},
        BadCase{
            "a value past the limit",
            "data_x\n_struct.title\n;" + std::string(kMaxCifValueBytes + (1 << 17), 'x') + "\n;\n",
            "line 3: a value is longer than 16 MiB"}),
    [](const testing::TestParamInfo<BadCase>& p) {
        std::string name = p.param.what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// Only a value has to be held whole: comments and blank lines of any length between them, in a
// loop or around pairs, are passed over.
TEST(CifReader, LongRunsOfCommentsAndBlankLinesRead) {
    const size_t run = kMaxCifValueBytes + (1 << 17);
    const std::string comments = "# " + std::string(run, 'c') + "\n";  // one long line
    std::string blanks;
    for (size_t n = 0; n < run; n += 8) {
        blanks += (n / 8) % 2 == 0 ? "\n\n\n\n\n\n\n\n" : "#\r\n \t#\r\n";
    }
    const std::string text = "data_x\n" + comments + "_struct.title\n" + blanks + "'A title'\n" +
                             comments + kAtomSiteColumns + blanks + kRow + comments +
                             "ATOM 2 N N . ALA A 1 1 ? 4 5 6 1 1 ? 1 ALA A N 1" + blanks;
    for (const bool packed : {false, true}) {
        CMolecule m;
        Read(m, packed ? fixtures::Gzip(text) : text, packed ? "long.cif.gz" : "long.cif");
        EXPECT_EQ(m.title, "A title");
        EXPECT_EQ(m.slotCount, 3);
        EXPECT_EQ(m.atoms[2].position.z, 6.0f);
    }
}

// A category keeps only the columns read from it: a million others, or a loop for each of them,
// cost no more than passing them, and repeating one of them is no fault.
TEST(CifReader, ColumnsThatAreNotReadAreNotKept) {
    // A column given as a pair before its category's loop stays a column of its own: the
    // loop's values go to the loop's columns.
    std::string text =
        "data_x\n_struct_conf.pdbx_PDB_helix_class 5\nloop_\n_struct_conf.conf_type_id\n";
    for (int k = 0; k < 1000; ++k) {
        text += "_struct_conf.x" + std::to_string(k) + "\n";
    }
    text += "_struct_conf.x0\n_struct_conf.beg_auth_seq_id\n_struct_conf.end_auth_seq_id\n";
    for (int row = 0; row < 3; ++row) {
        text += "HELX_P";
        for (int k = 0; k < 1001; ++k) {
            text += " v";
        }
        text += " " + std::to_string(10 * row + 1) + " " + std::to_string(10 * row + 5) + "\n";
    }
    for (int k = 0; k < 1000; ++k) {
        text += "loop_ _struct_conf.y" + std::to_string(k) + " v\n";
    }
    text += "_struct_sheet.number_strands 2\n_struct_sheet.id S\n";
    text +=
        "loop_\n_struct_sheet_range.x\n_struct_sheet_range.sheet_id\n"
        "_struct_sheet_range.beg_auth_seq_id\n_struct_sheet_range.end_auth_seq_id\n"
        "a S 40 44\n";
    CMolecule m;
    Read(m, text + kAtomSiteColumns + kRow);
    ASSERT_EQ(m.helixCount, 3);
    EXPECT_EQ(m.helices[2].first, 21);
    EXPECT_EQ(m.helices[2].last, 25);
    EXPECT_EQ(m.helices[0].helixClass, 5);
    EXPECT_EQ(m.helices[1].helixClass, 0);
    ASSERT_EQ(m.sheetCount, 1);
    EXPECT_EQ(m.sheets[0].strandCount, 2);
    EXPECT_EQ(m.sheets[0].first, 40);
}

// What a kept table may hold is bounded, with a message, rather than taking all memory.
TEST(CifReader, AKeptTableHasABound) {
    const std::string row = "HELX_P 1 2\n";
    std::string text =
        "data_x\nloop_\n_struct_conf.conf_type_id\n_struct_conf.beg_auth_seq_id\n"
        "_struct_conf.end_auth_seq_id\n";
    // Each row keeps 8 characters and three ends of 4 bytes.
    const size_t rows = CCifTable::kMaxKeptBytes / 20 + 1;
    text.reserve(text.size() + rows * row.size());
    for (size_t r = 0; r < rows; ++r) {
        text += row;
    }
    TempFile file(fixtures::Gzip(text), "conf.cif.gz");
    CMolecule m;
    EXPECT_FALSE(m.ReadPdb(file.path()));
    EXPECT_NE(m.lastError.find("the _struct_conf table holds more than 256 MiB in the columns "
                               "read from it"),
              std::string::npos)
        << m.lastError;
}

TEST(CifReader, CutShortCompressedEntryFails) {
    const std::string packed = fixtures::Gzip(Entry());
    // Losing the last third of the packed bytes can also leave a CIF table unfinished, but the
    // message must name the cut, which is the cause.
    TempFile file(packed.substr(0, packed.size() * 2 / 3), "cut.cif.gz");
    CMolecule m;
    EXPECT_FALSE(m.ReadPdb(file.path()));
    EXPECT_NE(m.lastError.find("cut short"), std::string::npos) << m.lastError;
}

}  // namespace
