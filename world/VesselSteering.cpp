// How the vessel is steered: by hand (arrows or stick, Shift/Control or buttons 0/1) or by the
// autopilot, which turns it towards the molecule and leaves the speed to the user.
#include <cmath>

#include "config/EngineSettings.h"
#include "world/InputQueries.h"
#include "world/SceneState.h"
#include "world/Vessel.h"
#include "world/VesselTuning.h"

namespace {

constexpr Vec3 kAxisZ{0.0f, 0.0f, 1.0f};
constexpr int kThrottleButton = 0;
constexpr int kBrakeButton = 1;

// A turn rate that is not asked for dies away by one step per tick, stopping at 0.
float TowardsZero(float rate) {
    if (rate > 0.0f)
        return std::fmax(rate - vessel::kTurnRateStep, 0.0f);
    if (rate < 0.0f)
        return std::fmin(rate + vessel::kTurnRateStep, 0.0f);
    return rate;
}

float Faster(float rate) {
    return std::fmin(rate + vessel::kTurnRateStep, vessel::kTurnRateLimit);
}

float Slower(float rate) {
    return std::fmax(rate - vessel::kTurnRateStep, -vessel::kTurnRateLimit);
}

bool ThrottleDown() {
    return input::JoystickButtonDown(kThrottleButton) || input::KeyDown(DIK_LSHIFT);
}

bool BrakeDown() {
    return input::JoystickButtonDown(kBrakeButton) || input::KeyDown(DIK_LCONTROL);
}

float MaxSpeed() {
    return theSettings ? theSettings->VESSEL_MAX_SPEED : 0.0f;
}
float Acceleration() {
    return theSettings ? theSettings->VESSEL_ACCELERATION : 0.0f;
}
float Friction() {
    return theSettings ? theSettings->VESSEL_FRICTION : 0.0f;
}

// A speed the settings made meaningless (NaN or infinite steps) stops the vessel instead of
// carrying it out of the world for the rest of the run.
float Finite(float speed) {
    return std::isfinite(speed) ? speed : 0.0f;
}

}  // namespace

void CVessel::SteerManually() {
    // The stick wins over the arrows when both are used: its test comes first.
    const int32_t x = input::JoystickX();
    const int32_t y = input::JoystickY();
    if (x < 0 || input::KeyDown(DIK_LEFT))
        yawRate = Faster(yawRate);
    else if (x > 0 || input::KeyDown(DIK_RIGHT))
        yawRate = Slower(yawRate);
    else
        yawRate = TowardsZero(yawRate);

    if (y < 0 || input::KeyDown(DIK_UP))
        pitchRate = Slower(pitchRate);
    else if (y > 0 || input::KeyDown(DIK_DOWN))
        pitchRate = Faster(pitchRate);
    else
        pitchRate = TowardsZero(pitchRate);

    if (ThrottleDown())
        Accelerate();
    else if (BrakeDown())
        Decelerate();
    else
        ApplyFriction();
}

void CVessel::SteerAutopilot() {
    // At a negative speed the autopilot accelerates every tick until it no longer is; braking
    // never makes it fly backwards.
    if (speed < 0.0f || ThrottleDown()) {
        Accelerate();
    } else if (BrakeDown()) {
        Decelerate();
        if (speed < 0.0f)
            speed = 0.0f;
    } else {
        ApplyFriction();
    }

    // Without a molecule object there is nothing to turn to.
    if (MoleculeObjectIndex < 0 || MoleculeObjectIndex >= kMaxSceneObjects)
        return;
    const CSceneObject* molecule = SceneObjects[MoleculeObjectIndex];
    if (!molecule)
        return;
    const Vec3 d = Vec3Sub(position, molecule->position);  // from the molecule to the vessel
    const float distance = Vec3Length(d);
    // Too near to have a direction, or so far that the direction is lost to overflow.
    if (!(distance >= vessel::kAutopilotDeadRadius) || !std::isfinite(distance))
        return;
    // With z negated, the arc from +z gives the orientation whose forward points from the
    // vessel to the molecule.
    const Vec3 n = Vec3Normalize(Vec3{d.x, d.y, -d.z});
    const Quat target = QuatFromArc(kAxisZ, n);
    orientation = QuatNormalize(QuatLerp(vessel::kAutopilotTurn, orientation, target));
}

void CVessel::Accelerate() {
    speed += Acceleration();
    if (speed > MaxSpeed())
        speed = MaxSpeed();
    speed = Finite(speed);
}

void CVessel::Decelerate() {
    speed -= Acceleration();
    if (speed < -MaxSpeed())
        speed = -MaxSpeed();
    speed = Finite(speed);
}

void CVessel::ApplyFriction() {
    if (speed < 0.0f) {
        speed += Friction();
        if (speed > 0.0f)
            speed = 0.0f;
    } else if (speed > 0.0f) {
        speed -= Friction();
        if (speed < 0.0f)
            speed = 0.0f;
    }
    speed = Finite(speed);
}
