// The tables shipped in data/: the lookups the program depends on, and that the files' order
// lets every entry be found except the ones deliberately shadowed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/AminoAcidTable.h"
#include "config/AtomTable.h"

namespace {

// TESSALINE_DATA_DIR is a macro the build has to define as a string. Held as a std::string, it
// takes the file names below by plain +.
const std::string kDataDir = TESSALINE_DATA_DIR;

// Colours are packed as 0x00RRGGBB, so the red of kOxygen, 0xFF, sits in bits 16 to 23 and the top
// byte stays zero.
constexpr uint32_t kCarbon = 0x00909090;
constexpr uint32_t kNitrogen = 0x003050F8;
constexpr uint32_t kOxygen = 0x00FF0D0D;
constexpr uint32_t kHydrogen = 0x00FFFFFF;
constexpr uint32_t kSulfur = 0x00FFFF30;
// What a lookup answers for a name or code that nothing in the table matches, such as "XX" or
// "HOH" below.
constexpr uint32_t kGreen = 0x0000FF00;

class ShippedAtoms : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no lookup runs on a
    // table that failed to load.
    void SetUp() override { ASSERT_TRUE(table.Load(kDataDir + "/Atoms.ini")); }
    CAtomTable table;
};

struct Expect {
    const char* name;  // as the PDB reader passes it: the atom name without digits
    uint32_t color;
    float radius;
    int chargeSign;
};

class ShippedAtomLookup : public ShippedAtoms, public ::testing::WithParamInterface<Expect> {};

TEST_P(ShippedAtomLookup, Answers) {
    const Expect& e = GetParam();
    EXPECT_EQ(table.GetColor(e.name), e.color);
    EXPECT_FLOAT_EQ(table.GetVdwRadius(e.name), e.radius);
    const float charge = table.GetCharge(e.name);
    // Reduces the charge to its sign, so the file may change a magnitude without breaking the
    // test. For a negative charge this is 0 - 1 = -1, for zero 0 - 0 = 0.
    EXPECT_EQ((charge > 0.0f) - (charge < 0.0f), e.chargeSign);
}

// Names without an entry of their own fall back on a shorter symbol: "CB" reads as carbon. "CL"
// starts with the same letter but has to find its own entry, which is why the file's order
// matters. The last two cases pin the answer for no match: green, radius 0, charge 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedAtomLookup,
    ::testing::Values(Expect{"C", kCarbon, 1.70f, 0}, Expect{"CA", kCarbon, 1.70f, 0},
                      Expect{"CB", kCarbon, 1.70f, 0}, Expect{"CD", kCarbon, 1.70f, 0},
                      Expect{"C'", kCarbon, 1.70f, 0},  // C1' of a sugar
                      Expect{"N", kNitrogen, 1.55f, 0}, Expect{"ND", kNitrogen, 1.55f, 0},
                      Expect{"NZ", kNitrogen, 1.55f, 1}, Expect{"NH", kNitrogen, 1.55f, 1},
                      Expect{"NE", kNitrogen, 1.55f, 1}, Expect{"O", kOxygen, 1.52f, 0},
                      Expect{"OG", kOxygen, 1.52f, 0}, Expect{"O'", kOxygen, 1.52f, 0},
                      Expect{"OD", kOxygen, 1.52f, -1}, Expect{"OE", kOxygen, 1.52f, -1},
                      Expect{"OXT", kOxygen, 1.52f, -1}, Expect{"OP", kOxygen, 1.52f, -1},
                      Expect{"H", kHydrogen, 1.20f, 0}, Expect{"HB", kHydrogen, 1.20f, 0},
                      Expect{"HG", kHydrogen, 1.20f, 0}, Expect{"SG", kSulfur, 1.80f, 0},
                      Expect{"SD", kSulfur, 1.80f, 0}, Expect{"P", 0x00FF8000, 1.80f, 0},
                      Expect{"CL", 0x001FF01F, 1.75f, -1}, Expect{"FE", 0x00E06633, 2.00f, 1},
                      Expect{"F", 0x0090E050, 1.47f, 0}, Expect{"NA", 0x00AB5CF2, 2.27f, 1},
                      Expect{"ZN", 0x007D80B0, 1.39f, 1}, Expect{"MG", 0x008AFF00, 1.73f, 1},
                      Expect{"SE", 0x00FFA100, 1.90f, 0}, Expect{"XX", kGreen, 0.0f, 0},
                      Expect{"", kGreen, 0.0f, 0}));

// Every entry is complete, and every one can be reached by its own symbol, except the three
// that protein atom names shadow on purpose (CA, CD and HG read as carbon and hydrogen).
TEST_F(ShippedAtoms, EveryEntryIsCompleteAndReachable) {
    const std::set<std::string> shadowed = {"CA", "CD", "HG"};
    // Without this an empty table would pass, since the loop below would check nothing.
    ASSERT_GT(table.count, 0);
    ASSERT_LT(table.count, CAtomTable::kCapacity);
    for (int i = 0; i < table.count; ++i) {
        const AtomEntry& e = table.entries[i];
        SCOPED_TRACE(e.symbol);
        EXPECT_FALSE(e.symbol.empty());
        EXPECT_FALSE(e.name.empty());
        EXPECT_GT(e.vdwRadius, 1.0f);
        EXPECT_LT(e.vdwRadius, 3.5f);
        EXPECT_NE(e.color, 0u);
        // Catches a colour with anything in its unused top byte.
        EXPECT_LE(e.color, 0x00FFFFFFu);
        int first = 0;
        // Finds the first entry whose symbol is a prefix of this one. It needs no bound, because a
        // symbol is a prefix of itself and the walk stops at i at the latest. For "CL" it would
        // stop early if "C" stood before it.
        while (!e.symbol.starts_with(table.entries[first].symbol)) {
            ++first;
        }
        // Works both ways: an ordinary entry must be the first match for its symbol, and the three
        // listed ones must not be. Moving CA ahead of C in the file fails here too.
        EXPECT_EQ(first == i, shadowed.count(e.symbol) == 0);
    }
}

TEST(ShippedAminoAcids, HoldTheTwentyStandardResidues) {
    CAminoAcidTable table;
    ASSERT_TRUE(table.Load(kDataDir + "/AminoAcids.ini"));
    const std::set<std::string> standard = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU",
                                            "GLY", "HIS", "ILE", "LEU", "LYS", "MET", "PHE",
                                            "PRO", "SER", "THR", "TRP", "TYR", "VAL"};
    std::set<std::string> codes;
    // Runs over the whole of entries with no count, so a slot left blank fails the checks on
    // symbol and name.
    for (const AminoAcidEntry& e : table.entries) {
        SCOPED_TRACE(e.code);
        codes.insert(e.code);
        EXPECT_EQ(e.symbol.size(), 1u);
        EXPECT_FALSE(e.name.empty());
        EXPECT_NE(e.property, 0u);
        // Green is also the answer for an unknown code, so a residue of that colour would look
        // like a failed lookup.
        EXPECT_NE(e.color, kGreen);
    }
    EXPECT_EQ(codes, standard);
    EXPECT_EQ(table.GetProperty("ALA"), kPropertyNonpolar);
    // Properties are bit flags and the comparison is exact, so an extra flag fails as well as a
    // missing one.
    EXPECT_EQ(table.GetProperty("ASP"), kPropertyPolar | kPropertyAcidic);
    EXPECT_EQ(table.GetProperty("LYS"), kPropertyPolar | kPropertyBasic);
    EXPECT_EQ(table.GetProperty("SER"), kPropertyPolar);
    EXPECT_NE(table.GetColor("ASP"), table.GetColor("LYS"));
    EXPECT_EQ(table.GetColor("HOH"), kGreen);
}

}  // namespace
