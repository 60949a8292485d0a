// The element table: how "Atoms.ini" lines fill entries, and the prefix lookup over them.
#include "config/AtomTable.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kGreen = 0x0000FF00;

// Order as the shipped file keeps it: specific names first, C before CA.
const char* const kTable = R"(// test table
{
  SYMBOL OD
  NAME O/H
  color 255 128 0 // lower-case key, comment after the numbers
  VDWRAD 1.52
  CHARGE -0.5
}
{
  SYMBOL C
  NAME CARBON
  COLOR 256 0 0
  VDWRAD 1.7
}
{
  Symbol CA
  NAME CALCIUM
  VDWRAD 2.31
  CHARGE 2
  COLOR 010 0 0 }
{
  SYMBOL O ; the plain element after OD
  COLOR 255 13 13   ; } in a comment does not end the entry
  VDWRAD 1.52
  CHARGE 0
}
{
  SYMBOL N
  COLOR 48 80 248
}
{
  SYMBOL H
  COLOR 255 255 255
  VDWRAD 1.2
)";  // the last entry has no "}": filled, not counted

TEST(AtomTable, ReadsEntriesInFileOrder) {
    TempDir dir;
    CAtomTable table;
    ASSERT_TRUE(table.Load(dir.Write("Atoms.ini", kTable)));
    ASSERT_EQ(table.count, 5);
    EXPECT_EQ(table.entries[0].symbol, "OD");
    EXPECT_EQ(table.entries[0].name, "O");  // "/H" is a comment
    EXPECT_EQ(table.entries[0].color, 0x00FF8000u);
    EXPECT_FLOAT_EQ(table.entries[0].charge, -0.5f);
    EXPECT_EQ(table.entries[1].color, 0x01000000u);  // 256 spills into the next byte
    EXPECT_FLOAT_EQ(table.entries[1].charge, 0.0f);  // no CHARGE line
    EXPECT_EQ(table.entries[2].symbol, "CA");        // key and value upper-cased
    EXPECT_EQ(table.entries[2].color, 0x00080000u);  // 010 is octal
    EXPECT_EQ(table.entries[3].symbol, "O");
    EXPECT_EQ(table.entries[3].color, 0x00FF0D0Du);  // "}" after ";" ignored
    EXPECT_EQ(table.entries[4].symbol, "N");
    EXPECT_EQ(table.entries[5].symbol, "H");  // filled, but beyond count
}

struct Lookup {
    const char* name;
    uint32_t color;
    float radius;
    float charge;
};

class AtomLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(AtomLookup, FirstEntryWhoseSymbolBeginsTheNameAnswers) {
    TempDir dir;
    CAtomTable table;
    ASSERT_TRUE(table.Load(dir.Write("Atoms.ini", kTable)));
    const Lookup& c = GetParam();
    EXPECT_EQ(table.GetColor(c.name), c.color);
    EXPECT_FLOAT_EQ(table.GetVdwRadius(c.name), c.radius);
    EXPECT_FLOAT_EQ(table.GetCharge(c.name), c.charge);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomLookup,
    ::testing::Values(Lookup{"OD", 0x00FF8000, 1.52f, -0.5f},
                      Lookup{"ODX", 0x00FF8000, 1.52f, -0.5f}, Lookup{"C", 0x01000000, 1.7f, 0.0f},
                      Lookup{"CA", 0x01000000, 1.7f, 0.0f},  // C stands before CA
                      Lookup{"CB", 0x01000000, 1.7f, 0.0f}, Lookup{"O", 0x00FF0D0D, 1.52f, 0.0f},
                      Lookup{"OG", 0x00FF0D0D, 1.52f, 0.0f},
                      Lookup{"H", kGreen, 0.0f, 0.0f},   // last entry, never closed
                      Lookup{"c", kGreen, 0.0f, 0.0f},   // lookups are case-sensitive
                      Lookup{"ZN", kGreen, 0.0f, 0.0f},  // no symbol begins it
                      Lookup{"", kGreen, 0.0f, 0.0f}));

TEST(AtomTable, MissingFileLeavesAnEmptyTable) {
    TempDir dir;
    CAtomTable table;
    ASSERT_TRUE(table.Load(dir.Write("Atoms.ini", kTable)));
    EXPECT_FALSE(table.Load(dir.File("absent.ini")));
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.entries[0].symbol, "");
    EXPECT_EQ(table.GetColor("C"), kGreen);
    EXPECT_EQ(table.GetVdwRadius("C"), 0.0f);
    EXPECT_EQ(table.GetCharge("OD"), 0.0f);
}

TEST(AtomTable, EmptyFileLeavesAnEmptyTable) {
    TempDir dir;
    CAtomTable table;
    EXPECT_TRUE(table.Load(dir.Write("Atoms.ini", "")));
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.GetColor("C"), kGreen);
}

TEST(AtomTable, UnreadableFileFails) {
    TempDir dir;
    CAtomTable table;
    EXPECT_FALSE(table.Load(dir.Path().string()));
    EXPECT_EQ(table.count, 0);
}

// Entries past the hundredth are dropped, and nothing is written outside the array.
TEST(AtomTable, IgnoresEntriesBeyondCapacity) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < CAtomTable::kCapacity + 5; ++i) {
        text += "SYMBOL X" + std::to_string(i) + "Y\nCOLOR 0 0 " + std::to_string(i) + "\n}\n";
    }
    CAtomTable table;
    ASSERT_TRUE(table.Load(dir.Write("Atoms.ini", text)));
    EXPECT_EQ(table.count, CAtomTable::kCapacity);
    EXPECT_EQ(table.GetColor("X99Y"), 99u);
    EXPECT_EQ(table.GetColor("X100Y"), kGreen);
    EXPECT_EQ(table.GetColor("Y"), kGreen);
}

// An entry that lost its SYMBOL line has an empty symbol, which begins every name: it must not
// take over every element listed after it.
TEST(AtomTable, EntryWithoutSymbolMatchesNothing) {
    TempDir dir;
    CAtomTable table;
    ASSERT_TRUE(table.Load(dir.Write("Atoms.ini",
                                     "{\n// SYMBOL S\nCOLOR 1 1 1\n}\n"
                                     "{\nSYMBOL C\nCOLOR 2 2 2\n}\n")));
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.GetColor("CA"), 0x00020202u);
    EXPECT_EQ(table.GetColor("S"), kGreen);
}

struct BadLine {
    const char* label;
    const char* line;
};

class AtomBadLine : public ::testing::TestWithParam<BadLine> {};

// Lines a hand-edited file may carry: a value missing or unreadable leaves the field as it was.
TEST_P(AtomBadLine, LeavesTheFieldAsItWas) {
    TempDir dir;
    CAtomTable table;
    const std::string text =
        std::string("SYMBOL N\nCOLOR 1 2 3\nVDWRAD 1.5\nCHARGE 1\n") + GetParam().line + "\n}\n";
    ASSERT_TRUE(table.Load(dir.Write("Atoms.ini", text)));
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(table.entries[0].symbol, "N");
    EXPECT_EQ(table.entries[0].color, 0x00010203u);
    EXPECT_FLOAT_EQ(table.entries[0].vdwRadius, 1.5f);
    EXPECT_FLOAT_EQ(table.entries[0].charge, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomBadLine,
                         ::testing::Values(BadLine{"ColorTwoNumbers", "COLOR 9 9"},
                                           BadLine{"ColorWords", "COLOR red green blue"},
                                           BadLine{"RadiusMissing", "VDWRAD"},
                                           BadLine{"ChargeWord", "CHARGE plus"},
                                           BadLine{"SymbolMissing", "   SYMBOL   "},
                                           BadLine{"UnknownKey", "RADIUS 9"}),
                         [](const auto& param) { return std::string(param.param.label); });

// CRLF ends, tabs, NUL bytes, binary junk and a very long line do not disturb the entries.
TEST(AtomTable, ToleratesMessyFiles) {
    TempDir dir;
    std::string text = "\xef\xbb\xbf// saved by an editor with a byte order mark\r\n";
    text += "{\r\n\tSYMBOL\tNA\r\n\tCOLOR\t171\t92\t242\r\n\tVDWRAD\t2.27\r\n}\r\n";
    text += std::string("\x01\x02\xff junk \0 more\r\n", 17);
    text += std::string(200000, 'z') + " COLOR 1 1 1\r\n";  // a key far into a long line
    text += "}\r\n";
    text += std::string("SYMBOL K\0IGNORED\r\nCHARGE 1\r\n}", 29);  // no line end at the end
    CAtomTable table;
    ASSERT_TRUE(table.Load(dir.Write("Atoms.ini", text)));
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.entries[0].symbol, "NA");
    EXPECT_EQ(table.entries[0].color, 0x00AB5CF2u);
    EXPECT_FLOAT_EQ(table.entries[0].vdwRadius, 2.27f);
    // The long line's first word is 79 z's, its second more z's: no numbers follow it.
    EXPECT_EQ(table.entries[1].color, 0u);
    EXPECT_EQ(table.entries[2].symbol, std::string("K\0IGNORED", 9));
    EXPECT_FLOAT_EQ(table.entries[2].charge, 1.0f);
}

TEST(AtomTable, LongWordsAreCutTo79Characters) {
    TempDir dir;
    CAtomTable table;
    ASSERT_TRUE(table.Load(dir.Write("Atoms.ini", "SYMBOL " + std::string(300, 'Q') + "\n}\n")));
    EXPECT_EQ(table.entries[0].symbol, std::string(79, 'Q'));
}

}  // namespace
