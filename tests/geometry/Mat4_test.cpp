// Matrix operations against hand-worked numbers: product order, rotation signs, the affine
// inverse and its thresholds, the projection and the view matrix.
#include "geometry/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>

namespace {

// Checks the matrix functions in two ways: entry by entry against literal matrices, and by sending
// points through Vec3TransformPoint to see where they land. Points are row vectors, so a
// translation sits in the fourth row and the second argument of Mat4Multiply acts on a point
// first. The inverse tests build their input with that same product, so they depend on its order
// too. Rotation, inverse-threshold and look-at checks are table-driven: a struct holds one case, a
// TEST_P body runs it, and the case name becomes the test name.
constexpr float kPi = std::numbers::pi_v<float>;

// EXPECT_NEAR does not stop the test, so one run lists all the differing entries. At counts from 0
// while the fields count from 1, hence the + 1 in the message: At(3, 0) is reported as _41.
void ExpectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-6f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.At(r, c), expected.At(r, c), tolerance)
                << "element _" << r + 1 << c + 1;
        }
    }
}

// A tolerance of 0 accepts only a difference of exactly 0. 0 and -0 still match, and a NaN entry
// fails because its difference compares false.
void ExpectEqual(const Mat4& actual, const Mat4& expected) {
    ExpectNear(actual, expected, 0.0f);
}

// Callers may pass one side as a bare brace list; the other argument, which has a type, then
// selects this overload over the matrix one.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// clang-format off
const Mat4 kCounting{ 1,  2,  3,  4,
                      5,  6,  7,  8,
                      9, 10, 11, 12,
                     13, 14, 15, 16};
// clang-format on

TEST(Mat4Test, ZeroAndIdentity) {
    const Mat4 zero = Mat4Zero();
    const Mat4 identity = Mat4Identity();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(zero.At(r, c), 0.0f);
            EXPECT_EQ(identity.At(r, c), r == c ? 1.0f : 0.0f);
        }
    }
}

TEST(Mat4Test, TranslationAndScalingPlaceTheirValues) {
    const Mat4 t = Mat4Translation({1, 2, 3});
    EXPECT_EQ(t._41, 1);
    EXPECT_EQ(t._42, 2);
    EXPECT_EQ(t._43, 3);
    // The mirrored entry must stay 0, which rules out a transposed layout with the offset in the
    // fourth column.
    EXPECT_EQ(t._14, 0);
    ExpectNear(Vec3TransformPoint({10, 20, 30}, t), {11, 22, 33});
    const Mat4 s = Mat4Scaling({2, 3, 4});
    EXPECT_EQ(s._11, 2);
    EXPECT_EQ(s._22, 3);
    EXPECT_EQ(s._33, 4);
    EXPECT_EQ(s._44, 1);
    ExpectNear(Vec3TransformPoint({1, 1, -1}, s), {2, 3, -4});
}

TEST(Mat4Test, MultiplyByIdentityOnEitherSideIsUnchanged) {
    ExpectEqual(Mat4Multiply(kCounting, Mat4Identity()), kCounting);
    ExpectEqual(Mat4Multiply(Mat4Identity(), kCounting), kCounting);
}

// The last row shows the order: 4*1 + 5*5 + 6*9 + 7*13 = 174. Multiplying the other way round
// would already differ in the first entry, 1*2 + 2*0 + 3*1 + 4*4 = 21 instead of 11.
TEST(Mat4Test, MultiplyReturnsSecondTimesFirst) {
    // clang-format off
    const Mat4 b{2, 0, 1, 0,
                 0, 3, 0, 1,
                 1, 0, 0, 2,
                 4, 5, 6, 7};
    // b * kCounting, worked out by hand.
    const Mat4 expected{ 11,  14,  17,  20,
                         28,  32,  36,  40,
                         27,  30,  33,  36,
                        174, 196, 218, 240};
    // clang-format on
    ExpectEqual(Mat4Multiply(kCounting, b), expected);
}

TEST(Mat4Test, MultiplyAppliesSecondArgumentFirst) {
    // Rotate (1, 0, 0) by 0.3 to (cos, -sin, 0), then move it by (10, 20, 30).
    const Mat4 rotateThenMove = Mat4Multiply(Mat4Translation({10, 20, 30}), Mat4RotationZ(0.3f));
    // The tolerance is wider than the default because neighbouring floats between 16 and 32 are
    // about 1.9e-6 apart, so a single rounding step could exceed 1e-6.
    ExpectNear(Vec3TransformPoint({1, 0, 0}, rotateThenMove), {10.955336f, 19.704480f, 30}, 1e-5f);
    // The other order moves (1, 0, 0) to (11, 20, 30) first and rotates that.
    const Mat4 moveThenRotate = Mat4Multiply(Mat4RotationZ(0.3f), Mat4Translation({10, 20, 30}));
    // x = 11 cos 0.3 + 20 sin 0.3 and y = -11 sin 0.3 + 20 cos 0.3, so the offset is turned along
    // with the point.
    ExpectNear(Vec3TransformPoint({1, 0, 0}, moveThenRotate), {16.419106f, 15.856008f, 30}, 1e-5f);
}

// Holding the rotation as a function pointer lets one test body serve all three axes. The out
// vector is what the row vector in becomes after the turn.
struct RotationCase {
    const char* name;
    Mat4 (*rotation)(float);
    float angle;
    Vec3 in;
    Vec3 out;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RotationCase& c, std::ostream* os) {
    *os << c.name;
}

class Mat4RotationTest : public testing::TestWithParam<RotationCase> {};

TEST_P(Mat4RotationTest, TurnsRowVectorWithItsSineSign) {
    const RotationCase& c = GetParam();
    const Mat4 m = c.rotation(c.angle);
    // The default tolerance is needed even for quarter turns: kPi / 2 is a rounded value, so its
    // cosine comes out near 0 but not exactly 0.
    ExpectNear(Vec3TransformPoint(c.in, m), c.out);
    // Rotations leave the fourth row and column alone.
    EXPECT_EQ(m._14, 0);
    EXPECT_EQ(m._24, 0);
    EXPECT_EQ(m._34, 0);
    EXPECT_EQ(m._41, 0);
    EXPECT_EQ(m._42, 0);
    EXPECT_EQ(m._43, 0);
    EXPECT_EQ(m._44, 1);
}

// The quarter turns show which axis goes where and with what sign; the 0.3 cases also tell sine
// from cosine, which swapped would give 0.2955 where 0.9553 is due. The last argument turns the
// name into the test's suffix, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Signs, Mat4RotationTest,
    testing::Values(
        RotationCase{"ZHalfPiX", Mat4RotationZ, kPi / 2, {1, 0, 0}, {0, -1, 0}},
        RotationCase{"ZHalfPiY", Mat4RotationZ, kPi / 2, {0, 1, 0}, {1, 0, 0}},
        RotationCase{"ZSmallX", Mat4RotationZ, 0.3f, {1, 0, 0}, {0.95533649f, -0.29552021f, 0}},
        RotationCase{"ZAxisStays", Mat4RotationZ, 1.0f, {0, 0, 2}, {0, 0, 2}},
        RotationCase{"XHalfPiY", Mat4RotationX, kPi / 2, {0, 1, 0}, {0, 0, -1}},
        RotationCase{"XHalfPiZ", Mat4RotationX, kPi / 2, {0, 0, 1}, {0, 1, 0}},
        RotationCase{"XSmallY", Mat4RotationX, 0.3f, {0, 1, 0}, {0, 0.95533649f, -0.29552021f}},
        RotationCase{"XAxisStays", Mat4RotationX, 1.0f, {2, 0, 0}, {2, 0, 0}},
        RotationCase{"YHalfPiX", Mat4RotationY, kPi / 2, {1, 0, 0}, {0, 0, 1}},
        RotationCase{"YHalfPiZ", Mat4RotationY, kPi / 2, {0, 0, 1}, {-1, 0, 0}},
        RotationCase{"YAxisStays", Mat4RotationY, 1.0f, {0, 2, 0}, {0, 2, 0}}),
    [](const testing::TestParamInfo<RotationCase>& p) { return std::string(p.param.name); });

// Scale by (2, 4, 0.5), then move by (1, 2, 3), and its inverse worked out by hand.
Mat4 ScaleThenMove() {
    return Mat4Multiply(Mat4Translation({1, 2, 3}), Mat4Scaling({2, 4, 0.5f}));
}
// Undoing reverses the order, so the move back comes first and the scaling second. For example (1,
// 1, 2) goes to (3, 6, 4) under ScaleThenMove; moving back gives (2, 4, 1) and scaling gives (1,
// 1, 2) again.
Mat4 ScaleThenMoveInverse() {
    return Mat4Multiply(Mat4Scaling({0.5f, 0.25f, 2}), Mat4Translation({-1, -2, -3}));
}

TEST(Mat4Test, InverseOfKnownMatrices) {
    ExpectNear(Mat4Inverse(Mat4Translation({1, -2, 3})), Mat4Translation({-1, 2, -3}));
    ExpectNear(Mat4Inverse(Mat4Scaling({2, 4, 0.5f})), Mat4Scaling({0.5f, 0.25f, 2}));
    ExpectNear(Mat4Inverse(Mat4RotationZ(0.3f)), Mat4RotationZ(-0.3f));
    const Mat4 inverse = Mat4Inverse(ScaleThenMove());
    ExpectNear(inverse, ScaleThenMoveInverse());
    // These literals do not depend on Mat4Multiply, unlike the comparison above, where both sides
    // are built with it. The move back is scaled as well: -1 * 0.5, -2 * 0.25 and -3 * 2.
    EXPECT_FLOAT_EQ(inverse._41, -0.5f);
    EXPECT_FLOAT_EQ(inverse._42, -0.5f);
    EXPECT_FLOAT_EQ(inverse._43, -6.0f);
}

// Row and column count from 0, so row 0, column 3 is _14. When inverted is false, the expected
// result is the identity, not a partial inverse.
struct AffineCase {
    const char* name;
    int row;
    int column;
    float value;
    bool inverted;
};

void PrintTo(const AffineCase& c, std::ostream* os) {
    *os << c.name;
}

class Mat4InverseThresholdTest : public testing::TestWithParam<AffineCase> {};

TEST_P(Mat4InverseThresholdTest, InvertsOnlyWithinTolerance) {
    const AffineCase& c = GetParam();
    Mat4 m = ScaleThenMove();
    // The matrix starts with an exact (0, 0, 0, 1) fourth column, so this one entry alone decides
    // whether it is accepted.
    m.At(c.row, c.column) = c.value;
    // An accepted deviation must not leak into the result: even with _44 at 0.999 the inverse has
    // to equal the undisturbed one exactly. That exact match is possible because the scales are
    // powers of two and the offsets small integers.
    const Mat4 result = Mat4Inverse(m);
    // Either way the fourth column of the result is (0, 0, 0, 1).
    ExpectEqual(result, c.inverted ? ScaleThenMoveInverse() : Mat4Identity());
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, Mat4InverseThresholdTest,
    testing::Values(
        AffineCase{"W1_0005", 3, 3, 1.0005f, true}, AffineCase{"W1_001", 3, 3, 1.001f, false},
        AffineCase{"W0_999", 3, 3, 0.999f, true},
        AffineCase{"WJustAbove1_001", 3, 3, std::nextafter(1.001f, 2.0f), false},
        AffineCase{"W1_002", 3, 3, 1.002f, false}, AffineCase{"W0_998", 3, 3, 0.998f, false},
        AffineCase{"M14_0_001", 0, 3, 0.001f, true},
        AffineCase{"M24_Minus0_001", 1, 3, -0.001f, true},
        AffineCase{"M14_JustAbove0_001", 0, 3, std::nextafter(0.001f, 1.0f), false},
        AffineCase{"M24_0_002", 1, 3, 0.002f, false}, AffineCase{"M34_0_01", 2, 3, 0.01f, false},
        AffineCase{"M34_Minus0_01", 2, 3, -0.01f, false},
        AffineCase{"WNaN", 3, 3, std::nanf(""), false}),
    [](const testing::TestParamInfo<AffineCase>& p) { return std::string(p.param.name); });

TEST(Mat4Test, InverseOfSingularBlockIsIdentity) {
    ExpectEqual(Mat4Inverse(Mat4Scaling({1, 0, 1})), Mat4Identity());
    Mat4 rankTwo = Mat4Translation({4, 5, 6});
    // Second row (2, 0, 0) parallel to the first.
    rankTwo._21 = 2;
    // Clearing _22 is what makes the block singular; with the 1 left in place the determinant
    // would still be 1. The offset (4, 5, 6) must vanish from the result as well.
    rankTwo._22 = 0;
    ExpectEqual(Mat4Inverse(rankTwo), Mat4Identity());
}

TEST(Mat4Test, InverseTimesMatrixIsIdentityForRandomAffineMatrices) {
    // The fixed seed makes runs repeatable with a given standard library; the values the
    // distribution derives from it may differ between libraries.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> blockValue(-2.0f, 2.0f);
    std::uniform_real_distribution<float> offset(-50.0f, 50.0f);
    int tried = 0;
    // Only accepted matrices advance found, while tried also counts the rejected ones, since
    // continue still runs the loop's increment. The trace number is therefore the position in the
    // random sequence.
    for (int found = 0; found < 20; ++tried) {
        Mat4 m = Mat4Identity();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m.At(r, c) = blockValue(random);
            }
            // Here r serves as a column: the three passes fill _41, _42 and _43.
            m.At(3, r) = offset(random);
        }
        const Vec3 a{m._11, m._12, m._13}, b{m._21, m._22, m._23}, c{m._31, m._32, m._33};
        // The triple product of the rows is the determinant of the 3x3 block.
        if (std::fabs(Vec3Dot(a, Vec3Cross(b, c))) < 0.5f) {
            continue;  // badly conditioned: rounding would swamp the comparison
        }
        ++found;
        SCOPED_TRACE("matrix " + std::to_string(tried));
        const Mat4 inverse = Mat4Inverse(m);
        // Both orders are checked, so the result has to be an inverse from either side. The looser
        // tolerance allows for rounding with offsets of up to 50.
        ExpectNear(Mat4Multiply(inverse, m), Mat4Identity(), 1e-4f);
        ExpectNear(Mat4Multiply(m, inverse), Mat4Identity(), 1e-4f);
    }
}

TEST(Mat4Test, PerspectiveOfTheScene) {
    // The far value is smaller than the near one here, and the formula still holds: Q = -10 / (-10
    // - 10) = 0.5 and _43 = -10 * 0.5 = -5. The aspect multiplies h, giving _11 = 2.5404789 * 0.8.
    const Mat4 p = Mat4Perspective(10, -10, 0.75f, 0.8f);
    // h = cot(0.375) = 2.5404789.
    // clang-format off
    const Mat4 expected{2.0323831f, 0,          0,    0,
                        0,          2.5404789f, 0,    0,
                        0,          0,          0.5f, 1,
                        0,          0,         -5,    0};
    // clang-format on
    ExpectNear(p, expected, 1e-6f);
    // View depth 10 maps to 0; depth 20 gives z 5 over w 20.
    EXPECT_FLOAT_EQ(Vec3TransformPoint({0, 0, 10}, p).z, 0);
    // The point comes back undivided: 20 * 0.5 - 5 = 5. Dividing by w would give 0.25.
    EXPECT_FLOAT_EQ(Vec3TransformPoint({0, 0, 20}, p).z, 5);
}

TEST(Mat4Test, PerspectiveArgumentOrder) {
    // near 1, far 101, a right-angle field of view, aspect 0.5: Q = 1.01, h = 1.
    const Mat4 p = Mat4Perspective(1, 101, kPi / 2, 0.5f);
    // The uneven inputs expose mix-ups: dividing by the aspect would give 2 here, and swapping
    // near and far would make Q = 1 / (1 - 101) = -0.01.
    EXPECT_NEAR(p._11, 0.5f, 1e-6f);
    EXPECT_NEAR(p._22, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p._33, 1.01f);
    EXPECT_FLOAT_EQ(p._43, -1.01f);
    EXPECT_EQ(p._34, 1);
    EXPECT_EQ(p._44, 0);
}

// The axes are given in world coordinates. The translation is minus the dot product of each axis
// with the eye: in the oblique case z gives -(-0.6 * 3 - 0.8 * 4) = 5.
struct LookAtCase {
    const char* name;
    Vec3 eye, at, up;
    Vec3 xAxis, yAxis, zAxis, translation;
};

void PrintTo(const LookAtCase& c, std::ostream* os) {
    *os << c.name;
}

class Mat4LookAtTest : public testing::TestWithParam<LookAtCase> {};

TEST_P(Mat4LookAtTest, BuildsTheKnownAxes) {
    const LookAtCase& c = GetParam();
    const Mat4 view = Mat4LookAt(c.eye, c.at, c.up, 0.0f);
    // The axes are the columns of the block.
    ExpectNear({view._11, view._21, view._31}, c.xAxis);
    ExpectNear({view._12, view._22, view._32}, c.yAxis);
    ExpectNear({view._13, view._23, view._33}, c.zAxis);
    ExpectNear({view._41, view._42, view._43}, c.translation, 1e-5f);
    EXPECT_EQ(view._14, 0);
    EXPECT_EQ(view._24, 0);
    EXPECT_EQ(view._34, 0);
    EXPECT_EQ(view._44, 1);
    // The eye lands on the origin, the target straight ahead on +z.
    ExpectNear(Vec3TransformPoint(c.eye, view), {0, 0, 0}, 1e-5f);
    // Only the sign of z is checked, since the distance from eye to target differs between cases.
    const Vec3 ahead = Vec3TransformPoint(c.at, view);
    EXPECT_NEAR(ahead.x, 0, 1e-5f);
    EXPECT_NEAR(ahead.y, 0, 1e-5f);
    EXPECT_GT(ahead.z, 0);
}

// The expected frames follow x = up cross z, normalised, then y = z cross x. For TiltedUp, (0, 2,
// 2) cross (0, 0, 1) is (2, 0, 0), which becomes (1, 0, 0), so neither the length nor the tilt of
// up shows in the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mat4LookAtTest,
    testing::Values(LookAtCase{"DownPlusZ",
                               {0, 0, -10},
                               {0, 0, 0},
                               {0, 1, 0},
                               {1, 0, 0},
                               {0, 1, 0},
                               {0, 0, 1},
                               {0, 0, 10}},
                    // Looking down -x from +x: world +z appears on the right.
                    LookAtCase{"DownMinusXLongUp",
                               {5, 0, 0},
                               {0, 0, 0},
                               {0, 3, 0},
                               {0, 0, 1},
                               {0, 1, 0},
                               {-1, 0, 0},
                               {0, 0, 5}},
                    // An up vector at 45 degrees to the view still gives an upright frame.
                    LookAtCase{"TiltedUp",
                               {1, 2, 3},
                               {1, 2, 5},
                               {0, 2, 2},
                               {1, 0, 0},
                               {0, 1, 0},
                               {0, 0, 1},
                               {-1, -2, -3}},
                    LookAtCase{"Oblique",
                               {3, 0, 4},
                               {0, 0, 0},
                               {0, 1, 0},
                               {-0.8f, 0, 0.6f},
                               {0, 1, 0},
                               {-0.6f, 0, -0.8f},
                               {0, 0, 5}},
                    // Looking down from above with +z as up: the picture's y is world +z.
                    LookAtCase{"FromAbove",
                               {0, 7, 0},
                               {0, 0, 0},
                               {0, 0, 1},
                               {1, 0, 0},
                               {0, 0, 1},
                               {0, -1, 0},
                               {0, 0, 7}}),
    [](const testing::TestParamInfo<LookAtCase>& p) { return std::string(p.param.name); });

TEST(Mat4Test, LookAtRollTurnsThePictureAboutTheViewAxis) {
    const Vec3 eye{3, 0, 4};
    const Vec3 at{0, 0, 0};
    const Vec3 up{0, 1, 0};
    // With the oblique frame above, world (-0.8, 0, 0.6) is one unit to the right of the
    // target: (1, 0, 5) in view space.
    const Vec3 right{-0.8f, 0, 0.6f};
    ExpectNear(Vec3TransformPoint(right, Mat4LookAt(eye, at, up, 0.0f)), {1, 0, 5}, 1e-5f);
    // A positive roll carries view-space right to up, the opposite sense to Mat4RotationZ, which
    // takes (1, 0, 0) to (0, -1, 0) for the same angle.
    ExpectNear(Vec3TransformPoint(right, Mat4LookAt(eye, at, up, kPi / 2)), {0, 1, 5}, 1e-5f);
    ExpectNear(Vec3TransformPoint(right, Mat4LookAt(eye, at, up, kPi)), {-1, 0, 5}, 1e-5f);
    // The target stays on the viewing axis whatever the roll.
    ExpectNear(Vec3TransformPoint(at, Mat4LookAt(eye, at, up, 0.7f)), {0, 0, 5}, 1e-5f);
}

TEST(Mat4Test, LookAtWithoutAFrameKeepsTheEyeAndLooksDownPlusZ) {
    const Vec3 eye{2, 3, 4};
    // Eye on target, up along the view, and no up at all.
    ExpectEqual(Mat4LookAt(eye, eye, {0, 1, 0}, 0.0f), Mat4Translation({-2, -3, -4}));
    ExpectEqual(Mat4LookAt(eye, {2, 9, 4}, {0, 1, 0}, 0.0f), Mat4Translation({-2, -3, -4}));
    // The view direction is usable here, straight down -z, yet it is dropped as well: without a
    // complete frame the result is the bare translation.
    ExpectEqual(Mat4LookAt(eye, {2, 3, 0}, {0, 0, 0}, 0.0f), Mat4Translation({-2, -3, -4}));
    // The roll still applies: the eye's right-hand neighbour goes up.
    const Mat4 rolled = Mat4LookAt(eye, eye, {0, 1, 0}, kPi / 2);
    // The point is (1, 0, 0) from the eye, and the quarter roll turns that into (0, 1, 0), so the
    // roll acts after the move to the origin.
    ExpectNear(Vec3TransformPoint({3, 3, 4}, rolled), {0, 1, 0});
}

}  // namespace
