/*
 * Decides from a snapshot of the device's transforms and fog states, taken once in the
 * constructor, which boxes can be skipped and how large a length can appear. The tests stay right
 * only while the world, view, projection and fog states are those the constructor read, so an
 * object is built after they are set and before the draws it guards. Where the snapshot cannot be
 * used the constructor returns early and the defaults stand: Sees then answers true and
 * PixelsAcross infinity, so doubt leads to more drawing, not less.
 */
#include "layers/ViewCulling.h"

#include <bit>
#include <cmath>
#include <limits>

#include "render/RenderDevice.h"

namespace {

// Keeps a decision clear of the rounding in the device's own transforms.
constexpr float kRelativeMargin = 1.0e-3f;

// Row vectors: a point goes through a, then b.
void Product(const float a[16], const float b[16], float out[16]) {
    // out is written while a and b are still being read, so it must be neither of them.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    }
}

struct Vec4 {
    float x, y, z, w;
};

// w is left undivided, because the plane tests compare x, y and z against it even for points
// behind the eye.
Vec4 Transform(const Vec3& p, const float m[16]) {
    return Vec4{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14],
                p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15]};
}

bool FogIsLinear(IDirect3DDevice7* d) {
    DWORD on = 0, table = D3DFOG_NONE, vertex = D3DFOG_NONE;
    d->GetRenderState(D3DRENDERSTATE_FOGENABLE, &on);
    d->GetRenderState(D3DRENDERSTATE_FOGTABLEMODE, &table);
    d->GetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, &vertex);
    // A table mode takes precedence over the vertex mode. A query that fails leaves the initial
    // values, which count as no linear fog.
    return on != 0 && (table != D3DFOG_NONE ? table : vertex) == D3DFOG_LINEAR;
}

}  // namespace

// fmin and fmax pass over a NaN, so a coordinate without a value leaves the box as it was.
void ChunkBox::Add(const Vec3& p, float margin) {
    min = Vec3{std::fmin(min.x, p.x - margin), std::fmin(min.y, p.y - margin),
               std::fmin(min.z, p.z - margin)};
    max = Vec3{std::fmax(max.x, p.x + margin), std::fmax(max.y, p.y + margin),
               std::fmax(max.z, p.z + margin)};
}

CViewCulling::CViewCulling(IDirect3DDevice7* d, const CullingChoice& choice, Blending blending) {
    if (!d)
        return;
    D3DMATRIX world, view, projection;
    if (Failed(d->GetTransform(D3DTRANSFORMSTATE_WORLD, &world)) ||
        Failed(d->GetTransform(D3DTRANSFORMSTATE_VIEW, &view)) ||
        Failed(d->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection))) {
        return;
    }
    // A perspective projection carries the eye depth into w.
    const float* p = projection.m;
    // Written as a negated comparison so that a NaN is turned away too; p[15] must be 0 for w to
    // be a pure multiple of the eye depth.
    if (!(p[11] > 0.0f) || p[15] != 0.0f)
        return;
    Product(world.m, view.m, toEye_);
    Product(toEye_, projection.m, toClip_);
    for (float v : toClip_) {
        if (!std::isfinite(v))
            return;
    }
    // Set apart from active_ and before the fog is looked at: PixelsAcross needs the camera even
    // when culling is switched off.
    perspective_ = true;
    active_ = choice.enabled;
    float scale = 0.0f;
    // With row vectors, each of the first three rows is where a unit step along one axis ends up,
    // so a uniform world scale of 2 gives 2.
    for (int r = 0; r < 3; ++r) {
        const float* row = &toEye_[r * 4];
        scale = std::fmax(scale, std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]));
    }
    worldScale_ = scale;
    D3DVIEWPORT7 viewport{};
    if (Succeeded(d->GetViewport(&viewport)))
        pixelsPerSlope_ = 0.5f * static_cast<float>(viewport.dwHeight) * std::fabs(p[5]);

    if (!active_ || !FogIsLinear(d))
        return;
    DWORD startBits = 0, endBits = 0, fogColor = 0;
    d->GetRenderState(D3DRENDERSTATE_FOGSTART, &startBits);
    d->GetRenderState(D3DRENDERSTATE_FOGEND, &endBits);
    d->GetRenderState(D3DRENDERSTATE_FOGCOLOR, &fogColor);
    const float start = std::bit_cast<float>(startBits);
    const float end = std::bit_cast<float>(endBits);
    // Also false when either bound is NaN, and fogHides_ then stays false.
    if (!(end > start) || !std::isfinite(end))
        return;
    // The top byte is no part of the colour comparison.
    fogColor &= 0x00FFFFFFu;
    fogHides_ = blending == Blending::kAdditive
                    ? fogColor == 0
                    : choice.backgroundKnown && fogColor == (choice.background & 0x00FFFFFFu);
    // Pushed outward by a thousandth: an end of 100 hides from 100.1 on.
    fogEnd_ = end + std::fabs(end) * kRelativeMargin;
}

bool CViewCulling::Sees(const ChunkBox& box) const {
    if (!active_)
        return true;
    if (box.IsEmpty())
        return false;
    // Outside when all eight corners lie beyond the same one of the planes.
    unsigned outsideAll = 0x7Fu;  // left, right, bottom, top, near, far, fog end
    for (int k = 0; k < 8; ++k) {
        const Vec3 corner{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                          k & 4 ? box.max.z : box.min.z};
        const Vec4 c = Transform(corner, toClip_);
        // The margin is added by size, not by factor, so that it also widens the volume where w is
        // negative.
        const float w = c.w + std::fabs(c.w) * kRelativeMargin;
        unsigned outside = 0;
        outside |= c.x < -w ? 0x01u : 0u;
        outside |= c.x > w ? 0x02u : 0u;
        outside |= c.y < -w ? 0x04u : 0u;
        outside |= c.y > w ? 0x08u : 0u;
        outside |= c.z < -std::fabs(c.w) * kRelativeMargin ? 0x10u : 0u;
        outside |= c.z > w ? 0x20u : 0u;
        if (fogHides_ && Transform(corner, toEye_).z > fogEnd_)
            outside |= 0x40u;
        outsideAll &= outside;
        if (outsideAll == 0)
            return true;
    }
    return outsideAll == 0;
}

float CViewCulling::PixelsAcross(const ChunkBox& box, float length) const {
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    if (!perspective_ || box.IsEmpty() || !(pixelsPerSlope_ > 0.0f))
        return kUnbounded;
    // The box's nearest depth: its centre's, less the most the half diagonal can take off.
    const Vec3 centre{0.5f * (box.min.x + box.max.x), 0.5f * (box.min.y + box.max.y),
                      0.5f * (box.min.z + box.max.z)};
    const Vec3 half{0.5f * (box.max.x - box.min.x), 0.5f * (box.max.y - box.min.y),
                    0.5f * (box.max.z - box.min.z)};
    const float reach = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    // For half extents 3, 4, 0 the reach is 5; at scale 2 and a centre depth of 110 the nearest
    // depth is 100. A length of 1.5 with 500 pixels per slope then gives 1.5 * 2 * 500 / 100 = 15
    // pixels.
    const float nearest = Transform(centre, toEye_).z - reach * worldScale_;
    if (!(nearest > 0.0f))
        return kUnbounded;
    return length * worldScale_ * pixelsPerSlope_ / nearest;
}
