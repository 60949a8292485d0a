// The operator-expression grammar of _pdbx_struct_assembly_gen: every form the archive writes,
// the order and product of the transforms, and the expressions and operators it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "molecule/AssemblyExpression.h"

namespace {

using Factors = std::vector<std::vector<std::string>>;

// One accepted spelling and what it must parse into. The name becomes the test's suffix, so it may
// hold only characters gtest allows there.
struct GrammarCase {
    const char* name;
    const char* expression;
    // One inner list per factor, in the order written, with ids kept as text: "(1-2)(6-8)" gives
    // {1,2} and {6,7,8}, while a plain list such as "1,3,5" is a single factor.
    Factors factors;
};

class OperatorGrammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(OperatorGrammar, ReadsIntoFactors) {
    Factors factors;
    std::string error;
    // The parse has to succeed before the factors are worth comparing, hence ASSERT here; the
    // parser's own message is printed if it refuses.
    ASSERT_TRUE(ParseOperatorExpression(GetParam().expression, factors, error)) << error;
    EXPECT_EQ(factors, GetParam().factors);
}

// Ranges are inclusive at both ends, so "7-7" is one operator and "(2,3-5)" mixes a single id with
// a range to give 2, 3, 4, 5. Ids need not be numbers unless they bound a range. Blanks around ids
// and a line break between factors leave no trace in the result.
INSTANTIATE_TEST_SUITE_P(
    Forms, OperatorGrammar,
    testing::Values(GrammarCase{"Single", "1", {{"1"}}},
                    GrammarCase{"List", "1,3,5", {{"1", "3", "5"}}},
                    GrammarCase{"BareRange", "1-5", {{"1", "2", "3", "4", "5"}}},
                    GrammarCase{"Parenthesised", "(1-3)", {{"1", "2", "3"}}},
                    GrammarCase{"ListWithRange", "(2,3-5)", {{"2", "3", "4", "5"}}},
                    GrammarCase{"Product", "(1-2)(6-8)", {{"1", "2"}, {"6", "7", "8"}}},
                    GrammarCase{"ProductOfThree", "(1)(2,3)(X0)", {{"1"}, {"2", "3"}, {"X0"}}},
                    GrammarCase{"BareTimesParenthesised", "P(1-2)", {{"P"}, {"1", "2"}}},
                    GrammarCase{"NonNumericIds", "P,Q,X0", {{"P", "Q", "X0"}}},
                    GrammarCase{"OneOperatorRange", "7-7", {{"7"}}},
                    GrammarCase{"BrokenOverLines", "(1-2)\n(3)", {{"1", "2"}, {"3"}}},
                    GrammarCase{"Blanks", " ( 1 , 2 ) ", {{"1", "2"}}}),
    [](const testing::TestParamInfo<GrammarCase>& p) { return std::string(p.param.name); });

struct MalformedCase {
    const char* name;
    const char* expression;
    // Kept to a fragment so that the rest of the message can be reworded without breaking the
    // case.
    const char* says;  // a part of the error text
};

class MalformedExpression : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedExpression, IsRefusedWithWhy) {
    Factors factors;
    std::string error;
    EXPECT_FALSE(ParseOperatorExpression(GetParam().expression, factors, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    // A refusal must leave nothing half-read behind, even in "(1,2,)", where two good ids come
    // before the fault.
    EXPECT_TRUE(factors.empty());
}

// The limit of 100000 holds for the whole product as well as for one range: in "(1-1000)(1-1000)"
// both factors are small, but together they make 1000000 combinations. The 23-digit bound is
// beyond a 64-bit integer, so it is refused as a number and not as a range that is too long.
INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedExpression,
    testing::Values(MalformedCase{"Empty", "", "empty"}, MalformedCase{"OnlyBlanks", "  ", "empty"},
                    MalformedCase{"Unclosed", "(1-5", "unclosed"},
                    MalformedCase{"Nested", "((1))", "unclosed"},
                    MalformedCase{"StrayClose", "1)", "without its"},
                    MalformedCase{"EmptyParentheses", "()", "empty list"},
                    MalformedCase{"EmptyItem", "1,,3", "empty place"},
                    MalformedCase{"TrailingComma", "(1,2,)", "empty place"},
                    MalformedCase{"RangeOfNames", "A-C", "not between two whole numbers"},
                    MalformedCase{"OpenRange", "1-", "not between two whole numbers"},
                    MalformedCase{"Backwards", "(5-1)", "runs backwards"},
                    MalformedCase{"HugeRange", "1-999999999999", "more than 100000"},
                    MalformedCase{"HugeProduct", "(1-1000)(1-1000)", "more than 100000"},
                    MalformedCase{"NumberTooLong", "1-99999999999999999999999", "whole numbers"}),
    [](const testing::TestParamInfo<MalformedCase>& p) { return std::string(p.param.name); });

// Sets only the fourth column, which holds the shift. The remaining entries rely on a
// default-constructed transform being the identity, which the products expected below depend on.
AssemblyTransform Translation(double x, double y, double z) {
    AssemblyTransform t;
    t.m[0][3] = x;
    t.m[1][3] = y;
    t.m[2][3] = z;
    return t;
}

// A quarter turn about z: (x, y) goes to (-y, x).
AssemblyTransform QuarterTurn() {
    AssemblyTransform t;
    t.m[0][0] = 0;
    t.m[0][1] = -1;
    t.m[1][0] = 1;
    t.m[1][1] = 0;
    return t;
}

// Collects one row's shift from each transform, row 0 for x and row 1 for y, so that a whole
// expansion can be compared in order with a short list of numbers.
std::vector<double> Moves(const std::vector<AssemblyTransform>& transforms, int row) {
    std::vector<double> out;
    for (const AssemblyTransform& t : transforms) {
        out.push_back(t.m[row][3]);
    }
    return out;
}

// A factor further right acts on the coordinates earlier, as in a matrix product R·T. A turn and a
// shift do not commute, so swapping the two would show up in the fourth column.
TEST(OperatorExpansion, ProductAppliesTheRightHandOneFirst) {
    AssemblyOperators ops;
    ops.transforms["R"] = QuarterTurn();
    ops.transforms["T"] = Translation(10, 0, 0);
    std::vector<AssemblyTransform> out;
    std::string error;
    // Moved along x first, then turned: the origin ends on the y axis.
    ASSERT_TRUE(ExpandOperatorExpression("(R)(T)", ops, out, error)) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0].m[0][3], 0.0);
    // The shift (10, 0, 0) goes through the turn: y = 1 * 10 + 0 * 0 = 10, and x = 0 * 10 - 1 * 0
    // = 0.
    EXPECT_DOUBLE_EQ(out[0].m[1][3], 10.0);
    // The turn itself must survive in the product, not just its effect on the shift.
    EXPECT_EQ(out[0].m[0][1], -1.0);
    // Turned first, then moved.
    ASSERT_TRUE(ExpandOperatorExpression("(T)(R)", ops, out, error)) << error;
    // The same vector is passed again, so this also shows that the earlier result is replaced: had
    // the new one been appended, out[0] would still hold x = 0.
    EXPECT_DOUBLE_EQ(out[0].m[0][3], 10.0);
    EXPECT_DOUBLE_EQ(out[0].m[1][3], 0.0);
}

// The two factors shift along different axes, so x tells which operator came from the left factor
// and y which came from the right.
TEST(OperatorExpansion, EveryPairInOrderLeftmostSlowest) {
    AssemblyOperators ops;
    ops.transforms["1"] = Translation(1, 0, 0);
    ops.transforms["2"] = Translation(2, 0, 0);
    ops.transforms["3"] = Translation(0, 10, 0);
    ops.transforms["4"] = Translation(0, 20, 0);
    std::vector<AssemblyTransform> out;
    std::string error;
    ASSERT_TRUE(ExpandOperatorExpression("(1,2)(3-4)", ops, out, error)) << error;
    // The combinations come as 1·3, 1·4, 2·3, 2·4: the right factor runs through all its ids
    // before the left one moves on.
    EXPECT_EQ(Moves(out, 0), (std::vector<double>{1, 1, 2, 2}));
    EXPECT_EQ(Moves(out, 1), (std::vector<double>{10, 20, 10, 20}));
    // A list keeps its written order and is not sorted by id, so operator 4 comes before operator
    // 1.
    ASSERT_TRUE(ExpandOperatorExpression("4,1", ops, out, error)) << error;
    EXPECT_EQ(Moves(out, 0), (std::vector<double>{0, 1}));
    EXPECT_EQ(Moves(out, 1), (std::vector<double>{20, 0}));
}

struct BadOperatorCase {
    const char* name;
    const char* expression;
    const char* says;
};

class BadOperator : public testing::TestWithParam<BadOperatorCase> {};

TEST_P(BadOperator, IsRefusedNamingIt) {
    AssemblyOperators ops;
    ops.transforms["1"] = Translation(1, 0, 0);
    // Finite on its own, but applied twice the shift is 2e308, above the largest double of about
    // 1.8e308, and becomes infinite.
    ops.transforms["2"] = Translation(1e308, 0, 0);
    ops.transforms["NAN"] = Translation(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    // Maps an id to the reason its operator is unusable; the refusal is expected to quote that
    // reason after the id.
    ops.broken["B"] = "its matrix[1][1] '?' is not a number";
    std::vector<AssemblyTransform> out;
    std::string error;
    EXPECT_FALSE(ExpandOperatorExpression(GetParam().expression, ops, out, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    // Nothing may be handed out on failure, even for "(1-3)", where operators 1 and 2 exist and
    // only 3 is missing.
    EXPECT_TRUE(out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadOperator,
    testing::Values(BadOperatorCase{"Missing", "(1-3)", "no operator '3'"},
                    BadOperatorCase{"MissingName", "P", "no operator 'P'"},
                    BadOperatorCase{"Broken", "(1)(B)", "operator 'B' cannot be used: its matrix"},
                    BadOperatorCase{"NotFinite", "NAN", "operator 'NAN' has a matrix that is not "},
                    // Each finite, their product not.
                    BadOperatorCase{"ProductOverflows", "(2)(2)", "gives a matrix that is not"},
                    BadOperatorCase{"Malformed", "(1", "unclosed"}),
    [](const testing::TestParamInfo<BadOperatorCase>& p) { return std::string(p.param.name); });

TEST(AssemblySummary, SaysSizeWordsAndCopies) {
    Assembly capsid{"1", "60-meric", 60, {}, {}};
    // Only the number of transforms matters here, so default ones will do. Copies are counted per
    // transform and not per chain: this part has two chains and adds 40, the next adds 20, which
    // makes 60.
    capsid.parts.push_back({{"A", "B"}, std::vector<AssemblyTransform>(40)});
    capsid.parts.push_back({{"C"}, std::vector<AssemblyTransform>(20)});
    // With no description and no size the summary gives the count alone, and one copy takes the
    // singular.
    Assembly one{"2", "", 0, {{{"A"}, std::vector<AssemblyTransform>(1)}}, {}};
    // An assembly with an error shows the reason in place of a copy count, and does not keep the
    // others out of the summary.
    Assembly bad{"3", "pentameric", 5, {}, "the operator list has no operator '9'"};
    EXPECT_EQ(capsid.Copies(), 60u);
    EXPECT_EQ(AssembliesSummary({capsid, one, bad}),
              "1 (60-meric, 60 copies); 2 (1 copy); "
              "3 (pentameric, cannot be built: the operator list has no operator '9')");
}

}  // namespace
