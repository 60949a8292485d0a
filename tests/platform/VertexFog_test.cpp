// The fog amount the device hands GL for each vertex: 1 - f, with f taken from the vertex's
// view-space depth under the vertex fog mode and clamped before it is interpolated.
#include "platform/qt/VertexFog.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/Vertex.h"

namespace {

DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

DeviceState FoggedState(DWORD mode, float start, float end) {
    DeviceState s = DefaultDeviceState(64, 64, true);
    s.render[D3DRENDERSTATE_FOGENABLE] = 1;
    s.render[D3DRENDERSTATE_FOGVERTEXMODE] = mode;
    s.render[D3DRENDERSTATE_FOGSTART] = Bits(start);
    s.render[D3DRENDERSTATE_FOGEND] = Bits(end);
    return s;
}

std::vector<LitVertex> Points(std::initializer_list<std::array<float, 3>> points) {
    std::vector<LitVertex> v;
    for (const auto& p : points) v.push_back(LitVertex{p[0], p[1], p[2], 0, 0xFFFFFFFF, 0, 0, 0});
    return v;
}

// The amounts for the given points, or an empty list when Compute says nothing is fogged.
std::vector<float> Amounts(const DeviceState& s, const std::vector<LitVertex>& v) {
    VertexFog fog;
    if (!fog.Compute(s, reinterpret_cast<const uint8_t*>(v.data()), v.size(), sizeof(LitVertex)))
        return {};
    return std::vector<float>(fog.Amounts(), fog.Amounts() + v.size());
}

TEST(VertexFog, LinearAmountsFollowTheViewDepthClampedAtEachVertex) {
    const DeviceState s = FoggedState(D3DFOG_LINEAR, 10.0f, 20.0f);
    // Sideways offsets do not count: the depth is z, not the distance from the eye.
    const auto a = Amounts(
        s, Points({{0, 0, 5}, {0, 0, 12.5f}, {30, -40, 15}, {0, 0, 25}, {0, 0, -3}, {0, 0, 20}}));
    ASSERT_EQ(a.size(), 6u);
    const float expected[6] = {0.0f, 0.25f, 0.5f, 1.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < a.size(); ++i) EXPECT_FLOAT_EQ(a[i], expected[i]) << "vertex " << i;
    // Nothing beyond the start: no fog at all, even far off to the side.
    EXPECT_TRUE(Amounts(s, Points({{0, 0, 5}, {100, 0, 9.9f}})).empty());
}

TEST(VertexFog, DepthIsTakenAfterTheWorldAndThenTheViewTransform) {
    DeviceState s = FoggedState(D3DFOG_LINEAR, 10.0f, 20.0f);
    // World: x becomes z (a turn about y); view: pushed 10 further away. A point at world x = 5
    // lies at view depth 15; had the view gone first, it would lie at 5 + the view's own x.
    s.world = IdentityMatrix();
    s.world.m[0] = 0.0f;
    s.world.m[2] = 1.0f;
    s.world.m[8] = -1.0f;
    s.world.m[10] = 0.0f;
    s.view = IdentityMatrix();
    s.view.m[14] = 10.0f;
    const auto a = Amounts(s, Points({{5, 0, 0}, {0, 0, 7}}));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_FLOAT_EQ(a[0], 0.5f);
    EXPECT_FLOAT_EQ(a[1], 0.0f);  // z became -x: depth 10 - 7 = 3
}

TEST(VertexFog, OddRangesGiveFiniteAmounts) {
    struct Case {
        const char* what;
        float start, end;
        std::array<float, 3> expected;  // at depths 5, 10, 15
    };
    for (const Case& c : {Case{"end at the start: a step", 10.0f, 10.0f, {0.0f, 1.0f, 1.0f}},
                          Case{"end before the start", 15.0f, 5.0f, {1.0f, 0.5f, 0.0f}}}) {
        const auto a = Amounts(FoggedState(D3DFOG_LINEAR, c.start, c.end),
                               Points({{0, 0, 5}, {0, 0, 10}, {0, 0, 15}}));
        ASSERT_EQ(a.size(), 3u) << c.what;
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(a[i], c.expected[i]) << c.what;
    }
}

TEST(VertexFog, ExponentialModesUseTheDensity) {
    const float density = 0.1f, d = 5.0f;
    const float exp = 1.0f - std::exp(-density * d);
    const float exp2 = 1.0f - std::exp(-(density * d) * (density * d));
    struct Case {
        DWORD mode;
        float ahead, behind;  // at depth d and -d; a factor above 1 is clamped
    };
    for (const Case& c : {Case{kFogExp, exp, 0.0f}, Case{kFogExp2, exp2, exp2}}) {
        DeviceState s = FoggedState(c.mode, 0.0f, 1.0f);
        s.render[kRenderStateFogDensity] = Bits(density);
        const auto a = Amounts(s, Points({{0, 0, d}, {0, 0, -d}}));
        ASSERT_EQ(a.size(), 2u) << "mode " << c.mode;
        EXPECT_NEAR(a[0], c.ahead, 1e-6f) << "mode " << c.mode;
        EXPECT_NEAR(a[1], c.behind, 1e-6f) << "mode " << c.mode;
    }
}

TEST(VertexFog, InUseOnlyForVertexFog) {
    struct Case {
        const char* what;
        DWORD state;
        DWORD value;
        bool inUse;
    };
    for (const Case& c :
         {Case{"linear vertex fog", D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR, true},
          Case{"fog off", D3DRENDERSTATE_FOGENABLE, 0, false},
          Case{"no vertex mode", D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_NONE, false},
          Case{"table fog wins", D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR, false}}) {
        DeviceState s = FoggedState(D3DFOG_LINEAR, 10.0f, 20.0f);
        s.render[c.state] = c.value;
        EXPECT_EQ(VertexFog::InUse(s), c.inUse) << c.what;
    }
}

}  // namespace
