#include "layers/Tube.h"

#include <cmath>
#include <cstdint>

#include "layers/ColoredVertex.h"
#include "render/RenderDevice.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int64_t kFullTurn = 360;

// A unit vector across axis (a unit vector, or zero): built on the coordinate axis that is
// least along it. A zero axis has nothing to be across and gives zero.
Vec3 AnyAcross(const Vec3& axis) {
    const float ax = std::fabs(axis.x), ay = std::fabs(axis.y), az = std::fabs(axis.z);
    Vec3 reference{0.0f, 0.0f, 1.0f};
    if (ax <= ay && ax <= az)
        reference = Vec3{1.0f, 0.0f, 0.0f};
    else if (ay <= az)
        reference = Vec3{0.0f, 1.0f, 0.0f};
    return Vec3Normalize(Vec3Cross(axis, reference));
}

}  // namespace

void DrawTube(CRenderDevice& device, const Vec3& from, const Vec3& to, float radius,
              int stepDegrees, uint32_t fromColor, uint32_t toColor) {
    IDirect3DDevice7* d3d = device.device;
    if (!d3d)
        return;
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    d3d->SetTexture(0, nullptr);
    const Vec3 axis = Vec3Normalize(Vec3Sub(from, to));
    Vec3 u1 = Vec3Normalize(Vec3Cross(axis, from));
    // The start point on the tube's axis (the line through both points meets the origin) gives
    // no direction across it.
    if (u1.x == 0.0f && u1.y == 0.0f && u1.z == 0.0f)
        u1 = AnyAcross(axis);
    const Vec3 u2 = Vec3Cross(axis, u1);
    // Whole degrees in 64 bits: no step, however large, can make the angle wrap round.
    for (int64_t e = 0; stepDegrees > 0 && e < kFullTurn; e += stepDegrees) {
        const float a1 = static_cast<float>(e) * kPi / 180.0f;
        const float a2 = static_cast<float>(e + stepDegrees) * kPi / 180.0f;
        const Vec3 r1 =
            Vec3Scale(Vec3Add(Vec3Scale(u1, std::sin(a1)), Vec3Scale(u2, std::cos(a1))), radius);
        const Vec3 r2 =
            Vec3Scale(Vec3Add(Vec3Scale(u1, std::sin(a2)), Vec3Scale(u2, std::cos(a2))), radius);
        const LitVertex face[4] = {layers::ColoredVertex(Vec3Add(from, r1), fromColor),
                                   layers::ColoredVertex(Vec3Add(from, r2), fromColor),
                                   layers::ColoredVertex(Vec3Add(to, r1), toColor),
                                   layers::ColoredVertex(Vec3Add(to, r2), toColor)};
        device.DrawLitTriangleStrip(face, 4);
    }
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
}
