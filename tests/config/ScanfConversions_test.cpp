// The scanf-style conversions: what each reads, where it stops, and what it leaves untouched.
#include "config/ScanfConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Checks scan::Int, scan::Float and scan::Word, which read one value from a string view at a
// position the caller keeps. They share one contract: success stores the value and moves the
// position just past the last character used, while failure leaves both as they were. That lets
// calls be chained along a line, as the tests that read on from an earlier position do. Tables of
// cases cover the syntax, and separate tests cover cut views, long input and the sign of zero.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

struct IntCase {
    // A view and not a C string, so that a case can hold a NUL byte.
    std::string_view text;
    bool ok;
    int32_t value;
    size_t end;  // pos after the call
};

class IntConversion : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntConversion, ReadsLikeScanfI) {
    const IntCase& c = GetParam();
    size_t pos = 0;
    // No case expects this value, so finding it afterwards shows that a failed call did not write.
    int32_t value = -7777;
    EXPECT_EQ(scan::Int(c.text, pos, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : -7777);
    // On failure the position returns to the start, even when blanks were skipped first, as with
    // three spaces.
    EXPECT_EQ(pos, c.ok ? c.end : 0u);
}

// A leading 0 means octal: "08" stops at the 8 with value 0, and "0779" reads 077, which is 63,
// and stops at the 9. "0x" without digits gives 0 but uses both characters. Numbers out of range
// are clamped to the nearest limit, and their digits are still used up. The NUL case is written as
// two literals because "\05" would be a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntConversion,
    ::testing::Values(
        IntCase{"42", true, 42, 2}, IntCase{"  \t-17 x", true, -17, 6}, IntCase{"+5", true, 5, 2},
        IntCase{"010", true, 8, 3}, IntCase{"08", true, 0, 1}, IntCase{"0779", true, 63, 3},
        IntCase{"0x1F", true, 31, 4}, IntCase{"0XfFg", true, 255, 4},
        IntCase{"-0x10", true, -16, 5}, IntCase{"0x", true, 0, 2}, IntCase{"0xg", true, 0, 2},
        IntCase{"0", true, 0, 1}, IntCase{"255,128", true, 255, 3}, IntCase{"12abc", true, 12, 2},
        IntCase{"\v\f\r\n9", true, 9, 5}, IntCase{"2147483647", true, kIntMax, 10},
        IntCase{"2147483648", true, kIntMax, 10}, IntCase{"-2147483648", true, kIntMin, 11},
        IntCase{"-2147483649", true, kIntMin, 11},
        IntCase{"99999999999999999999999999", true, kIntMax, 26},
        IntCase{"0xFFFFFFFFFFFF", true, kIntMax, 14}, IntCase{"", false, 0, 0},
        IntCase{"   ", false, 0, 0}, IntCase{"-", false, 0, 0}, IntCase{"+ 5", false, 0, 0},
        IntCase{"x12", false, 0, 0}, IntCase{".5", false, 0, 0},
        IntCase{"\0"
                "5"sv,
                false, 0, 0}));

// The view may end in the middle of a larger buffer: nothing past its end is read.
TEST(IntConversion, StopsAtTheEndOfTheView) {
    const std::string buffer = "12345";
    size_t pos = 0;
    int32_t value = 0;
    ASSERT_TRUE(scan::Int(std::string_view(buffer).substr(0, 2), pos, value));
    EXPECT_EQ(value, 12);
    EXPECT_EQ(pos, 2u);
    // "0x" cut after the x and "-" cut after the sign.
    pos = 0;
    // The view ends before the 1, so reading past it would give 1 instead of 0.
    ASSERT_TRUE(scan::Int(std::string_view("0x1", 2), pos, value));
    EXPECT_EQ(value, 0);
    pos = 0;
    // A sign alone is no number; reading past the view would find -1 and succeed.
    EXPECT_FALSE(scan::Int(std::string_view("-1", 1), pos, value));
}

TEST(IntConversion, ReadsOnFromPos) {
    const std::string_view text = "BACK_COLOR 300 0 010";
    // The blank right after the ten letters of BACK_COLOR. The conversions skip leading blanks, so
    // the position need not stand on a digit.
    size_t pos = 10;
    int32_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(scan::Int(text, pos, r));
    ASSERT_TRUE(scan::Int(text, pos, g));
    ASSERT_TRUE(scan::Int(text, pos, b));
    EXPECT_EQ(r, 300);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(pos, text.size());
    // With the text used up the call fails, and the position stays at the end.
    EXPECT_FALSE(scan::Int(text, pos, r));
    EXPECT_EQ(pos, text.size());
}

struct FloatCase {
    std::string_view text;
    bool ok;
    float value;
    // Position after a successful call; a failed one must leave it at 0.
    size_t end;
};

class FloatConversion : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatConversion, ReadsLikeScanfF) {
    const FloatCase& c = GetParam();
    size_t pos = 0;
    float value = -7777.0f;
    EXPECT_EQ(scan::Float(c.text, pos, value), c.ok);
    if (c.ok) {
        // Exact comparison is meant: being off by one unit in the last place is a failure.
        EXPECT_EQ(value, c.value);  // exact: the nearest float, as scanf gives
    } else {
        EXPECT_EQ(value, -7777.0f);
    }
    EXPECT_EQ(pos, c.ok ? c.end : 0u);
}

// Values too large for a float are clamped to this limit with their sign, and do not become
// infinity.
constexpr float kFloatMax = std::numeric_limits<float>::max();

// An exponent without digits is given back, so "1e+" reads 1 and stops at position 1. There is no
// octal or hexadecimal here: "010" is 10, and "0x1p3" reads the 0 and stops at the x. A comma ends
// the number, tiny values become 0, and "inf" and "nan" are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatConversion,
    ::testing::Values(FloatCase{"1.9", true, 1.9f, 3}, FloatCase{" 0.8 ", true, 0.8f, 4},
                      FloatCase{"-2.5", true, -2.5f, 4}, FloatCase{"+.5", true, 0.5f, 3},
                      FloatCase{"5.", true, 5.0f, 2}, FloatCase{"800", true, 800.0f, 3},
                      FloatCase{"010", true, 10.0f, 3}, FloatCase{"1e3", true, 1000.0f, 3},
                      FloatCase{"2.5E-1x", true, 0.25f, 6}, FloatCase{"1e+2", true, 100.0f, 4},
                      FloatCase{"1e", true, 1.0f, 1}, FloatCase{"1e+", true, 1.0f, 1},
                      FloatCase{"1.5.3", true, 1.5f, 3}, FloatCase{"1,5", true, 1.0f, 1},
                      FloatCase{"0x1p3", true, 0.0f, 1}, FloatCase{"0.01", true, 0.01f, 4},
                      FloatCase{"1e39", true, kFloatMax, 4},
                      FloatCase{"-1e99999999999999999999", true, -kFloatMax, 23},
                      FloatCase{"1e-60", true, 0.0f, 5},
                      FloatCase{"0.000000000000000000000000000000000000000000000000001", true, 0.0f,
                                53},
                      FloatCase{"", false, 0, 0}, FloatCase{".", false, 0, 0},
                      FloatCase{"-", false, 0, 0}, FloatCase{"-.e5", false, 0, 0},
                      FloatCase{"inf", false, 0, 0}, FloatCase{"nan", false, 0, 0},
                      FloatCase{"e5", false, 0, 0}, FloatCase{"TRUE", false, 0, 0}));

TEST(FloatConversion, StopsAtTheEndOfTheView) {
    size_t pos = 0;
    float value = 0.0f;
    ASSERT_TRUE(scan::Float(std::string_view("1.25e7", 4), pos, value));
    EXPECT_EQ(value, 1.25f);
    EXPECT_EQ(pos, 4u);
    pos = 0;
    ASSERT_TRUE(scan::Float(std::string_view("3e5", 2), pos, value));
    EXPECT_EQ(value, 3.0f);
    // The view holds "3e", so the e is left unread although a digit follows it in the literal.
    EXPECT_EQ(pos, 1u);
}

TEST(FloatConversion, KeepsTheSignOfZero) {
    size_t pos = 0;
    float value = 1.0f;
    ASSERT_TRUE(scan::Float("-0.0", pos, value));
    // -0.0 compares equal to 0.0, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(value));
}

TEST(FloatConversion, ReadsAVeryLongMantissaExactly) {
    const std::string text = "1." + std::string(5000, '0') + "1 7";
    size_t pos = 0;
    float value = 0.0f;
    ASSERT_TRUE(scan::Float(text, pos, value));
    EXPECT_EQ(value, 1.0f);
    // The whole mantissa of over 5000 characters is used up, although its last 1 is too small to
    // change the float. What remains is " 7".
    EXPECT_EQ(pos, text.size() - 2);
}

struct WordCase {
    std::string_view text;
    // Counts the characters of the word itself; skipped blanks do not count, though they do move
    // the position.
    size_t maxLength;
    bool ok;
    std::string_view word;
    size_t end;
};

class WordConversion : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordConversion, ReadsLikeScanfS) {
    const WordCase& c = GetParam();
    size_t pos = 0;
    std::string_view word = "untouched";
    EXPECT_EQ(scan::Word(c.text, pos, word, c.maxLength), c.ok);
    // The view is replaced only on success, so the word given in a failing case is not compared.
    EXPECT_EQ(word, c.ok ? c.word : "untouched"sv);
    EXPECT_EQ(pos, c.ok ? c.end : 0u);
}

// A NUL and bytes above 0x7F are ordinary word characters; only white space or the limit ends a
// word. In " \t TRUE\r" three blanks and four letters give position 7, and the carriage return
// stays unread.
INSTANTIATE_TEST_SUITE_P(Cases, WordConversion,
                         ::testing::Values(WordCase{"SYMBOL C", 79, true, "SYMBOL", 6},
                                           WordCase{" \t TRUE\r", 79, true, "TRUE", 7},
                                           WordCase{"abcdef", 4, true, "abcd", 4},
                                           WordCase{"a\0b c"sv, 79, true, "a\0b"sv, 3},
                                           WordCase{"\xff\x80 x", 79, true, "\xff\x80", 2},
                                           WordCase{"", 79, false, "", 0},
                                           WordCase{" \t\r\n\v\f", 79, false, "", 0}));

// A word longer than the limit leaves its rest for the next conversion.
TEST(WordConversion, LongWordIsReadInPieces) {
    const std::string text = std::string(100, 'A') + " 5";
    size_t pos = 0;
    std::string_view word;
    // Without a length argument the limit is kMaxWordLength.
    ASSERT_TRUE(scan::Word(text, pos, word));
    EXPECT_EQ(word.size(), scan::kMaxWordLength);
    ASSERT_TRUE(scan::Word(text, pos, word));
    // The second call goes on in the middle of the run of A's: no blank is needed between two
    // pieces.
    EXPECT_EQ(word, std::string(100 - scan::kMaxWordLength, 'A'));
    int32_t value = 0;
    ASSERT_TRUE(scan::Int(text, pos, value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(scan::Word(text, pos, word));
}

}  // namespace
