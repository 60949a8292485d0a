// The models of a multi-model file: which atoms belong to which model as PDB text and mmCIF
// tell them, the first as what a read shows, and every model put in place on demand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "tests/molecule/BondSettings.h"
#include "tests/molecule/PdbFixtures.h"

namespace {

using fixtures::AtomLine;
using fixtures::TempFile;

// Three atoms N, CA, C of residue 1 with x shifted by the model's own offset.
std::string Residue(float x, int firstSerial = 1) {
    return AtomLine({.serial = firstSerial, .name = "N", .x = x}) +
           AtomLine({.serial = firstSerial + 1, .name = "CA", .x = x + 1.4f}) +
           AtomLine({.serial = firstSerial + 2, .name = "C", .x = x + 2.8f});
}

struct ModelCase {
    const char* what;
    std::string text;
    size_t models;
    // Per model: its atom count and the x of its first atom as read (before centring).
    std::vector<int> atomCounts;
    std::vector<float> firstX;
};

std::vector<ModelCase> Cases() {
    return {
        {"one model, no MODEL lines", Residue(0.0f) + "END\n", 1, {3}, {0.0f}},
        {"one model within MODEL and ENDMDL",
         "MODEL        1\n" + Residue(5.0f) + "ENDMDL\nEND\n",
         1,
         {3},
         {5.0f}},
        {"three models of the same atoms",
         "MODEL        1\n" + Residue(0.0f) + "ENDMDL\nMODEL        2\n" + Residue(10.0f) +
             "ENDMDL\nMODEL        3\n" + Residue(20.0f) + "ENDMDL\nCONECT    1    2\nEND\n",
         3,
         {3, 3, 3},
         {0.0f, 10.0f, 20.0f}},
        {"MODEL lines without ENDMDL",
         "MODEL        1\n" + Residue(0.0f) + "MODEL        2\n" + Residue(7.0f) + "END\n",
         2,
         {3, 3},
         {0.0f, 7.0f}},
        {"models of different sizes",
         "MODEL        1\n" + Residue(0.0f) + "ENDMDL\nMODEL        2\n" + Residue(3.0f) +
             AtomLine({.serial = 4, .name = "O", .x = 9.0f}) + "ENDMDL\nMODEL        3\n" +
             AtomLine({.serial = 1, .name = "N", .x = 6.0f}) + "ENDMDL\n",
         3,
         {3, 4, 1},
         {0.0f, 3.0f, 6.0f}},
        {"atoms between ENDMDL and the next MODEL belong to no model",
         "MODEL        1\n" + Residue(0.0f) + "ENDMDL\n" +
             AtomLine({.serial = 9, .name = "O", .x = 50.0f}) + "MODEL        2\n" + Residue(1.0f) +
             "ENDMDL\n",
         2,
         {3, 3},
         {0.0f, 1.0f}},
    };
}

int AtomCount(const CMolecule& m) {
    int n = 0;
    for (const AtomRecord& a : m.atoms) {
        n += a.serial != 0 ? 1 : 0;
    }
    return n;
}

TEST(Models, EachModelHoldsItsOwnAtomsEveryWayTheFileIsRead) {
    const PdbReadOptions ways[] = {{}, {.lineByLine = true}, {.threads = 4, .blockBytes = 100}};
    for (const ModelCase& c : Cases()) {
        for (const PdbReadOptions& way : ways) {
            SCOPED_TRACE(std::string(c.what) + (way.lineByLine ? ", line by line" : "") +
                         (way.blockBytes != 0 ? ", tiny stretches" : ""));
            TempFile file(c.text);
            CMolecule m;
            ASSERT_TRUE(m.ReadPdb(file.path(), way)) << m.lastError;
            ASSERT_EQ(m.ModelCount(), c.models);
            // Last to first and back: every model can follow every other.
            std::vector<size_t> order;
            for (size_t k = c.models; k-- > 0;) {
                order.push_back(k);
            }
            order.push_back(c.models - 1);
            for (size_t k : order) {
                SCOPED_TRACE(k);
                ASSERT_TRUE(m.ShowModel(k));
                EXPECT_EQ(m.ShownModel(), k);
                EXPECT_EQ(AtomCount(m), c.atomCounts[k]);
                EXPECT_FLOAT_EQ(m.atoms[1].position.x, c.firstX[k]);
            }
            EXPECT_FALSE(m.ShowModel(c.models));
        }
    }
}

TEST(Models, TheFirstModelReadsAsBeforeWithItsRecordsOnly) {
    // The CONECT line after the last model and the TITLE after the first ENDMDL are not read,
    // as a read of the first model alone never reached them.
    CMolecule m;
    TempFile file("TITLE     FIRST\nHELIX    1   1 ALA A    1  ALA A    1  1\nMODEL        1\n" +
                  Residue(0.0f) + "ENDMDL\nTITLE     LATER\nMODEL        2\n" + Residue(10.0f) +
                  "ENDMDL\nCONECT    1    3\nEND\n");
    ASSERT_TRUE(m.ReadPdb(file.path()));
    EXPECT_EQ(m.title, "FIRST");
    EXPECT_EQ(m.slotCount, 4);
    EXPECT_EQ(m.cAlphaCount, 1);
    EXPECT_EQ(m.helixCount, 1);
    EXPECT_EQ(m.atoms[1].bondCount, 0);
}

using Settings = fixtures::BondSettings;

TEST(Models, AModelOfTheSameAtomsMovesThemAndKeepsTheFirstModelsBonds) {
    // Model 2 stretches the N-CA bond past the bond reach: a model of the same atoms keeps
    // the first model's bonds, so it stays.
    TempFile file("MODEL        1\n" + Residue(0.0f) + "ENDMDL\nMODEL        2\n" +
                  AtomLine({.serial = 1, .name = "N", .x = -3.0f}) +
                  AtomLine({.serial = 2, .name = "CA", .x = 1.4f}) +
                  AtomLine({.serial = 3, .name = "C", .x = 2.8f}) + "ENDMDL\n");
    Settings settings;
    CMolecule m;
    ASSERT_TRUE(m.Load(file.path(), settings.get(), nullptr)) << m.lastError;
    const float centreX = 1.4f;  // the first model's box centre
    EXPECT_FLOAT_EQ(m.atoms[1].position.x, 0.0f - centreX);
    const int bonds = m.atoms[1].bondCount;
    EXPECT_EQ(bonds, 1);
    ASSERT_TRUE(m.ShowModel(1));
    EXPECT_FLOAT_EQ(m.atoms[1].position.x, -3.0f - centreX);  // centred as the first was
    EXPECT_EQ(m.atoms[1].bondCount, bonds);
}

TEST(Models, AModelOfOtherAtomsFindsItsOwnBonds) {
    // Model 2 adds an oxygen next to C: after the load its bonds are found from its atoms.
    // Model 1's water counts as a HETATM again once model 1 is back.
    TempFile file(
        "MODEL        1\n" + Residue(0.0f) +
        AtomLine({.record = "HETATM", .serial = 9, .name = "O", .residue = "HOH", .x = 30.0f}) +
        "ENDMDL\nMODEL        2\n" + Residue(0.0f) +
        AtomLine({.serial = 4, .name = "O", .x = 4.0f}) + "ENDMDL\n");
    Settings settings;
    CMolecule m;
    ASSERT_TRUE(m.Load(file.path(), settings.get(), nullptr)) << m.lastError;
    EXPECT_EQ(m.slotCount, 10);
    EXPECT_EQ(m.hetAtomCount, 1);
    EXPECT_EQ(m.waterCount, 1);
    ASSERT_TRUE(m.ShowModel(1));
    EXPECT_EQ(m.slotCount, 5);
    EXPECT_EQ(m.hetAtomCount, 0);
    EXPECT_EQ(m.waterCount, 0);
    // A bond is kept by the atom of the lower slot.
    EXPECT_EQ(m.atoms[3].bondCount, 1);
    EXPECT_EQ(m.atoms[3].bonds[0], 4);
    EXPECT_EQ(m.cAlphaCount, 1);
    ASSERT_TRUE(m.ShowModel(0));
    EXPECT_EQ(m.slotCount, 10);
    EXPECT_EQ(m.hetAtomCount, 1);
    EXPECT_EQ(m.waterCount, 1);
    EXPECT_EQ(m.atoms[3].bondCount, 0);  // named by CA only again
}

const char* const kCifHead =
    "data_MODELS\nloop_\n"
    "_atom_site.group_PDB\n_atom_site.id\n_atom_site.label_atom_id\n_atom_site.label_comp_id\n"
    "_atom_site.label_asym_id\n_atom_site.label_seq_id\n_atom_site.Cartn_x\n"
    "_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.pdbx_PDB_model_num\n";

std::string CifRow(int id, const char* name, float x, int model) {
    return "ATOM " + std::to_string(id) + " " + name + " ALA A 1 " + std::to_string(x) + " 0 0 " +
           std::to_string(model) + "\n";
}

TEST(Models, MmcifModelsComeInTheOrderTheirNumbersAreFirstMet) {
    // Model 2's rows come first and model 1's rows are split by model 3's: the first met is
    // the one shown, and every row joins its own model wherever it stands.
    const std::string text = std::string(kCifHead) + CifRow(1, "N", 20, 2) +
                             CifRow(2, "CA", 21, 2) + CifRow(1, "N", 10, 1) +
                             CifRow(1, "N", 30, 3) + CifRow(2, "CA", 11, 1) +
                             CifRow(2, "CA", 31, 3) + CifRow(3, "C", 32, 3);
    TempFile file(text, "models.cif");
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(file.path())) << m.lastError;
    ASSERT_EQ(m.ModelCount(), 3u);
    EXPECT_EQ(AtomCount(m), 2);
    EXPECT_FLOAT_EQ(m.atoms[1].position.x, 20.0f);
    ASSERT_TRUE(m.ShowModel(1));
    EXPECT_FLOAT_EQ(m.atoms[1].position.x, 10.0f);
    EXPECT_FLOAT_EQ(m.atoms[2].position.x, 11.0f);
    ASSERT_TRUE(m.ShowModel(2));
    EXPECT_EQ(AtomCount(m), 3);
    EXPECT_FLOAT_EQ(m.atoms[3].position.x, 32.0f);
    ASSERT_TRUE(m.ShowModel(0));
    EXPECT_EQ(AtomCount(m), 2);
    EXPECT_FLOAT_EQ(m.atoms[2].position.x, 21.0f);
}

}  // namespace
