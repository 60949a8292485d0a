// The probes' tube against the recording device: faces per step, their place around the axis,
// colours, and the cases without a usable reference direction or step.
#include "layers/Tube.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/layers/LayerFixtures.h"

namespace {

using fixtures::PositionOf;
using fixtures::VerticesOf;

class TubeTest : public fixtures::FakeDeviceTest {
protected:
    // Distance of p from the line through a and b.
    static float FromAxis(const Vec3& p, const Vec3& a, const Vec3& b) {
        const Vec3 axis = Vec3Normalize(Vec3Sub(b, a));
        const Vec3 d = Vec3Sub(p, a);
        return Vec3Length(Vec3Sub(d, Vec3Scale(axis, Vec3Dot(d, axis))));
    }
};

TEST_F(TubeTest, FacesPerStep) {
    const struct {
        int step;
        size_t faces;
    } cases[] = {{60, 6}, {50, 8}, {90, 4}, {360, 1}, {1000, 1}, {0, 0}, {-30, 0}};
    for (const auto& c : cases) {
        d3d().ClearDraws();
        log().Clear();
        DrawTube(device(), Vec3{10, 0, 0}, Vec3{10, 0, 20}, 0.866f, c.step, 0x00FF0000, 0x0000FF00);
        EXPECT_EQ(d3d().Draws().size(), c.faces) << c.step;
        const auto calls = LayerCalls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0], "SetRenderState(LIGHTING, 0)");
        EXPECT_EQ(calls[1], "SetTexture(0, null)");
        EXPECT_EQ(calls.back(), "SetRenderState(LIGHTING, 1)");
    }
}

TEST_F(TubeTest, FacesGoRoundTheAxisAtTheRadius) {
    const Vec3 from{10, 0, 0}, to{10, 0, 20};
    DrawTube(device(), from, to, 0.866f, 50, 0x00FF0000, 0x0000FF00);
    ASSERT_EQ(d3d().Draws().size(), 8u);
    for (const FakeDraw& draw : d3d().Draws()) {
        const auto v = VerticesOf<LitVertex>(draw);
        ASSERT_EQ(v.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(FromAxis(PositionOf(v[k]), from, to), 0.866f, 1e-5f);
            EXPECT_EQ(v[k].color, k < 2 ? 0x00FF0000u : 0x0000FF00u);
            EXPECT_FLOAT_EQ(v[k].z, k < 2 ? 0.0f : 20.0f);
        }
    }
    // The reference direction is the start point itself: u1 = axis x from, u2 = axis x u1,
    // with axis = (0, 0, -1) here, so u1 = (0, -1, 0) and u2 = (-1, 0, 0). The first face
    // starts at angle 0, straight along u2.
    const auto first = VerticesOf<LitVertex>(d3d().Draws().front());
    EXPECT_NEAR(first[0].x, 10.0f - 0.866f, 1e-5f);
    EXPECT_NEAR(first[0].y, 0.0f, 1e-5f);
    // The eighth face covers 350 to 400 degrees: it ends where 40 degrees lies, inside the
    // first face.
    const auto last = VerticesOf<LitVertex>(d3d().Draws().back());
    const float a = 400.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(last[1].x, 10.0f - 0.866f * std::cos(a), 1e-4f);
    EXPECT_NEAR(last[1].y, -0.866f * std::sin(a), 1e-4f);
}

TEST_F(TubeTest, StartPointOnTheAxisStillGivesARoundTube) {
    // The line through both points passes through the origin: no reference direction from the
    // start point, so another one across the axis is taken.
    const struct {
        Vec3 from, to;
    } cases[] = {{{0, 0, 5}, {0, 0, 15}}, {{0, 0, 0}, {1, 1, 1}}, {{3, 3, 3}, {-6, -6, -6}}};
    for (const auto& [from, to] : cases) {
        d3d().ClearDraws();
        DrawTube(device(), from, to, 0.5f, 60, 0x00FFFFFF, 0x00FFFFFF);
        ASSERT_EQ(d3d().Draws().size(), 6u);
        for (const FakeDraw& draw : d3d().Draws()) {
            for (const LitVertex& v : VerticesOf<LitVertex>(draw))
                EXPECT_NEAR(FromAxis(PositionOf(v), from, to), 0.5f, 1e-5f);
        }
    }
}

TEST_F(TubeTest, ZeroLengthTubeIsFinite) {
    DrawTube(device(), Vec3{4, 5, 6}, Vec3{4, 5, 6}, 1.0f, 60, 0, 0);
    ASSERT_EQ(d3d().Draws().size(), 6u);
    for (const FakeDraw& draw : d3d().Draws()) {
        for (const LitVertex& v : VerticesOf<LitVertex>(draw)) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        }
    }
}

}  // namespace
