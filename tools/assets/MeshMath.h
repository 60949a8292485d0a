// The little vector arithmetic the model builders need: points and directions in model space
// (x right, y up, z forward, Direct3D's left-handed frame) and points of 2D outlines.
#pragma once

#include <cmath>

#include "geometry/Vec3.h"

// Model-space points and directions are the program's own vectors; the operators only make the
// builders read like the geometry they describe.
using V3 = Vec3;

inline V3 operator+(V3 a, V3 b) {
    return Vec3Add(a, b);
}
inline V3 operator-(V3 a, V3 b) {
    return Vec3Sub(a, b);
}
inline V3 operator-(V3 a) {
    return Vec3Scale(a, -1.0f);
}
inline V3 operator*(V3 a, float s) {
    return Vec3Scale(a, s);
}
inline float Dot(V3 a, V3 b) {
    return Vec3Dot(a, b);
}
inline V3 Cross(V3 a, V3 b) {
    return Vec3Cross(a, b);
}
inline float Length(V3 a) {
    return Vec3Length(a);
}
// A zero vector stays zero.
inline V3 Normalize(V3 a) {
    return Vec3Normalize(a);
}
// a turned by angle radians about the unit axis (Rodrigues' formula).
inline V3 RotateAbout(V3 a, V3 axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return a * c + Cross(axis, a) * s + axis * (Dot(axis, a) * (1.0f - c));
}

struct P2 {
    float u = 0.0f;
    float v = 0.0f;
};

constexpr float kPi = 3.14159265358979f;
