/*
 * Builds the view once, from members that must stay declared before it.
 */
#include "world/HudCamera.h"

CHudCamera::CHudCamera(const Vec3& eye_, const Vec3& target_, const Vec3& up_, float roll_)
    : eye(eye_), target(target_), up(up_), roll(roll_), view(Mat4LookAt(eye, target, up, roll)) {}

CHudCamera::~CHudCamera() = default;
