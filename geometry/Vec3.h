// Three-component vector: points, directions and per-axis scale factors.
// Points are row vectors; the math implies no unit (molecule coordinates are in angstrom).
#pragma once

struct Mat4;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3& operator+=(const Vec3& w);
    Vec3& operator-=(const Vec3& w);
    // The scalar is added to (subtracted from) each component.
    Vec3& operator+=(float s);
    Vec3& operator-=(float s);
};

Vec3 Vec3Add(const Vec3& a, const Vec3& b);
Vec3 Vec3Sub(const Vec3& a, const Vec3& b);
Vec3 Vec3MulComponents(const Vec3& a, const Vec3& b);
Vec3 Vec3Scale(const Vec3& v, float s);
float Vec3Dot(const Vec3& a, const Vec3& b);
float Vec3Length(const Vec3& v);
// Unit vector along v; a zero vector has no direction and comes back as the zero vector.
Vec3 Vec3Normalize(const Vec3& v);
Vec3 Vec3Cross(const Vec3& a, const Vec3& b);
// p * M with the fourth column ignored and no division by w.
Vec3 Vec3TransformPoint(const Vec3& p, const Mat4& m);
// Cubic Hermite point: start point, start tangent, end point, end tangent, parameter.
Vec3 Vec3Hermite(const Vec3& p0, const Vec3& m0, const Vec3& p1, const Vec3& m1, float t);
