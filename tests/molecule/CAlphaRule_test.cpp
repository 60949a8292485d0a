// Which atoms the readers count as C-alphas: those the file names CA as it writes the name, in
// PDB text and mmCIF alike. The element is still looked up by the name without its digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"

namespace {

using fixtures::Atom;
using fixtures::AtomLine;
using fixtures::TempFile;

struct NamedAtom {
    const char* record;
    const char* name;
    const char* residue;
    int residueNumber;
    bool cAlpha;
};

// A glycine, a haem whose carbons C1A to C4A lose their digits to "CA", a carbon named CAA, and a
// calcium ion named CA, which counts as a C-alpha as it always has.
const NamedAtom kAtoms[] = {
    {"ATOM", "N", "GLY", 1, false},       {"ATOM", "CA", "GLY", 1, true},
    {"ATOM", "C", "GLY", 1, false},       {"HETATM", "C1A", "HEM", 201, false},
    {"HETATM", "C2A", "HEM", 201, false}, {"HETATM", "C3A", "HEM", 201, false},
    {"HETATM", "C4A", "HEM", 201, false}, {"HETATM", "CAA", "HEM", 201, false},
    {"HETATM", "CA", "CA", 301, true},
};

std::string PdbText() {
    std::string text;
    int serial = 1;
    for (const NamedAtom& a : kAtoms) {
        text += AtomLine({.record = a.record,
                          .serial = serial,
                          .name = a.name,
                          .residue = a.residue,
                          .residueNumber = a.residueNumber,
                          .x = 2.0f * static_cast<float>(serial)});
        ++serial;
    }
    return text;
}

std::string CifText() {
    std::string text =
        "data_TEST\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
        "_atom_site.label_atom_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n"
        "_atom_site.label_seq_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
        "_atom_site.auth_seq_id\n_atom_site.auth_atom_id\n";
    int serial = 1;
    for (const NamedAtom& a : kAtoms) {
        const std::string record = a.record;
        text += record + " " + std::to_string(serial) + " C " + a.name + " " + a.residue + " A " +
                (record == "ATOM" ? "1" : ".") + " " + std::to_string(2 * serial) + ".0 0.0 0.0 " +
                std::to_string(a.residueNumber) + " " + a.name + "\n";
        ++serial;
    }
    return text;
}

class CAlphaRule : public testing::TestWithParam<const char*> {};

TEST_P(CAlphaRule, CountsTheAtomsNamedCaAsWritten) {
    const bool cif = std::string(GetParam()) == "mmCIF";
    TempFile file(cif ? CifText() : PdbText(), cif ? "atoms.cif" : "atoms.pdb");
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(file.path())) << m.lastError;
    std::vector<int32_t> expected;
    for (size_t i = 0; i < std::size(kAtoms); ++i) {
        if (kAtoms[i].cAlpha) {
            expected.push_back(static_cast<int32_t>(i + 1));
        }
    }
    std::vector<int32_t> found;
    for (const CAlphaRecord& c : m.cAlphas) {
        found.push_back(c.atomSerial);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(m.cAlphaCount, static_cast<int32_t>(expected.size()));
    // The haem's carbons still take the element of the name without its digits.
    ASSERT_EQ(m.slotCount, static_cast<int32_t>(std::size(kAtoms)) + 1);
    EXPECT_STREQ(m.atoms[4].element, "CA");
    EXPECT_EQ(m.atoms[4].color, m.atomTable.GetColor("CA"));
}

INSTANTIATE_TEST_SUITE_P(Formats, CAlphaRule, testing::Values("PDB", "mmCIF"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param);
                         });

}  // namespace
