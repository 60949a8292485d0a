// Quaternion operations against hand-worked numbers, and their rotation matrices.
#include "geometry/Quat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

#include "geometry/Mat4.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const Quat& actual, const Quat& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.w, expected.w, tolerance);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-6f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.At(r, c), expected.At(r, c), tolerance)
                << "element _" << r + 1 << c + 1;
        }
    }
}

TEST(QuatTest, ComponentArithmetic) {
    const Quat a{1, 2, 3, 4};
    const Quat b{0.5f, -1, 0, 2};
    ExpectNear(QuatIdentity(), {1, 0, 0, 0});
    ExpectNear(QuatNegate(a), {-1, -2, -3, -4});
    ExpectNear(QuatAdd(a, b), {1.5f, 1, 3, 6});
    ExpectNear(QuatScale(a, 0.5f), {0.5f, 1, 1.5f, 2});
    EXPECT_FLOAT_EQ(QuatDot(a, b), 0.5f - 2 + 0 + 8);
}

TEST(QuatTest, NormalizeAndItsZeroGuard) {
    ExpectNear(QuatNormalize({0, 3, 0, 4}), {0, 0.6f, 0, 0.8f});
    ExpectNear(QuatNormalize({-2, 0, 0, 0}), {-1, 0, 0, 0});
    // No rotation can be made of a zero quaternion; the identity stands in for it.
    ExpectNear(QuatNormalize({0, 0, 0, 0}), QuatIdentity());
}

TEST(QuatTest, MultiplyIsTheHamiltonProductInArgumentOrder) {
    const Quat i{0, 1, 0, 0}, j{0, 0, 1, 0}, k{0, 0, 0, 1};
    ExpectNear(QuatMultiply(i, j), k);
    ExpectNear(QuatMultiply(j, i), QuatNegate(k));
    ExpectNear(QuatMultiply(j, k), i);
    ExpectNear(QuatMultiply(i, i), {-1, 0, 0, 0});
    // (1, 2, 3, 4)(5, 6, 7, 8) worked out by hand.
    ExpectNear(QuatMultiply({1, 2, 3, 4}, {5, 6, 7, 8}), {-60, 12, 30, 24});
}

TEST(QuatTest, FromAxisAngleUsesHalfAngleAndAxisAsGiven) {
    ExpectNear(QuatFromAxisAngle(kPi, {0, 0, 1}), {0, 0, 0, 1});
    ExpectNear(QuatFromAxisAngle(kPi / 2, {1, 0, 0}), {std::sqrt(0.5f), std::sqrt(0.5f), 0, 0});
    // A long axis is not normalised: sin(pi/6) = 0.5 times 2.
    ExpectNear(QuatFromAxisAngle(kPi / 3, {0, 2, 0}), {std::sqrt(3.0f) / 2, 0, 1, 0});
}

struct ArcCase {
    const char* name;
    Vec3 u;
    Vec3 v;
    Quat expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ArcCase& c, std::ostream* os) {
    *os << c.name;
}

class QuatFromArcTest : public testing::TestWithParam<ArcCase> {};

TEST_P(QuatFromArcTest, GivesTheExpectedQuaternion) {
    const ArcCase& c = GetParam();
    ExpectNear(QuatFromArc(c.u, c.v), c.expected, 1e-6f);
}

// sqrt((1 + d) / 2) and sqrt((1 - d) / 2) for d = 0.99999f, which is 0.99998999 as a float.
constexpr float kNearOne = 0.99999750f;
constexpr float kNearZero = 0.0022375858f;
const float kHalf = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Cases, QuatFromArcTest,
    testing::Values(
        ArcCase{"Same", {0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}, {1, 0, 0, 0}},
        ArcCase{"QuarterTurnXtoY", {1, 0, 0}, {0, 1, 0}, {kHalf, 0, 0, kHalf}},
        ArcCase{"QuarterTurnYtoX", {0, 1, 0}, {1, 0, 0}, {kHalf, 0, 0, -kHalf}},
        // Opposite vectors with an x/y part: axis (-u.y, u.x, 0).
        ArcCase{"OppositeX", {1, 0, 0}, {-1, 0, 0}, {0, 0, 1, 0}},
        ArcCase{"OppositeY", {0, 1, 0}, {0, -1, 0}, {0, -1, 0, 0}},
        // Opposite along z, where (-u.y, u.x, 0) vanishes: axis (-u.z, 0, u.x).
        ArcCase{"OppositeZ", {0, 0, 1}, {0, 0, -1}, {0, -1, 0, 0}},
        ArcCase{"OppositeMinusZ", {0, 0, -1}, {0, 0, 1}, {0, 1, 0, 0}},
        // A dot of exactly +-0.99999 is neither "same" nor "opposite".
        ArcCase{"DotAtUpperThreshold",
                {1, 0, 0},
                {0.99999f, 0.0044721f, 0},
                {kNearOne, 0, 0, kNearZero}},
        ArcCase{"DotAtLowerThreshold",
                {1, 0, 0},
                {-0.99999f, 0.0044721f, 0},
                {kNearZero, 0, 0, kNearOne}},
        // Just past the thresholds.
        ArcCase{"DotAboveUpperThreshold", {1, 0, 0}, {0.999991f, 0.0042f, 0}, {1, 0, 0, 0}},
        ArcCase{"DotBelowLowerThreshold", {1, 0, 0}, {-0.999991f, 0.0042f, 0}, {0, 0, 1, 0}}),
    [](const testing::TestParamInfo<ArcCase>& p) { return std::string(p.param.name); });

TEST(QuatTest, FromArcRotatesUOntoV) {
    const Vec3 u = Vec3Normalize({1, 2, 3});
    const Vec3 v = Vec3Normalize({-2, 0.5f, 1});
    const Quat q = QuatFromArc(u, v);
    EXPECT_NEAR(QuatDot(q, q), 1.0f, 1e-6f);
    // Mat4FromQuat gives the matrix of q for column vectors, so a row vector is turned by
    // its transpose: u * M^T = (M u^T)^T.
    const Mat4 m = Mat4FromQuat(q);
    EXPECT_NEAR(m._11 * u.x + m._12 * u.y + m._13 * u.z, v.x, 1e-6f);
    EXPECT_NEAR(m._21 * u.x + m._22 * u.y + m._23 * u.z, v.y, 1e-6f);
    EXPECT_NEAR(m._31 * u.x + m._32 * u.y + m._33 * u.z, v.z, 1e-6f);
}

TEST(QuatTest, LerpTakesTheShorterArc) {
    const Quat a = QuatIdentity();
    const Quat b{-0.8f, 0, -0.6f, 0};  // the same rotation as (0.8, 0, 0.6, 0)
    ExpectNear(QuatLerp(0.5f, a, b), {0.9f, 0, 0.3f, 0});
    ExpectNear(QuatLerp(1.0f, a, b), {0.8f, 0, 0.6f, 0});
    // A dot of exactly 0 is not negative: no flip, and no renormalisation either.
    ExpectNear(QuatLerp(0.5f, a, {0, 1, 0, 0}), {0.5f, 0.5f, 0, 0});
}

TEST(QuatTest, LerpAtZeroReturnsAUnchanged) {
    const Quat a{0.1f, -0.2f, 0.3f, 0.4f};
    const Quat r = QuatLerp(0.0f, a, {-0.7f, 0.1f, 0.1f, -0.7f});
    EXPECT_EQ(r.w, a.w);
    EXPECT_EQ(r.x, a.x);
    EXPECT_EQ(r.y, a.y);
    EXPECT_EQ(r.z, a.z);
}

TEST(QuatTest, FromQuatOfIdentityIsIdentity) {
    ExpectNear(Mat4FromQuat(QuatIdentity()), Mat4Identity(), 0.0f);
}

TEST(QuatTest, FromQuatAboutZMatchesRotationZBlock) {
    const float angle = 0.3f;
    const Mat4 m = Mat4FromQuat(QuatFromAxisAngle(angle, {0, 0, 1}));
    const float c = 0.95533649f;  // cos 0.3
    const float s = 0.29552021f;  // sin 0.3
    // clang-format off
    const Mat4 expected{ c, -s, 0, 0,
                         s,  c, 0, 0,
                         0,  0, 1, 0,
                         0,  0, 0, 1};
    // clang-format on
    ExpectNear(m, expected);
    ExpectNear(m, Mat4RotationZ(angle));
}

TEST(QuatTest, FromQuatIsNotNormalisedFirst) {
    // A normalised (0, 1, 0, 0) would give -1 on the diagonal; twice as long it gives
    // 1 - 2 * 4 = -7.
    const Mat4 m = Mat4FromQuat({0, 2, 0, 0});
    EXPECT_FLOAT_EQ(m._11, 1);
    EXPECT_FLOAT_EQ(m._22, -7);
    EXPECT_FLOAT_EQ(m._33, -7);
}

TEST(QuatTest, ProductOfQuatsIsProductOfMatricesInMultiplyOrder) {
    const Quat a = QuatFromAxisAngle(0.7f, Vec3Normalize({1, 1, 0}));
    const Quat b = QuatFromAxisAngle(-1.1f, Vec3Normalize({0, 1, 2}));
    // The matrices are column-vector rotations, so a*b becomes R(a) R(b) = Mat4Multiply(Rb, Ra).
    ExpectNear(Mat4FromQuat(QuatMultiply(a, b)), Mat4Multiply(Mat4FromQuat(b), Mat4FromQuat(a)),
               1e-6f);
}

}  // namespace
