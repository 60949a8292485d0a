// B-factors as the readers keep them per atom (PDB columns 61-66, mmCIF B_iso_or_equiv), and
// which files count as predicted models.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "molecule/BFactor.h"
#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"

namespace {

using fixtures::TempFile;

struct PackCase {
    float value;
    uint16_t packed;
};

// Values are stored as hundredths in 16 bits, so 655.34 (65534) is the largest that keeps its own
// number. From 655.35 on everything shares UINT16_MAX, and negative values and NaN become 0.
TEST(BFactorRead, PackKeepsHundredthsAndClampsTheRest) {
    const PackCase cases[] = {
        {-5.0f, 0},
        {0.0f, 0},
        {12.34f, 1234},
        {49.99f, 4999},
        {90.01f, 9001},
        {100.0f, 10000},
        {655.34f, 65534},
        {655.35f, UINT16_MAX},
        {999.99f, UINT16_MAX},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PackBFactor(c.value), c.packed);
    }
    // Unpacking divides the hundredths back out; the result is a float, so it is compared with a
    // tolerance.
    EXPECT_FLOAT_EQ(BFactorValue(9001), 90.01f);
}

// An ATOM line with the B-factor field (columns 61-66) as given.
std::string AtomWithB(int serial, const char* bField) {
    std::string line = fixtures::AtomLine({.serial = serial, .x = float(serial)});
    // Column 61 is index 60. The field given must be exactly six characters wide, or the columns
    // after it would shift.
    line.replace(60, 6, bField);
    return line;
}

TEST(BFactorRead, PdbColumns61To66) {
    // Covers a plain value, a blank field, one above the packed range, a negative one and one that
    // fills all six columns. A blank field reads as 0, just as the negative one does.
    const TempFile file(AtomWithB(1, " 12.34") + AtomWithB(2, "      ") + AtomWithB(3, "999.99") +
                        AtomWithB(4, "-10.00") + AtomWithB(5, "100.00"));
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(file.path())) << m.lastError;
    const uint16_t expected[] = {1234, 0, UINT16_MAX, 0, 10000};
    for (int serial = 1; serial <= 5; ++serial) {
        SCOPED_TRACE(serial);
        // Atoms are looked up by serial number, so slot 1 is the first atom of the file, while the
        // expected values count from 0.
        EXPECT_EQ(m.atoms[static_cast<size_t>(serial)].bFactor, expected[serial - 1]);
    }
    EXPECT_FALSE(m.predictedModel);
}

TEST(BFactorRead, AShortLineHasNone) {
    std::string line = fixtures::AtomLine({.serial = 1});
    // Column 54 is the last of the z coordinate, so the atom keeps its position but has neither
    // occupancy nor B-factor. The line must still be accepted, with 0 for the missing value.
    line.resize(54);
    const TempFile file(line + "\n");
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(file.path())) << m.lastError;
    EXPECT_EQ(m.atoms[1].bFactor, 0);
}

TEST(BFactorRead, MmcifPredictedModelKeepsItsConfidencePerAtom) {
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(TESSALINE_TEST_DATA_DIR "/mmcif/predicted-model.cif")) << m.lastError;
    EXPECT_TRUE(m.predictedModel);
    // Confidence scores are packed like B-factors, in hundredths: 4250 stands for 42.50.
    EXPECT_EQ(m.atoms[1].bFactor, 4250);
    EXPECT_EQ(m.atoms[6].bFactor, 7120);
    EXPECT_EQ(m.atoms[12].bFactor, 9380);
}

TEST(BFactorRead, MmcifWithoutConfidenceScoresIsMeasured) {
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(TESSALINE_TEST_DATA_DIR "/mmcif/1tii.cif")) << m.lastError;
    EXPECT_FALSE(m.predictedModel);
    bool anyB = false;
    for (const AtomRecord& a : m.atoms) anyB = anyB || a.bFactor > 0;
    // Makes sure that the file really has B-factors which were read, so the flag is not false
    // merely for want of values.
    EXPECT_TRUE(anyB);
}

TEST(BFactorRead, APdbFileIsPredictedWhenItsTitleSaysSo) {
    const TempFile file(
        "TITLE     ALPHAFOLD MONOMER V2.0 PREDICTION FOR HEMOGLOBIN SUBUNIT ALPHA (P69905)\n" +
        AtomWithB(1, " 91.50"));
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(file.path())) << m.lastError;
    EXPECT_TRUE(m.predictedModel);
    // A read afterwards starts afresh.
    const TempFile measured(AtomWithB(1, " 20.00"));
    ASSERT_TRUE(m.ReadPdb(measured.path())) << m.lastError;
    EXPECT_FALSE(m.predictedModel);
}

struct TitleCase {
    const char* title;
    bool predicted;
};

TEST(BFactorRead, TitleRule) {
    // The words "prediction for" must appear together, in upper or lower case. "PREDICTED" or
    // "PREDICTION OF" is not enough, and neither is a title that breaks off one letter short of
    // the phrase.
    const TitleCase cases[] = {
        {"ALPHAFOLD MONOMER V2.0 PREDICTION FOR HEMOGLOBIN", true},
        {"Model prediction for a kinase", true},
        {"CRYSTAL STRUCTURE OF A PREDICTED PROTEIN", false},
        {"PREDICTION OF NOTHING", false},
        {"", false},
        {"PREDICTION FO", false},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TitleSaysPrediction(c.title), c.predicted);
    }
}

}  // namespace
