#include "platform/qt/VertexFog.h"

#include <cmath>
#include <cstring>

namespace {

// Amounts outside 0..1 are clamped, as the factor is at each vertex before it is interpolated.
// A NaN (a NaN position, or FOG_START at FOG_END with a vertex right there) counts as fog, so
// that GL is never handed one.
float ClampAmount(float a) {
    if (a > 0.0f)
        return a < 1.0f ? a : 1.0f;
    return a <= 0.0f ? 0.0f : 1.0f;
}

// Fills amounts with amountOf(depth) for every vertex; true when any of them is above 0.
template <typename AmountOf>
bool Fill(const float depthColumn[4], const uint8_t* vertices, size_t count, size_t stride,
          float* amounts, AmountOf amountOf) {
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        float p[3];
        std::memcpy(p, vertices + i * stride, sizeof p);
        const float depth =
            p[0] * depthColumn[0] + p[1] * depthColumn[1] + p[2] * depthColumn[2] + depthColumn[3];
        const float a = ClampAmount(amountOf(depth));
        amounts[i] = a;
        any |= a > 0.0f;
    }
    return any;
}

}  // namespace

bool VertexFog::InUse(const DeviceState& s) {
    return s.render[D3DRENDERSTATE_FOGENABLE] != 0 &&
           s.render[D3DRENDERSTATE_FOGTABLEMODE] == D3DFOG_NONE &&
           s.render[D3DRENDERSTATE_FOGVERTEXMODE] != D3DFOG_NONE;
}

bool VertexFog::Compute(const DeviceState& s, const uint8_t* vertices, size_t count,
                        size_t stride) {
    amounts_.resize(count);
    // The view-space depth is z after world and view (row vectors: a point goes through the
    // world first), so only the third column of their product is needed.
    float column[4];
    for (int r = 0; r < 4; ++r) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += s.world.m[r * 4 + k] * s.view.m[k * 4 + 2];
        column[r] = sum;
    }
    const DWORD mode = s.render[D3DRENDERSTATE_FOGVERTEXMODE];
    const float density = BitsFloat(s.render[kRenderStateFogDensity]);
    if (mode == kFogExp) {
        return Fill(column, vertices, count, stride, amounts_.data(),
                    [density](float d) { return 1.0f - std::exp(-density * d); });
    }
    if (mode == kFogExp2) {
        return Fill(column, vertices, count, stride, amounts_.data(), [density](float d) {
            const float x = density * d;
            return 1.0f - std::exp(-x * x);
        });
    }
    // Linear: 1 - (end - d) / (end - start). With the end at the start the scale is infinite
    // and the fog becomes a step at that depth.
    const float start = BitsFloat(s.render[D3DRENDERSTATE_FOGSTART]);
    const float end = BitsFloat(s.render[D3DRENDERSTATE_FOGEND]);
    const float scale = 1.0f / (end - start);
    return Fill(column, vertices, count, stride, amounts_.data(),
                [start, scale](float d) { return (d - start) * scale; });
}
