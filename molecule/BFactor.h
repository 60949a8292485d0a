// An atom's B-factor as the atom slots keep it: hundredths in 16 bits, so that it fits the room
// the chain letter leaves in a slot. Values below 0 keep 0 and values above 655.35 keep 655.35;
// within that range the two decimals PDB and mmCIF files write are kept exactly, which the
// confidence bands of a predicted model (edges at whole numbers) depend on.
#pragma once

#include <cmath>
#include <cstdint>

constexpr float kHighestKeptBFactor = 655.35f;

inline uint16_t PackBFactor(float value) {
    if (!(value > 0.0f))  // NaN too
        return 0;
    if (value >= kHighestKeptBFactor)
        return UINT16_MAX;
    return static_cast<uint16_t>(std::lround(static_cast<double>(value) * 100.0));
}

inline float BFactorValue(uint16_t packed) {
    return static_cast<float>(packed) / 100.0f;
}
