// The main camera: where the view is seen from, with the head light that always shines along
// the viewing direction. The explorer vessel places it every tick; it is not a scene object.
#pragma once

#include "geometry/Mat4.h"
#include "geometry/Vec3.h"

class CCamera {
public:
    // Stores the four values, sets the view as the device's view transform and updates.
    CCamera(const Vec3& eye, const Vec3& target, const Vec3& up, float roll);
    virtual ~CCamera();

    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // The view transform, head light 0 and inverseViewRotation from eye, target and up.
    // Called at the start of every frame's 3D passes. Always true.
    bool Update();

    Vec3 eye;
    Vec3 target;
    Vec3 up;
    float roll = 0.0f;  // radians about the viewing axis
    Mat4 view;
    // Turns camera-facing geometry (bubbles, water) towards the viewer.
    Mat4 inverseViewRotation;
};
