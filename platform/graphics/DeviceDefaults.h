// The states a freshly created 3D device holds, one table for every implementation of it, so
// that code tested against the fake meets the same starting point on the real device.
#pragma once

#include <span>

#include "platform/graphics/GraphicsTypes.h"

// Device states that the shared header does not name but a caller may still pass.
constexpr DWORD kRenderStateFogDensity = 38;
constexpr DWORD kCmpLessEqual = 4;  // D3DCMP_LESSEQUAL, the default depth test

struct DeviceStateDefault {
    DWORD state;
    DWORD value;
};

// Render states that do not start at 0. ZENABLE is D3DZB_TRUE here; a device whose render
// target has no z-buffer attached when it is created starts with D3DZB_FALSE instead.
std::span<const DeviceStateDefault> DefaultRenderStates();
// Texture-stage states of stage 0 that do not start at 0. Later stages start the same, except
// that their colour and alpha operations are D3DTOP_DISABLE.
std::span<const DeviceStateDefault> DefaultStageStates();

// Fills kRenderStateCount render states.
void FillDefaultRenderStates(DWORD* render, bool hasDepth);
// Fills kTextureStageStateCount states of the given stage.
void FillDefaultStageStates(DWORD* stageStates, DWORD stage);
