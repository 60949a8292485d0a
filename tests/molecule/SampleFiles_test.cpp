// The shipped sample structures read with the counts an independent line-by-line count gives.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "molecule/Molecule.h"

namespace {

// Counted the way one would with grep and cut: by the line's leading record name and fixed
// columns, without the reader's word rules.
struct Counts {
    int atomLines = 0;
    int hetAtoms = 0;
    // The serial of the last atom line in file order, overwritten by each one, not the highest
    // serial seen.
    int lastSerial = 0;
    int cAlphas = 0;
    int waters = 0;
    int sheets = 0;
    int helices = 0;
    int turns = 0;
    std::string title;
};

// Columns are numbered from 1 and both ends are included, so 7 to 11 becomes substr(6, 5). A line
// that ends inside the range gives what it has, and one that ends before it gives an empty string.
std::string Columns(const std::string& line, size_t first, size_t last) {
    return line.size() >= first ? line.substr(first - 1, last - first + 1) : std::string();
}

// Blanks go everywhere in the text, not just at its ends: with dropDigits, " CA1" becomes "CA".
std::string Squeeze(const std::string& text, bool dropDigits) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && !(dropDigits && c >= '0' && c <= '9')) {
            out += c;
        }
    }
    return out;
}

Counts CountLines(const std::string& path) {
    Counts c;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const bool atom = line.rfind("ATOM", 0) == 0;
        const bool het = line.rfind("HETATM", 0) == 0;
        if (atom || het) {
            ++c.atomLines;
            c.hetAtoms += het ? 1 : 0;
            // std::stoi skips the leading blanks of a right-aligned number but throws on a blank
            // field, so an atom line without a serial ends the test.
            c.lastSerial = std::stoi(Columns(line, 7, 11));
            // The name is tested first, so an atom counts as an alpha carbon or as water, never as
            // both.
            if (Squeeze(Columns(line, 13, 16), true) == "CA") {
                ++c.cAlphas;
            } else if (Columns(line, 18, 20) == "HOH") {
                ++c.waters;
            }
        }
        c.sheets += line.rfind("SHEET", 0) == 0 ? 1 : 0;
        c.helices += line.rfind("HELIX", 0) == 0 ? 1 : 0;
        c.turns += line.rfind("TURN", 0) == 0 ? 1 : 0;
        if (line.rfind("TITLE", 0) == 0) {
            std::string t = Columns(line, 11, 72);
            // On a title of blanks alone the search gives npos and everything is erased; the next
            // line then gets npos + 1, which is 0, and erases nothing more.
            t.erase(0, t.find_first_not_of(' '));
            t.erase(t.find_last_not_of(' ') + 1);
            c.title += t;
        }
    }
    return c;
}

class SampleFile : public testing::TestWithParam<const char*> {};

TEST_P(SampleFile, CountsMatchTheFile) {
    const std::string path = std::string(TESSALINE_DATA_DIR "/PDB/") + GetParam();
    const Counts expected = CountLines(path);
    // A file that cannot be opened gives counts of zero, which would otherwise go unnoticed until
    // the read.
    ASSERT_GT(expected.atomLines, 1000);
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(path)) << m.lastError;
    // Atoms are stored at the index of their serial, so slot 0 is one more than the atoms need.
    EXPECT_EQ(m.slotCount, expected.lastSerial + 1);
    int occupied = 0;
    for (const AtomRecord& a : m.atoms) {
        occupied += a.serial != 0 ? 1 : 0;
    }
    EXPECT_EQ(occupied, expected.atomLines);  // the samples have no duplicate serials
    EXPECT_EQ(m.hetAtomCount, expected.hetAtoms);
    EXPECT_EQ(m.cAlphaCount, expected.cAlphas);
    EXPECT_EQ(m.waterCount, expected.waters);
    EXPECT_EQ(m.sheetCount, expected.sheets);
    EXPECT_EQ(m.helixCount, expected.helices);
    EXPECT_EQ(m.turnCount, expected.turns);
    EXPECT_EQ(m.title, expected.title);
    EXPECT_TRUE(m.atomList.empty());
    EXPECT_TRUE(m.conectList.empty());
}

// Test names may not contain a dot, so "1hpv.pdb" runs as "1hpv".
INSTANTIATE_TEST_SUITE_P(Samples, SampleFile, testing::Values("1hpv.pdb", "1tii.pdb", "il2.pdb"),
                         [](const auto& tp) {
                             const std::string name = tp.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(SampleFile, ConectBondsOf1hpvAreEntered) {
    // "CONECT 1519 1520 1523" style lines: the ligand's first atom names its partners.
    std::ifstream in(TESSALINE_DATA_DIR "/PDB/1hpv.pdb");
    std::string line;
    int serial = 0;
    int partner = 0;
    while (std::getline(in, line)) {
        // Sixteen characters hold both whole fields, so neither conversion below meets an empty
        // string.
        if (line.rfind("CONECT", 0) == 0 && line.size() >= 16) {
            serial = std::stoi(Columns(line, 7, 11));
            partner = std::stoi(Columns(line, 12, 16));
            break;
        }
    }
    // Stays 0 when no CONECT line was found, and the index below would then say nothing.
    ASSERT_GT(serial, 0);
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(TESSALINE_DATA_DIR "/PDB/1hpv.pdb"));
    EXPECT_GT(m.atoms[static_cast<size_t>(serial)].bondCount, 0);
    EXPECT_EQ(m.atoms[static_cast<size_t>(serial)].bonds[0], partner);
}

}  // namespace
