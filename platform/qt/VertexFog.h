// Fog taken at the vertices, as the device's vertex fog modes ask: each vertex gets its fog
// factor from its view-space depth, and the factor (not the depth) is what runs across the
// primitive. GL's own fog would work out the factor at every pixel from the interpolated depth,
// which differs wherever a primitive reaches past FOG_START or FOG_END. So the device hands GL
// a fog coordinate per vertex instead: the fog amount 1 - f, under linear GL fog from 0 to 1,
// which gives back exactly the interpolated factor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/qt/DeviceState.h"

class VertexFog {
public:
    // GL fog settings under which a fog coordinate c leaves the colour c of the way to the fog.
    static constexpr float kGlStart = 0.0f;
    static constexpr float kGlEnd = 1.0f;

    // Fog is on and taken at the vertices: no table mode, a vertex mode other than none.
    static bool InUse(const DeviceState& s);

    // The fog amount of each of count vertices (positions as three floats at the start of each
    // stride-byte vertex), seen through the world and view transforms. false when no vertex is
    // fogged at all, so that the batch can go without the fog stage.
    bool Compute(const DeviceState& s, const uint8_t* vertices, size_t count, size_t stride);
    const float* Amounts() const { return amounts_.data(); }

private:
    std::vector<float> amounts_;
};
