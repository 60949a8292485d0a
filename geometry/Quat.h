// Rotation quaternion, scalar first: (w, x, y, z). The identity is (1, 0, 0, 0).
// Nothing renormalises unless its name says so; angles are radians.
#pragma once

#include "geometry/Vec3.h"

struct Mat4;

struct Quat {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Quat QuatIdentity();
Quat QuatNegate(const Quat& q);
Quat QuatAdd(const Quat& a, const Quat& b);
Quat QuatScale(const Quat& q, float s);
float QuatDot(const Quat& a, const Quat& b);
// A zero quaternion, which is no rotation, comes back as the identity.
Quat QuatNormalize(const Quat& q);
// Hamilton product a * b.
Quat QuatMultiply(const Quat& a, const Quat& b);
// The axis is used as given, not normalised.
Quat QuatFromAxisAngle(float angle, const Vec3& axis);
// Shortest rotation taking unit vector u onto unit vector v.
Quat QuatFromArc(const Vec3& u, const Vec3& v);
// Parameter first: t = 0 gives a, t = 1 gives b (or -b on the shorter arc). Not renormalised.
Quat QuatLerp(float t, const Quat& a, const Quat& b);
Mat4 Mat4FromQuat(const Quat& q);
