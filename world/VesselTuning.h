// The vessel's fixed constants of motion, camera placement and bubbles. Rates are per tick of
// 20 ms, angles in radians, lengths in world units. The speed limits come from the engine
// settings instead (VESSEL_MAX_SPEED, VESSEL_ACCELERATION, VESSEL_FRICTION).
#pragma once

#include <cstdint>

#include "geometry/Vec3.h"

namespace vessel {

// Pitch and yaw: each tick a held control changes the rate by one step, up to the limit; a
// released one lets it die away by one step (20 ticks from full rate to 0).
constexpr float kTurnRateStep = 0.0005f;
constexpr float kTurnRateLimit = 0.01f;

// Keypad 7 and 8 grow and shrink the vessel; the scale vector never gets shorter than this.
constexpr float kScaleStep = 0.05f;
constexpr float kMinScaleLength = 0.05f;

// Page Up and Page Down; the camera never comes nearer than this.
constexpr float kCameraDistanceStep = 1.0f;
constexpr float kNearestCameraDistance = -1.0f;
constexpr float kStartCameraDistance = -200.0f;
// The chase camera sits this far above the vessel in its slowly following frame.
constexpr float kChaseCameraHeight = 40.0f;
// How much of the way the chase camera's frame follows the vessel's orientation per tick.
constexpr float kCameraFollow = 0.02f;

// How much of the way the autopilot turns towards the molecule per tick, and the distance
// below which it has no direction to turn to.
constexpr float kAutopilotTurn = 0.006f;
constexpr float kAutopilotDeadRadius = 1.0f;

// One bubble every 41 ticks, the first in the first tick.
constexpr int32_t kBubbleInterval = 40;
// Released this far behind the vessel (times its scale), moved by 0 or 4 on x and 0 or 8 on y.
constexpr float kBubbleDistance = 40.0f;
constexpr int kBubbleJitterX = 4;
constexpr int kBubbleJitterY = 8;
constexpr float kBubbleSizeFactor = 0.01f;
// Rise along the vessel's up direction at release.
constexpr float kBubbleRiseSpeed = 0.1f;

// The speed bar through the overlay camera: length per unit of speed and height.
constexpr float kSpeedBarLengthPerSpeed = 5.0f;
constexpr float kSpeedBarHeight = 2.0f;
constexpr uint32_t kSpeedBarStartColor = 0x000000;
constexpr uint32_t kSpeedBarForwardColor = 0x00FF00;
constexpr uint32_t kSpeedBarReverseColor = 0xFF0000;

constexpr const char* kModelName = "UBoot.n3d";
constexpr const char* kBubbleModelName = "Blase.n3d";

}  // namespace vessel
