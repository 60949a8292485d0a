// Quaternion operations, scalar first. Only QuatNormalize and QuatFromArc produce unit
// quaternions; everything else keeps whatever length its inputs had.
#include "geometry/Quat.h"

#include <cmath>

#include "geometry/Mat4.h"

namespace {

// Beyond these dot products the two directions count as the same or as opposite; a dot
// exactly at either value still takes the general formula.
constexpr float kArcSameDirection = 0.99999f;
constexpr float kArcOppositeDirection = -0.99999f;
// Below this length of (u.x, u.y) the vector lies on the z axis and (-u.y, u.x, 0) would
// be too short to give a reliable half-turn axis.
constexpr double kArcMinXyLength = 1e-6;

}  // namespace

Quat QuatIdentity() {
    return {1.0f, 0.0f, 0.0f, 0.0f};
}

Quat QuatNegate(const Quat& q) {
    return {-q.w, -q.x, -q.y, -q.z};
}

Quat QuatAdd(const Quat& a, const Quat& b) {
    return {a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z};
}

Quat QuatScale(const Quat& q, float s) {
    return {q.w * s, q.x * s, q.y * s, q.z * s};
}

float QuatDot(const Quat& a, const Quat& b) {
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

Quat QuatNormalize(const Quat& q) {
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    // A zero quaternion is no rotation at all; the identity keeps an orientation that is
    // renormalised every tick from turning into NaNs for good.
    if (length == 0.0) {
        return QuatIdentity();
    }
    return {static_cast<float>(w / length), static_cast<float>(x / length),
            static_cast<float>(y / length), static_cast<float>(z / length)};
}

Quat QuatMultiply(const Quat& a, const Quat& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y,
            a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
            a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x};
}

Quat QuatFromAxisAngle(float angle, const Vec3& axis) {
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Quat QuatFromArc(const Vec3& u, const Vec3& v) {
    const float d = Vec3Dot(u, v);
    if (d > kArcSameDirection) {
        return QuatIdentity();
    }
    if (d < kArcOppositeDirection) {
        const double ux = u.x, uy = u.y;
        const Vec3 n = std::sqrt(ux * ux + uy * uy) >= kArcMinXyLength
                           ? Vec3Normalize({-u.y, u.x, 0.0f})
                           : Vec3Normalize({-u.z, 0.0f, u.x});
        return {0.0f, n.x, n.y, n.z};
    }
    const Vec3 n = Vec3Normalize(Vec3Cross(u, v));
    const double dd = d;
    const float s = static_cast<float>(std::sqrt((1.0 - dd) * 0.5));
    return {static_cast<float>(std::sqrt((1.0 + dd) * 0.5)), n.x * s, n.y * s, n.z * s};
}

Quat QuatLerp(float t, const Quat& a, const Quat& b) {
    // Going towards -b, the same rotation, keeps the path on the shorter arc.
    const Quat target = QuatDot(a, b) < 0.0f ? QuatNegate(b) : b;
    const float keep = 1.0f - t;
    return {a.w * keep + target.w * t, a.x * keep + target.x * t, a.y * keep + target.y * t,
            a.z * keep + target.z * t};
}

Mat4 Mat4FromQuat(const Quat& q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    Mat4 m = Mat4Identity();
    m._11 = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m._12 = 2.0f * (x * y - w * z);
    m._13 = 2.0f * (x * z + w * y);
    m._21 = 2.0f * (x * y + w * z);
    m._22 = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m._23 = 2.0f * (y * z - w * x);
    m._31 = 2.0f * (x * z - w * y);
    m._32 = 2.0f * (y * z + w * x);
    m._33 = 1.0f - 2.0f * x * x - 2.0f * y * y;
    return m;
}
