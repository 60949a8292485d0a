// The fast number paths must give exactly what the general scanf-like conversions give.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <random>
#include <string>

#include "config/ScanfConversions.h"
#include "molecule/readers/PdbNumbers.h"

namespace {

// Both results start at 12345.0f and the bits are compared whatever the return values were, so a
// text that neither path converts must leave both outputs alike as well.
void ExpectSameFloat(const std::string& text) {
    float general = 12345.0f;
    float fast = 12345.0f;
    size_t pos = 0;
    const bool generalOk = scan::Float(text, pos, general);
    const bool fastOk = pdbnum::Float(text, fast);
    ASSERT_EQ(fastOk, generalOk) << '"' << text << '"';
    // Bits are compared instead of values: "-0.000" and "0.000" are equal under == but differ in
    // the sign bit.
    ASSERT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(general))
        << '"' << text << "\" fast " << fast << " general " << general;
}

// Both start at 777, so the comparison also covers what a refused text does to the output.
void ExpectSameInt(const std::string& text) {
    int32_t general = 777;
    int32_t fast = 777;
    size_t pos = 0;
    const bool generalOk = scan::Int(text, pos, general);
    const bool fastOk = pdbnum::Int(text, fast);
    ASSERT_EQ(fastOk, generalOk) << '"' << text << '"';
    ASSERT_EQ(fast, general) << '"' << text << '"';
}

TEST(PdbNumbers, FloatCasesMatchTheGeneralConversion) {
    for (const char* text :
         {"",          "   ",      "-",
          "+",         ".",        "-.",
          "1",         "-1",       "+1.5",
          "  -12.345", "0.001",    "-0.000",
          "5.",        ".5",       "-.5",
          "1234567",   "12345678", "1234.5678",
          "0.0000001", "9999.999", "-9999.999",
          "1e5",       "1.5E-3",   "1.5e",
          "1.5e+",     "0x10",     "12.3abc",
          "\t7.25 8",  "1..2",     "100000000000000000000000000000000000000000000000.0"}) {
        ExpectSameFloat(text);
    }
}

TEST(PdbNumbers, EveryCoordinateOfTheUsualFormMatches) {
    // Random eight-column coordinates as PDB files write them, including exact ties.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> value(-9999999, 9999999);
    char text[32];
    for (int i = 0; i < 300000; ++i) {
        const int v = value(random);
        // The sign is written apart from the digits because -5 / 1000 is 0 and would lose it: v =
        // -5 gives "-0.005", v = -1234567 gives "-1234.567".
        std::snprintf(text, sizeof text, "%s%d.%03d", v < 0 ? "-" : "", std::abs(v) / 1000,
                      std::abs(v) % 1000);
        ExpectSameFloat(text);
    }
}

TEST(PdbNumbers, CoordinateColumnsReadLikeFloat) {
    // Eight columns and what follows them, from characters that make the usual form and every
    // near miss of it; where Coordinate takes a text it must give Float's bits.
    std::mt19937 random(99);
    const char alphabet[] = " 0123456789-.+e\t";
    std::string text(12, ' ');
    int taken = 0;
    for (int i = 0; i < 400000; ++i) {
        for (char& c : text) {
            // One character in three comes from the whole alphabet, the others from blanks and
            // digits alone, so many texts come close to a number. The - 1 keeps the string's
            // closing NUL out.
            c = random() % 3 == 0 ? alphabet[random() % (sizeof alphabet - 1)]
                                  : "  0123456789"[random() % 12];
        }
        // Seven times in eight the point goes to column 5, where %8.3f puts it, as in "  12.345".
        text[4] = random() % 8 == 0 ? text[4] : '.';
        const std::string cut = text.substr(0, 8 + random() % 5);
        float fast = 12345.0f;
        float general = 12345.0f;
        if (!pdbnum::Coordinate(cut, fast)) {
            continue;
        }
        ++taken;
        ASSERT_TRUE(pdbnum::Float(cut, general)) << '"' << cut << '"';
        ASSERT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(general))
            << '"' << cut << "\" fast " << fast << " general " << general;
    }
    EXPECT_GT(taken, 1000);  // the usual form did come up
}

TEST(PdbNumbers, CoordinateLeavesUnusualFormsToFloat) {
    float value = 5.0f;
    for (const char* text : {"   12.34", "  12.3456", "  1.2e+3", "    .500", "  +1.500",
                             "\t  1.500", "        ", "1.500", "12.345e7"}) {
        // "  12.3456" must be refused although its first eight columns alone have the usual form,
        // since a fourth decimal follows them.
        EXPECT_FALSE(pdbnum::Coordinate(text, value)) << '"' << text << '"';
    }
    // One variable goes through all the calls, so this holds only if no refused text touched the
    // output.
    EXPECT_EQ(value, 5.0f);
}

// 1234567890 still fits in 32 bits, 99999999999 does not, and -2147483648 is the lowest value that
// does.
TEST(PdbNumbers, IntCasesMatchTheGeneralConversion) {
    for (const char* text :
         {"",           "  ",          "-",           "+",    "0",   "00",  "08",
          "0x1F",       "-0x10",       "1",           "  42", "-17", "+5",  "123456789",
          "1234567890", "99999999999", "-2147483648", "12A",  "7-3", " \t9"}) {
        ExpectSameInt(text);
    }
}

}  // namespace
