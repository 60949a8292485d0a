// 4x4 matrix, row-major, _rc = row r, column c: the memory layout the render device takes as is.
// Points are row vectors transformed as p * M, so the translation sits in the fourth row.
// Mat4Multiply(a, b) returns b * a: "a after b".
#pragma once

#include "geometry/Vec3.h"

struct Mat4 {
    float _11 = 0, _12 = 0, _13 = 0, _14 = 0;
    float _21 = 0, _22 = 0, _23 = 0, _24 = 0;
    float _31 = 0, _32 = 0, _33 = 0, _34 = 0;
    float _41 = 0, _42 = 0, _43 = 0, _44 = 0;

    // Element (row, column), both counted from 0.
    float& At(int row, int column) { return (&_11)[row * 4 + column]; }
    float At(int row, int column) const { return (&_11)[row * 4 + column]; }
};
static_assert(sizeof(Mat4) == 64, "Mat4 is sixteen packed floats");

Mat4 Mat4Zero();
Mat4 Mat4Identity();
// The sine signs are deliberate: RotationZ maps (1,0,0) to (cos, -sin, 0) and
// RotationX maps (0,1,0) to (0, cos, -sin). Scene objects and LookAt rely on them.
Mat4 Mat4RotationX(float angle);
Mat4 Mat4RotationY(float angle);
Mat4 Mat4RotationZ(float angle);
Mat4 Mat4Translation(const Vec3& v);
Mat4 Mat4Scaling(const Vec3& v);
// b * a: b acts first, then a.
Mat4 Mat4Multiply(const Mat4& a, const Mat4& b);
// Inverse of an affine matrix. The identity comes back for a matrix whose fourth column strays
// from (0, 0, 0, 1) by more than 0.001 (compared in float: 0.001f itself passes) and for a
// singular upper-left 3x3 block. The result's fourth column is always (0, 0, 0, 1).
Mat4 Mat4Inverse(const Mat4& m);
// fov is the full vertical field of view; aspect scales the horizontal axis. Depth 0..1.
Mat4 Mat4Perspective(float nearPlane, float farPlane, float fov, float aspect);
// Left-handed view matrix; a non-zero roll turns the picture about the viewing axis. With no
// frame to build (eye equal to at, or up zero or along the viewing direction) the camera stays
// at eye looking down +z, still rolled.
Mat4 Mat4LookAt(const Vec3& eye, const Vec3& at, const Vec3& up, float roll);
