// The vessel's tick: the keys of the vessel, steering, movement, the main camera and bubbles.
#include "world/Vessel.h"

#include <cmath>
#include <cstdlib>

#include "geometry/Mat4.h"
#include "render/ModelCache.h"
#include "world/Bubble.h"
#include "world/Camera.h"
#include "world/InputQueries.h"
#include "world/SceneState.h"
#include "world/VesselTuning.h"

namespace {

constexpr Vec3 kAxisX{1.0f, 0.0f, 0.0f};
constexpr Vec3 kAxisY{0.0f, 1.0f, 0.0f};
constexpr Vec3 kAxisZ{0.0f, 0.0f, 1.0f};

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

CVessel::CVessel(CModel* model_, const Vec3& position_, const Vec3& scale_)
    : model(model_), cameraDistance(vessel::kStartCameraDistance) {
    position = position_;
    scale = scale_;
    UpdateWorld();
}

void CVessel::UpdateWorld() {
    const Mat4 r = Mat4FromQuat(orientation);
    world = Mat4Multiply(Mat4Multiply(Mat4Translation(position), Mat4Scaling(scale)), r);
}

bool CVessel::Update() {
    using namespace vessel;
    if (input::KeyPressed(DIK_A))
        AutoPilot = !AutoPilot;
    if (input::KeyDown(DIK_S))
        speed = 0.0f;

    if (input::KeyDown(DIK_NUMPAD7)) {
        scale += kScaleStep;
    } else if (input::KeyDown(DIK_NUMPAD8)) {
        scale -= kScaleStep;
        if (Vec3Length(scale) < kMinScaleLength)
            scale = Vec3{kMinScaleLength, kMinScaleLength, kMinScaleLength};
    }

    // Key 2 is not looked at in a tick that saw key 1 pressed; its press is reported next tick.
    if (input::KeyPressed(DIK_1))
        CameraMode = 0;
    else if (input::KeyPressed(DIK_2))
        CameraMode = 1;

    if (input::KeyDown(DIK_PRIOR)) {
        cameraDistance += kCameraDistanceStep;
        if (cameraDistance > kNearestCameraDistance)
            cameraDistance = kNearestCameraDistance;
    } else if (input::KeyDown(DIK_NEXT)) {
        cameraDistance -= kCameraDistanceStep;
    }

    if (AutoPilot) {
        SteerAutopilot();
    } else {
        SteerManually();
        const Quat qp = QuatFromAxisAngle(pitchRate, kAxisX);
        const Quat qy = QuatFromAxisAngle(yawRate, kAxisY);
        orientation = QuatNormalize(QuatMultiply(QuatMultiply(qp, qy), orientation));
    }

    // The translation is the position before this tick's move: the drawn model trails the
    // position by one tick's movement.
    UpdateWorld();
    const Mat4 r = Mat4FromQuat(orientation);
    forward = Vec3Normalize(Vec3TransformPoint(kAxisZ, r));
    // A move that would leave the range of floats (huge speed settings) is not made: the
    // vessel, its camera and its bubbles stay where numbers still mean places.
    const Vec3 moved = Vec3Add(position, Vec3Scale(forward, speed));
    if (IsFinite(moved))
        position = moved;

    cameraOrientation = QuatNormalize(QuatLerp(kCameraFollow, cameraOrientation, orientation));
    PlaceCamera();
    ReleaseBubble();
    return true;
}

void CVessel::PlaceCamera() {
    using namespace vessel;
    if (!MainCamera)
        return;
    Vec3 eye;
    Vec3 up;
    if (CameraMode == 0) {
        // Above and behind the vessel in its slowly following frame, looking at it.
        const Mat4 c = Mat4FromQuat(cameraOrientation);
        eye = Vec3Add(position,
                      Vec3TransformPoint(Vec3{0.0f, kChaseCameraHeight, cameraDistance}, c));
        up = Vec3Normalize(Vec3TransformPoint(kAxisY, c));
    } else {
        // Along the world's z axis; it does not turn with the vessel.
        eye = Vec3Add(position, Vec3{0.0f, 0.0f, cameraDistance});
        up = kAxisY;
    }
    // A vessel placed where no number means a place (NaN in the settings) leaves the camera
    // where it was, so the rest of the scene stays in view.
    if (!IsFinite(eye) || !IsFinite(position) || !IsFinite(up))
        return;
    MainCamera->eye = eye;
    MainCamera->target = position;
    MainCamera->up = up;
}

void CVessel::ReleaseBubble() {
    using namespace vessel;
    const int32_t n = bubbleCountdown;
    bubbleCountdown = n - 1;
    if (n > 0)
        return;
    bubbleCountdown = kBubbleInterval;

    // Only two bits of each number are used, so the generator's sequence does not matter.
    const int r = std::rand();
    Vec3 offset = Vec3Scale(forward, kBubbleDistance);
    offset +=
        Vec3{static_cast<float>(r & kBubbleJitterX), static_cast<float>(r & kBubbleJitterY), 0.0f};
    offset = Vec3TransformPoint(offset, Mat4Scaling(scale));
    const Vec3 velocity =
        Vec3Scale(Vec3TransformPoint(kAxisY, Mat4FromQuat(orientation)), kBubbleRiseSpeed);
    // With the 64 entries taken the bubble is deleted at once and simply lost.
    AddSceneObject(new CBubble(GetModel(kBubbleModelName), Vec3Sub(position, offset),
                               Vec3Scale(scale, kBubbleSizeFactor), velocity));
}
