// When the device may leave linear fog out: only when no vertex, as the eye sees it, reaches the
// fog start.
#include "platform/qt/FogReach.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "render/Vertex.h"

namespace {

DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

DeviceState FoggedState(float start, float end) {
    DeviceState s = DefaultDeviceState(64, 64, true);
    s.render[D3DRENDERSTATE_FOGENABLE] = 1;
    s.render[D3DRENDERSTATE_FOGVERTEXMODE] = D3DFOG_LINEAR;
    s.render[D3DRENDERSTATE_FOGSTART] = Bits(start);
    s.render[D3DRENDERSTATE_FOGEND] = Bits(end);
    return s;
}

D3DMATRIX Translation(float x, float y, float z) {
    D3DMATRIX m = IdentityMatrix();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

bool OutOfReach(const DeviceState& s, const std::vector<LitVertex>& v) {
    return LinearFogOutOfReach(s, reinterpret_cast<const uint8_t*>(v.data()), v.size(),
                               sizeof(LitVertex));
}

std::vector<LitVertex> Points(std::initializer_list<std::array<float, 3>> points) {
    std::vector<LitVertex> v;
    for (const auto& p : points) v.push_back(LitVertex{p[0], p[1], p[2], 0, 0xFFFFFFFF, 0, 0, 0});
    return v;
}

TEST(FogReach, OnlyVerticesAllNearerThanTheStartAreOutOfReach) {
    const DeviceState s = FoggedState(10.0f, 20.0f);
    EXPECT_TRUE(OutOfReach(s, Points({{0, 0, 5}, {1, 1, 9}, {-3, 2, 1}})));
    // One far corner is enough: the inside of its primitive may be fogged.
    EXPECT_FALSE(OutOfReach(s, Points({{0, 0, 5}, {0, 0, 10.5f}, {0, 0, 1}})));
    // Sideways distance counts too (GL may measure radially).
    EXPECT_FALSE(OutOfReach(s, Points({{9, 0, 9}})));
    // Exactly at the start is left to the fog stage.
    EXPECT_FALSE(OutOfReach(s, Points({{0, 0, 10}})));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(OutOfReach(s, Points({{0, 0, 1}, {nan, 0, 1}})));
}

TEST(FogReach, DistancesAreTakenAfterTheWorldAndViewTransforms) {
    const auto near = Points({{0, 0, 2}, {1, 0, 3}});
    for (D3DMATRIX DeviceState::*which : {&DeviceState::world, &DeviceState::view}) {
        DeviceState s = FoggedState(10.0f, 20.0f);
        EXPECT_TRUE(OutOfReach(s, near));
        s.*which = Translation(0, 0, 12);
        EXPECT_FALSE(OutOfReach(s, near));
        s.*which = Translation(0, 0, -2);  // brought nearer
        EXPECT_TRUE(OutOfReach(s, near));
        s.*which = IdentityMatrix();
        (s.*which).m[11] = 1.0f;  // a w that is not 1: no claim
        EXPECT_FALSE(OutOfReach(s, near));
    }
}

TEST(FogReach, OtherFogSettingsAreNeverOutOfReach) {
    const auto near = Points({{0, 0, 1}});
    struct Case {
        const char* what;
        DWORD state;
        DWORD value;
    };
    for (const Case& c : {Case{"fog off", D3DRENDERSTATE_FOGENABLE, 0},
                          Case{"exponential", D3DRENDERSTATE_FOGVERTEXMODE, kFogExp},
                          Case{"table exponential", D3DRENDERSTATE_FOGTABLEMODE, kFogExp2},
                          Case{"no mode", D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_NONE},
                          Case{"end before start", D3DRENDERSTATE_FOGEND, Bits(5.0f)},
                          Case{"start at the eye", D3DRENDERSTATE_FOGSTART, Bits(0.0f)}}) {
        DeviceState s = FoggedState(10.0f, 20.0f);
        s.render[c.state] = c.value;
        EXPECT_FALSE(OutOfReach(s, near)) << c.what;
    }
    // A linear table mode counts as linear fog.
    DeviceState s = FoggedState(10.0f, 20.0f);
    s.render[D3DRENDERSTATE_FOGTABLEMODE] = D3DFOG_LINEAR;
    EXPECT_TRUE(OutOfReach(s, near));
}

}  // namespace
