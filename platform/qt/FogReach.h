// Linear fog leaves a colour exactly as it is wherever the eye distance is at most FOG_START.
// When every vertex of a batch lies that near, the fog stage changes no pixel but still costs
// software GL one more interpolant per primitive (about a quarter of the set-up time of a large
// line list), so the device may draw such a batch without it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/qt/DeviceState.h"

// True when linear fog is on and no point of the given vertices (positions as three floats at
// the start of each stride-byte vertex, seen through the world and view transforms) comes as far
// as the fog start. False whenever that cannot be shown (other fog modes, projective transforms,
// non-finite positions).
bool LinearFogOutOfReach(const DeviceState& s, const uint8_t* vertices, size_t count,
                         size_t stride);
