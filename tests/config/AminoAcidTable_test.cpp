// The residue table: how "AminoAcids.ini" lines fill slots, property words, exact lookup.
#include "config/AminoAcidTable.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kGreen = 0x0000FF00;

TEST(AminoAcidTable, ReadsSlotsInFileOrder) {
    TempDir dir;
    CAminoAcidTable table;
    ASSERT_TRUE(table.Load(dir.Write("AminoAcids.ini", R"({
  CODE ASP
  SYMBOL D
  NAME ASPARTIC_ACID
  PROPERTY Polar Acidic
  COLOR 230 10 10
}
{
  code lys ; lower case is upper-cased
  PROPERTY basic
  COLOR 20 90 255 }
{
  CODE XYZ
  NAME NOTACODEWORD
}
{
  CODE GLY
  COLOR 235 235 235
)")));  // the last entry has no "}"
    EXPECT_EQ(table.entries[0].code, "ASP");
    EXPECT_EQ(table.entries[0].symbol, "D");
    EXPECT_EQ(table.entries[0].name, "ASPARTIC_ACID");
    EXPECT_EQ(table.GetColor("ASP"), 0x00E60A0Au);
    EXPECT_EQ(table.GetProperty("ASP"), kPropertyPolar | kPropertyAcidic);
    EXPECT_EQ(table.GetColor("LYS"), 0x00145AFFu);  // "}" on the COLOR line
    EXPECT_EQ(table.GetProperty("LYS"), kPropertyBasic);
    // A NAME line whose value holds CODE is taken as a CODE line: CODE is tried first.
    EXPECT_EQ(table.entries[2].code, "NOTACODEWORD");
    EXPECT_EQ(table.entries[2].name, "");
    EXPECT_EQ(table.GetColor("XYZ"), kGreen);
    // An unclosed last residue is still found: lookups scan every slot.
    EXPECT_EQ(table.GetColor("GLY"), 0x00EBEBEBu);
    EXPECT_EQ(table.entries[4].code, "");
}

class AminoAcidNotFound : public ::testing::TestWithParam<const char*> {};

TEST_P(AminoAcidNotFound, GivesGreenAndNoProperty) {
    TempDir dir;
    CAminoAcidTable table;
    ASSERT_TRUE(table.Load(dir.Write("AminoAcids.ini", "CODE ALA\nPROPERTY NONPOLAR\n}\n")));
    EXPECT_EQ(table.GetColor(GetParam()), kGreen);
    EXPECT_EQ(table.GetProperty(GetParam()), 0u);
}

// Lookups are exact and case-sensitive; an empty code does not match the unfilled slots.
INSTANTIATE_TEST_SUITE_P(Cases, AminoAcidNotFound,
                         ::testing::Values("ala", "AL", "ALAX", " ALA", "HOH", ""));

struct PropertyCase {
    const char* line;
    uint32_t bits;
};

class AminoAcidProperty : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(AminoAcidProperty, SetsTheBitsOfTheWordsNamed) {
    TempDir dir;
    CAminoAcidTable table;
    const std::string text = std::string("CODE TST\nPROPERTY POLAR\n") + GetParam().line + "\n}\n";
    ASSERT_TRUE(table.Load(dir.Write("AminoAcids.ini", text)));
    EXPECT_EQ(table.GetProperty("TST"), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AminoAcidProperty,
    ::testing::Values(PropertyCase{"PROPERTY polar acidic", 5}, PropertyCase{"PROPERTY basic", 8},
                      PropertyCase{"PROPERTY hydrophobic", 0},  // cleared, nothing set
                      PropertyCase{"PROPERTY", 0},
                      PropertyCase{"PROPERTY NonPolar", 2},  // "nonpolar" is not also polar
                      PropertyCase{"PROPERTY nonpolar polar", 3},
                      PropertyCase{"PROPERTY polar,basic", 9},
                      PropertyCase{"property ACIDIC basic POLAR nonpolar", 15},
                      PropertyCase{"PROPERTY ; acidic", 0}));

TEST(AminoAcidTable, MissingFileLeavesEveryLookupNotFound) {
    TempDir dir;
    CAminoAcidTable table;
    ASSERT_TRUE(table.Load(dir.Write("AminoAcids.ini", "CODE ALA\nCOLOR 1 1 1\n}\n")));
    EXPECT_FALSE(table.Load(dir.File("absent.ini")));
    EXPECT_EQ(table.entries[0].code, "");
    EXPECT_EQ(table.GetColor("ALA"), kGreen);
    EXPECT_FALSE(table.Load(dir.Path().string()));  // a directory is not read
}

// Slots past the twentieth are dropped, and nothing is written outside the array.
TEST(AminoAcidTable, IgnoresEntriesBeyondCapacity) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < CAminoAcidTable::kCapacity + 3; ++i) {
        text += "CODE R" + std::to_string(i) + "\nCOLOR 0 0 " + std::to_string(i) + "\n}\n";
    }
    CAminoAcidTable table;
    ASSERT_TRUE(table.Load(dir.Write("AminoAcids.ini", text)));
    EXPECT_EQ(table.GetColor("R19"), 19u);
    EXPECT_EQ(table.GetColor("R20"), kGreen);
    EXPECT_EQ(table.GetColor("R22"), kGreen);
}

TEST(AminoAcidTable, ToleratesMessyFiles) {
    TempDir dir;
    std::string text =
        "{\r\n\tCODE\tHIS\r\n\tPROPERTY\tPOLAR\tBASIC\r\n\tCOLOR 130 130 210\r\n}\r\n";
    text += std::string("\0\0\0\xfe\xff\r\n", 7);
    text += std::string(50000, '#') + "PROPERTY ACIDIC\r\n";  // key deep in a long line
    text += "CODE CYS\r\n}";
    CAminoAcidTable table;
    ASSERT_TRUE(table.Load(dir.Write("AminoAcids.ini", text)));
    EXPECT_EQ(table.GetColor("HIS"), 0x008282D2u);
    EXPECT_EQ(table.GetProperty("HIS"), kPropertyPolar | kPropertyBasic);
    EXPECT_EQ(table.GetProperty("CYS"), kPropertyAcidic);
}

}  // namespace
