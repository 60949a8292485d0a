// The explorer vessel: the user's submarine-like craft. Every tick it reads the keyboard and the
// joystick (or lets the autopilot steer it towards the molecule), turns and moves, places the
// main camera behind or beside it and now and then releases a rising bubble. It also draws the
// speed bar in the lower-left corner and its own head-up information.
#pragma once

#include <cstdint>

#include "geometry/Quat.h"
#include "geometry/Vec3.h"
#include "world/SceneObject.h"

class CModel;

class CVessel : public CSceneObject {
public:
    // model may be null (a missing model file): nothing of the vessel is drawn then, the speed
    // bar still is. world is computed at once, since the first frame comes before the first
    // tick.
    CVessel(CModel* model, const Vec3& position, const Vec3& scale);

    // The opaque parts of the model and, while ShowInfo, the information texts.
    bool Draw() override;
    // The translucent parts of the model and the speed bar.
    bool DrawBlended() override;
    // Keys, steering, movement, the main camera and bubble release. Always true.
    bool Update() override;

    // The manual controls: turn rates from the arrows or the stick, speed from Shift/Control
    // or joystick buttons 0/1.
    void SteerManually();
    // Turns the orientation a little towards the molecule object; the speed stays the user's.
    void SteerAutopilot();
    void Accelerate();
    void Decelerate();
    void ApplyFriction();
    // Through the overlay camera: from (-38, -32, 0), 2 units high, 5 units long per unit of
    // speed, to the right when moving forwards.
    void DrawSpeedBar();

    CModel* model = nullptr;         // owned by the model cache
    int32_t bubbleCountdown = 0;     // ticks until the next bubble
    float speed = 0.0f;              // world units per tick along forward; negative: backwards
    float pitchRate = 0.0f;          // radians per tick about the vessel's x axis
    float yawRate = 0.0f;            // radians per tick about the vessel's y axis
    float cameraDistance = -200.0f;  // along the camera's z axis; always -1 or less
    Vec3 forward{0.0f, 0.0f, 1.0f};  // unit direction of travel, set by every tick
    Quat orientation;                // identity at the start
    Quat cameraOrientation;          // follows orientation slowly; turns the chase camera

private:
    // world from orientation, scale and position: the rotation acts first, then the scaling,
    // then the translation.
    void UpdateWorld();
    void PlaceCamera();
    void ReleaseBubble();
    void AddInformationTexts() const;
};
