// The fixed overlay camera: through it (and the scene's projection) the plane z = 0 is seen at
// depth 100 with x to the right and y up, so small overlays land in the screen's corners.
#pragma once

#include "geometry/Mat4.h"
#include "geometry/Vec3.h"

class CHudCamera {
public:
    // Stores the four values and computes view; it does not touch the device.
    CHudCamera(const Vec3& eye, const Vec3& target, const Vec3& up, float roll);
    virtual ~CHudCamera();

    CHudCamera(const CHudCamera&) = delete;
    CHudCamera& operator=(const CHudCamera&) = delete;

    Vec3 eye;
    Vec3 target;
    Vec3 up;
    float roll = 0.0f;
    Mat4 view;
};
