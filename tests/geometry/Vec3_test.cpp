// Vector operations against hand-worked numbers.
#include "geometry/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/Mat4.h"

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Vec3Test, ComponentArithmetic) {
    const Vec3 a{1.0f, 2.0f, 3.0f};
    const Vec3 b{4.0f, -5.0f, 0.5f};
    ExpectNear(Vec3Add(a, b), {5.0f, -3.0f, 3.5f});
    ExpectNear(Vec3Sub(a, b), {-3.0f, 7.0f, 2.5f});
    ExpectNear(Vec3MulComponents(a, b), {4.0f, -10.0f, 1.5f});
    ExpectNear(Vec3Scale(a, -2.0f), {-2.0f, -4.0f, -6.0f});
    EXPECT_FLOAT_EQ(Vec3Dot(a, b), 4.0f - 10.0f + 1.5f);
}

TEST(Vec3Test, InPlaceFormsChangeTheVectorItself) {
    Vec3 v{1.0f, 2.0f, 3.0f};
    (v += Vec3{1.0f, 1.0f, 1.0f}) -= Vec3{0.5f, 0.0f, 2.0f};
    ExpectNear(v, {1.5f, 3.0f, 2.0f});
    v += 10.0f;
    ExpectNear(v, {11.5f, 13.0f, 12.0f});
    v -= 1.5f;
    ExpectNear(v, {10.0f, 11.5f, 10.5f});
}

TEST(Vec3Test, CrossFollowsTheRightHandedFormula) {
    ExpectNear(Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    ExpectNear(Vec3Cross({0, 1, 0}, {1, 0, 0}), {0, 0, -1});
    ExpectNear(Vec3Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
}

TEST(Vec3Test, LengthAndNormalize) {
    EXPECT_FLOAT_EQ(Vec3Length({3.0f, 4.0f, 12.0f}), 13.0f);
    ExpectNear(Vec3Normalize({3.0f, 0.0f, -4.0f}), {0.6f, 0.0f, -0.8f});
    // Components whose squares underflow a float still give a unit vector.
    ExpectNear(Vec3Normalize({3e-25f, 4e-25f, 0.0f}), {0.6f, 0.8f, 0.0f});
    EXPECT_FLOAT_EQ(Vec3Length({3e20f, 4e20f, 0.0f}), 5e20f);
}

TEST(Vec3Test, NormalizeOfZeroVectorIsZeroNotNaN) {
    const Vec3 n = Vec3Normalize({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST(Vec3Test, TransformPointUsesRowsAndIgnoresFourthColumn) {
    // The fourth column would change the result if anything divided by w.
    // clang-format off
    const Mat4 m{ 1,  2,  3, 5,
                  4,  5,  6, 5,
                  7,  8,  9, 5,
                 10, 20, 30, 3};
    // clang-format on
    // (1, 1, 2) * M: x = 1 + 4 + 14 + 10, y = 2 + 5 + 16 + 20, z = 3 + 6 + 18 + 30.
    ExpectNear(Vec3TransformPoint({1, 1, 2}, m), {29, 43, 57});
}

TEST(Vec3Test, HermiteEndpointsIgnoreTangents) {
    const Vec3 p0{1, 2, 3};
    const Vec3 p1{-4, 5, 6};
    const Vec3 hugeTangent{1e3f, -1e3f, 7e2f};
    const Vec3 otherTangent{-3, 9, 0.25f};
    // At t = 0 every weight but p0's is exactly 0.
    const Vec3 start = Vec3Hermite(p0, hugeTangent, p1, otherTangent, 0.0f);
    EXPECT_EQ(start.x, p0.x);
    EXPECT_EQ(start.y, p0.y);
    EXPECT_EQ(start.z, p0.z);
    ExpectNear(Vec3Hermite(p0, hugeTangent, p1, otherTangent, 1.0f), p1, 1e-4f);
    ExpectNear(Vec3Hermite(p0, otherTangent, p1, hugeTangent, 1.0f), p1, 1e-4f);
}

TEST(Vec3Test, HermiteMidpointWeighsEachArgumentInItsPlace) {
    // At t = 0.5 the weights are p0 0.5, m0 0.125, p1 0.5, m1 -0.125.
    const Vec3 mid = Vec3Hermite({0, 0, 0}, {0, 4, 0}, {1, 0, 0}, {0, 0, 8}, 0.5f);
    ExpectNear(mid, {0.5f, 0.5f, -1.0f});
    // A quarter of the way along: h00 = 27/32, h10 = 9/64, h01 = 5/32, h11 = -3/64.
    const Vec3 quarter = Vec3Hermite({32, 0, 0}, {0, 64, 0}, {0, 32, 0}, {0, 0, 64}, 0.25f);
    ExpectNear(quarter, {27.0f, 9.0f + 5.0f, -3.0f}, 1e-5f);
}

}  // namespace
