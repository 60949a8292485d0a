// Vector operations. Lengths are taken in double so that tiny and huge components neither
// underflow nor overflow on the way; results are stored as floats.
#include "geometry/Vec3.h"

#include <cmath>

#include "geometry/Mat4.h"

namespace {

// The squares of any finite floats fit a double, so the result is 0.0 only when all three
// components are zero. (1e-30, 0, 0) would square to 0 in float; here its length is about 1e-30
// and Vec3Normalize still gives (1, 0, 0).
double LengthOf(const Vec3& v) {
    const double x = v.x, y = v.y, z = v.z;
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

// Adding a vector to itself is fine: each component is read before it is written, and no later
// line reads it again.
Vec3& Vec3::operator+=(const Vec3& w) {
    x += w.x;
    y += w.y;
    z += w.z;
    return *this;
}

Vec3& Vec3::operator-=(const Vec3& w) {
    x -= w.x;
    y -= w.y;
    z -= w.z;
    return *this;
}

Vec3& Vec3::operator+=(float s) {
    x += s;
    y += s;
    z += s;
    return *this;
}

Vec3& Vec3::operator-=(float s) {
    x -= s;
    y -= s;
    z -= s;
    return *this;
}

Vec3 Vec3Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 Vec3Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Vec3MulComponents(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vec3 Vec3Scale(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

float Vec3Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Vec3Length(const Vec3& v) {
    return static_cast<float>(LengthOf(v));
}

Vec3 Vec3Normalize(const Vec3& v) {
    const double length = LengthOf(v);
    // A zero vector has no direction; handing it back keeps NaNs out of every caller's frame.
    if (length == 0.0) {
        return {};
    }
    return {static_cast<float>(v.x / length), static_cast<float>(v.y / length),
            static_cast<float>(v.z / length)};
}

// Order matters: x cross y gives (0, 0, 1) and y cross x gives (0, 0, -1). Parallel inputs or a
// zero input give a zero vector, which Mat4LookAt relies on to notice that it has no frame.
Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The fourth row is added whatever p stands for, so a direction passed through here is shifted by
// the translation too.
Vec3 Vec3TransformPoint(const Vec3& p, const Mat4& m) {
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
            p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// At t = 0 the four weights are 1, 0, 0, 0 and at t = 1 they are 0, 0, 1, 0, so the curve meets
// both end points. At t = 0.5 they are 0.5, 0.125, 0.5 and -0.125. t is not clamped.
Vec3 Vec3Hermite(const Vec3& p0, const Vec3& m0, const Vec3& p1, const Vec3& m1, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    return {h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x,
            h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y,
            h00 * p0.z + h10 * m0.z + h01 * p1.z + h11 * m1.z};
}
