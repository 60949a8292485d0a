// What the molecule layers need to know of the main camera. The cameras live above the layers
// (they belong to the scene), so the scene hands these values in every frame.
#pragma once

#include "geometry/Mat4.h"
#include "geometry/Vec3.h"

struct CameraView {
    Vec3 eye;     // world coordinates
    Vec3 target;  // the point looked at, world coordinates
    // The inverse of the rotation part of the view matrix: turns geometry built in the xy plane
    // towards the viewer (the water squares).
    Mat4 inverseViewRotation = Mat4Identity();
};
