// The little vector arithmetic the model builders need: points and directions in model space
// (x right, y up, z forward, Direct3D's left-handed frame) and points of 2D outlines.
#pragma once

#include <cmath>

struct V3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator-(V3 a) {
    return {-a.x, -a.y, -a.z};
}
inline V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(V3 a) {
    return std::sqrt(Dot(a, a));
}
inline V3 Normalize(V3 a) {
    const float length = Length(a);
    return length > 0.0f ? a * (1.0f / length) : V3{};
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
