// The sample entries read from their mmCIF twins (tests/data/mmcif, written by gemmi's converter
// with the wwPDB's columns put back) give the molecule their PDB files give: the same atoms in
// the same order with the same table values, the same secondary structure, the same bonds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"
#include "tests/support/Gzip.h"

namespace {

std::string PdbPath(const std::string& name) {
    return TESSALINE_DATA_DIR "/PDB/" + name + ".pdb";
}
std::string CifPath(const std::string& name) {
    return TESSALINE_TEST_DATA_DIR "/mmcif/" + name + ".cif";
}

std::vector<const AtomRecord*> Occupied(const CMolecule& m) {
    std::vector<const AtomRecord*> out;
    for (const AtomRecord& a : m.atoms) {
        if (a.serial != 0) {
            out.push_back(&a);
        }
    }
    return out;
}

// Bonds as pairs of places among the occupied atoms: the twins number their atoms apart (the
// PDB file's TER records take serials), so serials cannot be compared.
std::set<std::pair<size_t, size_t>> BondedPlaces(const CMolecule& m) {
    std::vector<size_t> placeOf(m.atoms.size(), 0);
    size_t place = 0;
    for (const AtomRecord& a : m.atoms) {
        if (a.serial != 0) {
            placeOf[static_cast<size_t>(a.serial)] = place++;
        }
    }
    std::set<std::pair<size_t, size_t>> pairs;
    for (const AtomRecord& a : m.atoms) {
        for (int32_t b : a.bonds) {
            if (a.serial != 0 && b > 0) {
                const size_t x = placeOf[static_cast<size_t>(a.serial)];
                const size_t y = placeOf[static_cast<size_t>(b)];
                pairs.insert({std::min(x, y), std::max(x, y)});
            }
        }
    }
    return pairs;
}

std::string Upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

void ExpectSameReadMolecule(const CMolecule& pdb, const CMolecule& cif) {
    EXPECT_EQ(cif.title, pdb.title);
    // COMPND carries more than the molecule's names ("MOL_ID: 1;MOLECULE: ..."); each name the
    // mmCIF file gives stands in it.
    if (!pdb.compound.empty()) {
        ASSERT_FALSE(cif.compound.empty());
        EXPECT_NE(pdb.compound.find(cif.compound.substr(0, cif.compound.find(','))),
                  std::string::npos)
            << cif.compound;
    }
    // "VAN DEN AKKER, F.; HOL, W.G.J." names whom "F.VAN DEN AKKER,W.G.J.HOL" does.
    for (size_t from = 0; from < cif.author.size();) {
        const size_t end = std::min(cif.author.find("; ", from), cif.author.size());
        const std::string surname = cif.author.substr(from, cif.author.find(',', from) - from);
        EXPECT_NE(Upper(pdb.author).find(Upper(surname)), std::string::npos) << surname;
        from = end + 2;
    }
    EXPECT_EQ(cif.author.empty(), pdb.author.empty());
    EXPECT_EQ(cif.hetAtomCount, pdb.hetAtomCount);
    EXPECT_EQ(cif.cAlphaCount, pdb.cAlphaCount);
    EXPECT_EQ(cif.waterCount, pdb.waterCount);
    EXPECT_EQ(cif.turnCount, pdb.turnCount);
    EXPECT_EQ(cif.sheets, pdb.sheets);
    EXPECT_EQ(cif.helices, pdb.helices);
    const auto a = Occupied(pdb);
    const auto b = Occupied(cif);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("atom " + std::to_string(i));
        ASSERT_STREQ(b[i]->element, a[i]->element);
        ASSERT_STREQ(b[i]->residueName, a[i]->residueName);
        ASSERT_EQ(b[i]->chainId, a[i]->chainId);
        ASSERT_EQ(b[i]->residueNumber, a[i]->residueNumber);
        ASSERT_EQ(b[i]->position.x, a[i]->position.x);
        ASSERT_EQ(b[i]->position.y, a[i]->position.y);
        ASSERT_EQ(b[i]->position.z, a[i]->position.z);
        ASSERT_EQ(b[i]->color, a[i]->color);
        ASSERT_EQ(b[i]->vdwRadius, a[i]->vdwRadius);
        ASSERT_EQ(b[i]->charge, a[i]->charge);
    }
    ASSERT_EQ(cif.cAlphas.size(), pdb.cAlphas.size());
    for (size_t i = 0; i < cif.cAlphas.size(); ++i) {
        CAlphaRecord x = cif.cAlphas[i];
        x.atomSerial = pdb.cAlphas[i].atomSerial;  // numbered apart, as above
        EXPECT_EQ(x, pdb.cAlphas[i]) << i;
    }
}

class Twin : public testing::TestWithParam<const char*> {};

TEST_P(Twin, ReadsLikeThePdbFile) {
    CMolecule pdb, cif;
    ASSERT_TRUE(pdb.ReadPdb(PdbPath(GetParam()))) << pdb.lastError;
    ASSERT_TRUE(cif.ReadPdb(CifPath(GetParam()))) << cif.lastError;
    ExpectSameReadMolecule(pdb, cif);
    // The highest id gives the slots, as the highest serial does.
    EXPECT_EQ(cif.slotCount, Occupied(cif).back()->serial + 1);
}

TEST_P(Twin, CompressedReadsLikeItsPlainText) {
    CMolecule plain, packed;
    ASSERT_TRUE(plain.ReadPdb(CifPath(GetParam()))) << plain.lastError;
    fixtures::TempFile file(fixtures::Gzip(TempDir::Read(CifPath(GetParam()))), "entry.cif.gz");
    ASSERT_TRUE(packed.ReadPdb(file.path())) << packed.lastError;
    EXPECT_EQ(packed.slotCount, plain.slotCount);
    ExpectSameReadMolecule(plain, packed);
}

TEST_P(Twin, LoadsTheSameBondsAndRibbonEnds) {
    const fixtures::TempFile dir("");
    const EngineSettings settings(dir.dir() + "/Engine.ini");
    CMolecule pdb, cif;
    ASSERT_TRUE(pdb.Load(PdbPath(GetParam()), settings, nullptr)) << pdb.lastError;
    ASSERT_TRUE(cif.Load(CifPath(GetParam()), settings, nullptr)) << cif.lastError;
    const auto pairs = BondedPlaces(pdb);
    EXPECT_GT(pairs.size(), 1000u);
    EXPECT_EQ(BondedPlaces(cif), pairs);
    std::vector<bool> unbondedPdb, unbondedCif;
    for (const AtomRecord* a : Occupied(pdb)) {
        unbondedPdb.push_back(a->bondCount == -1);
    }
    for (const AtomRecord* a : Occupied(cif)) {
        unbondedCif.push_back(a->bondCount == -1);
    }
    EXPECT_EQ(unbondedCif, unbondedPdb);
    EXPECT_EQ(cif.sheets, pdb.sheets);  // resolved to C-alpha places now
    EXPECT_EQ(cif.helices, pdb.helices);
}

INSTANTIATE_TEST_SUITE_P(Samples, Twin, testing::Values("1tii", "1hpv", "il2"));

}  // namespace
