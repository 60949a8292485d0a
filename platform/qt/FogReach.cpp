#include "platform/qt/FogReach.h"

#include <cstring>

namespace {

// Keeps the bound clear of the rounding in GL's own transform and interpolation.
constexpr float kMargin = 1.0f - 1.0e-4f;

// Row vectors: a point goes through a, then b.
D3DMATRIX Product(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX p;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[r * 4 + k] * b.m[k * 4 + c];
            p.m[r * 4 + c] = sum;
        }
    }
    return p;
}

}  // namespace

bool LinearFogOutOfReach(const DeviceState& s, const uint8_t* vertices, size_t count,
                         size_t stride) {
    const DWORD table = s.render[D3DRENDERSTATE_FOGTABLEMODE];
    const DWORD mode = table != D3DFOG_NONE ? table : s.render[D3DRENDERSTATE_FOGVERTEXMODE];
    if (s.render[D3DRENDERSTATE_FOGENABLE] == 0 || mode != D3DFOG_LINEAR)
        return false;
    const float start = BitsFloat(s.render[D3DRENDERSTATE_FOGSTART]);
    const float end = BitsFloat(s.render[D3DRENDERSTATE_FOGEND]);
    if (!(start > 0.0f) || !(end > start))
        return false;
    const D3DMATRIX eye = Product(s.world, s.view);
    const float* m = eye.m;
    // With a w other than 1 the eye distance is not what is computed below.
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f)
        return false;
    // The radial distance bounds the eye-plane depth GL may use instead, and a point inside
    // a primitive is never farther than the farthest of its corners.
    const float limit = start * kMargin;
    const float limit2 = limit * limit;
    for (size_t i = 0; i < count; ++i) {
        float p[3];
        std::memcpy(p, vertices + i * stride, sizeof p);
        const float x = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
        const float y = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
        const float z = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
        if (!(x * x + y * y + z * z <= limit2))
            return false;  // also for NaN
    }
    return true;
}
