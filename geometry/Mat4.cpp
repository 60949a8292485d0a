// Matrix operations for row vectors: p * M, translation in the fourth row. Products and the
// inverse are accumulated in double and stored as floats.
#include "geometry/Mat4.h"

#include <cmath>

namespace {

// How far the fourth column may stray from (0, 0, 0, 1) for a matrix to count as affine.
// Each distance is taken in float and compared with the float 0.001f, so a stored 0.001f or
// 0.999f passes, while 1.001f (1.0010000467) is a little more than 0.001 away and does not.
// Adding the tolerance to 1 instead would round 1.001 to 1.001f and let it through.
constexpr float kAffineTolerance = 0.001f;

bool IsAffine(const Mat4& m) {
    return std::fabs(m._44 - 1.0f) <= kAffineTolerance && std::fabs(m._14) <= kAffineTolerance &&
           std::fabs(m._24) <= kAffineTolerance && std::fabs(m._34) <= kAffineTolerance;
}

}  // namespace

Mat4 Mat4Zero() {
    return Mat4{};
}

Mat4 Mat4Identity() {
    Mat4 m;
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

Mat4 Mat4RotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Mat4 m = Mat4Identity();
    m._22 = c;
    m._23 = -s;
    m._32 = s;
    m._33 = c;
    return m;
}

Mat4 Mat4RotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Mat4 m = Mat4Identity();
    m._11 = c;
    m._13 = s;
    m._31 = -s;
    m._33 = c;
    return m;
}

Mat4 Mat4RotationZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Mat4 m = Mat4Identity();
    m._11 = c;
    m._12 = -s;
    m._21 = s;
    m._22 = c;
    return m;
}

Mat4 Mat4Translation(const Vec3& v) {
    Mat4 m = Mat4Identity();
    m._41 = v.x;
    m._42 = v.y;
    m._43 = v.z;
    return m;
}

Mat4 Mat4Scaling(const Vec3& v) {
    Mat4 m = Mat4Identity();
    m._11 = v.x;
    m._22 = v.y;
    m._33 = v.z;
    return m;
}

Mat4 Mat4Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(b.At(i, k)) * a.At(k, j);
            }
            r.At(i, j) = static_cast<float>(sum);
        }
    }
    return r;
}

Mat4 Mat4Inverse(const Mat4& m) {
    if (!IsAffine(m)) {
        return Mat4Identity();
    }
    const double m11 = m._11, m12 = m._12, m13 = m._13;
    const double m21 = m._21, m22 = m._22, m23 = m._23;
    const double m31 = m._31, m32 = m._32, m33 = m._33;
    const double det = m11 * (m22 * m33 - m23 * m32) - m12 * (m21 * m33 - m23 * m31) +
                       m13 * (m21 * m32 - m22 * m31);
    // A singular block has no inverse; the identity is the same harmless answer a
    // non-affine matrix gets, and keeps infinities out of the caller's geometry.
    if (det == 0.0) {
        return Mat4Identity();
    }
    const double r11 = (m22 * m33 - m23 * m32) / det;
    const double r12 = -(m12 * m33 - m13 * m32) / det;
    const double r13 = (m12 * m23 - m13 * m22) / det;
    const double r21 = -(m21 * m33 - m23 * m31) / det;
    const double r22 = (m11 * m33 - m13 * m31) / det;
    const double r23 = -(m11 * m23 - m13 * m21) / det;
    const double r31 = (m21 * m32 - m22 * m31) / det;
    const double r32 = -(m11 * m32 - m12 * m31) / det;
    const double r33 = (m11 * m22 - m12 * m21) / det;
    const double m41 = m._41, m42 = m._42, m43 = m._43;

    Mat4 r = Mat4Identity();
    r._11 = static_cast<float>(r11);
    r._12 = static_cast<float>(r12);
    r._13 = static_cast<float>(r13);
    r._21 = static_cast<float>(r21);
    r._22 = static_cast<float>(r22);
    r._23 = static_cast<float>(r23);
    r._31 = static_cast<float>(r31);
    r._32 = static_cast<float>(r32);
    r._33 = static_cast<float>(r33);
    r._41 = static_cast<float>(-(m41 * r11 + m42 * r21 + m43 * r31));
    r._42 = static_cast<float>(-(m41 * r12 + m42 * r22 + m43 * r32));
    r._43 = static_cast<float>(-(m41 * r13 + m42 * r23 + m43 * r33));
    return r;
}

Mat4 Mat4Perspective(float nearPlane, float farPlane, float fov, float aspect) {
    const float q = farPlane / (farPlane - nearPlane);
    const float h = std::cos(fov * 0.5f) / std::sin(fov * 0.5f);
    Mat4 m = Mat4Zero();
    m._11 = aspect * h;
    m._22 = h;
    m._33 = q;
    m._34 = 1.0f;
    m._43 = -nearPlane * q;
    return m;
}

Mat4 Mat4LookAt(const Vec3& eye, const Vec3& at, const Vec3& up, float roll) {
    const Vec3 zAxis = Vec3Normalize(Vec3Sub(at, eye));
    const Vec3 xRaw = Vec3Cross(up, zAxis);
    const Vec3 yAxis = Vec3Normalize(Vec3Cross(zAxis, xRaw));
    const Vec3 xAxis = Vec3Normalize(xRaw);

    Mat4 view;
    // With eye on target, or up along the viewing direction, there is no frame to build; the
    // camera then keeps its place and looks down +z instead of collapsing the picture.
    if (xAxis.x == 0.0f && xAxis.y == 0.0f && xAxis.z == 0.0f) {
        view = Mat4Translation({-eye.x, -eye.y, -eye.z});
    } else {
        view = Mat4Identity();
        view._11 = xAxis.x;
        view._21 = xAxis.y;
        view._31 = xAxis.z;
        view._12 = yAxis.x;
        view._22 = yAxis.y;
        view._32 = yAxis.z;
        view._13 = zAxis.x;
        view._23 = zAxis.y;
        view._33 = zAxis.z;
        view._41 = -Vec3Dot(eye, xAxis);
        view._42 = -Vec3Dot(eye, yAxis);
        view._43 = -Vec3Dot(eye, zAxis);
    }
    if (roll != 0.0f) {
        view = Mat4Multiply(Mat4RotationZ(-roll), view);
    }
    return view;
}
