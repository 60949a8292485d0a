// Everything the 3D device's callers set, in the device's own terms, with the values a fresh
// device starts with; and which group of GL state each render state feeds, so that a change
// re-applies only that group.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/graphics/DeviceDefaults.h"
#include "platform/graphics/GraphicsTypes.h"

class GlTextureSurface;

// Device state values that the shared header does not name but a caller may still pass.
constexpr DWORD kFogExp = 1;
constexpr DWORD kFogExp2 = 2;
constexpr DWORD kTextureAddressMirror = 2;

// Float render states (fog start, end, density) travel as the bits of their float in a DWORD.
inline float BitsFloat(DWORD bits) {
    return std::bit_cast<float>(bits);
}

struct DeviceState {
    static constexpr DWORD kMaxLights = 8;

    DWORD render[kRenderStateCount] = {};
    DWORD stage[kTextureStageStateCount] = {};  // texture stage 0
    D3DMATRIX world;
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DVIEWPORT7 viewport;
    D3DMATERIAL7 material;
    D3DLIGHT7 lights[kMaxLights];
    bool lightEnabled[kMaxLights] = {};
    GlTextureSurface* texture = nullptr;
    bool hasDepth = false;  // the render target has a z-buffer
    // Not a caller's state: the target's rows run bottom-up this frame (the window's own
    // buffer), so y is not flipped into GL and rectangles are mirrored by the target's height.
    bool rowsBottomUp = false;
    DWORD targetHeight = 0;
};

// A fresh device on a target of width x height: the shared default states (depth testing on
// exactly when there is a z-buffer), identity transforms, a viewport covering the target.
DeviceState DefaultDeviceState(DWORD width, DWORD height, bool hasDepth);
// The light a device enables when LightEnable names an index that was never set: white,
// directional, pointing along +z.
D3DLIGHT7 DefaultLight();
D3DMATRIX IdentityMatrix();
// Whether two states would draw alike: every value a caller set, the texture included.
bool SameDeviceState(const DeviceState& a, const DeviceState& b);

enum DirtyBits : uint32_t {
    kDirtyRaster = 1u << 0,
    kDirtyDepth = 1u << 1,
    kDirtyBlend = 1u << 2,
    kDirtyFog = 1u << 3,
    kDirtyLightModel = 1u << 4,
    kDirtyMaterial = 1u << 5,
    kDirtyTexture = 1u << 6,
    kDirtyModelView = 1u << 7,
    kDirtyProjection = 1u << 8,
    kDirtyLights = 1u << 9,
    kDirtyViewport = 1u << 10,
    kDirtyVertexFormat = 1u << 11,
    kDirtyAll = (1u << 12) - 1,
};

// The GL state groups a render state feeds; 0 for states with no GL effect (perspective-correct
// texturing and sub-pixel accuracy are always on).
uint32_t DirtyBitsOfRenderState(DWORD state);
