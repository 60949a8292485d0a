/*
 * Builds the state a fresh device starts with, tells whether two states are the same, and maps a
 * changed render state to the GL groups that depend on it. None of these functions calls GL or
 * keeps anything between calls: they return values or bits, and applying them is up to the caller.
 */
#include "platform/qt/DeviceState.h"

#include <cstring>

namespace {

// For an array member T is the whole array, so sizeof covers every element. Comparing bits differs
// from ==: 0.0f and -0.0f count as different, while a NaN equals a NaN with the same bits.
template <typename T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

D3DMATRIX IdentityMatrix() {
    D3DMATRIX m;
    // The diagonal of a 4x4 matrix stored row by row lies at r * 4 + r: 0, 5, 10 and 15.
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

D3DLIGHT7 DefaultLight() {
    D3DLIGHT7 light;
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    light.dvDirection = D3DVECTOR{0.0f, 0.0f, 1.0f};
    return light;
}

// rowsBottomUp and targetHeight take no part, so states that differ only there count as the same.
// A new field set by callers must be added here, or changes to it go unnoticed.
bool SameDeviceState(const DeviceState& a, const DeviceState& b) {
    // Field by field: the structure's padding is not part of the state.
    return a.texture == b.texture && a.hasDepth == b.hasDepth && SameBytes(a.render, b.render) &&
           SameBytes(a.stage, b.stage) && SameBytes(a.world, b.world) &&
           SameBytes(a.view, b.view) && SameBytes(a.projection, b.projection) &&
           SameBytes(a.viewport, b.viewport) && SameBytes(a.material, b.material) &&
           SameBytes(a.lights, b.lights) && SameBytes(a.lightEnabled, b.lightEnabled);
}

DeviceState DefaultDeviceState(DWORD width, DWORD height, bool hasDepth) {
    DeviceState s;
    s.hasDepth = hasDepth;
    FillDefaultRenderStates(s.render, hasDepth);
    FillDefaultStageStates(s.stage, 0);
    s.world = s.view = s.projection = IdentityMatrix();
    // In order: x, y, width, height, then the depth range from 0 to 1.
    s.viewport = D3DVIEWPORT7{0, 0, width, height, 0.0f, 1.0f};
    return s;
}

uint32_t DirtyBitsOfRenderState(DWORD state) {
    switch (state) {
        case D3DRENDERSTATE_FILLMODE:
        case D3DRENDERSTATE_SHADEMODE:
        case D3DRENDERSTATE_CULLMODE:
        case D3DRENDERSTATE_DITHERENABLE:
            return kDirtyRaster;
        case D3DRENDERSTATE_ZENABLE:
        case D3DRENDERSTATE_ZWRITEENABLE:
        case D3DRENDERSTATE_ZFUNC:
            return kDirtyDepth;
        case D3DRENDERSTATE_ALPHABLENDENABLE:
        case D3DRENDERSTATE_SRCBLEND:
        case D3DRENDERSTATE_DESTBLEND:
            return kDirtyBlend;
        case D3DRENDERSTATE_FOGENABLE:
        case D3DRENDERSTATE_FOGCOLOR:
        case D3DRENDERSTATE_FOGTABLEMODE:
        case D3DRENDERSTATE_FOGSTART:
        case D3DRENDERSTATE_FOGEND:
        case D3DRENDERSTATE_FOGVERTEXMODE:
        case kRenderStateFogDensity:
            return kDirtyFog;
        case D3DRENDERSTATE_AMBIENT:
            return kDirtyLightModel;
        // The one state here that feeds two groups, so both bits are set: 32 + 2048 = 2080.
        case D3DRENDERSTATE_SPECULARENABLE:
            return kDirtyMaterial | kDirtyVertexFormat;
        case D3DRENDERSTATE_LIGHTING:
            return kDirtyVertexFormat;
        case D3DRENDERSTATE_COLORKEYENABLE:
        case D3DRENDERSTATE_ALPHATESTENABLE:
        case D3DRENDERSTATE_TEXTUREADDRESS:
        case D3DRENDERSTATE_TEXTUREMAG:
            return kDirtyTexture;
        case D3DRENDERSTATE_TEXTUREPERSPECTIVE:
        case D3DRENDERSTATE_SUBPIXEL:
            // The RENDER_PERSPECTIVE and RENDER_SUBPIXEL settings land here and change
            // nothing: OpenGL always interpolates texture coordinates perspective-correctly
            // and rasterises at sub-pixel precision, so there is no GL state to switch. The
            // values are still kept and read back like any other state.
            return 0;
        // An unlisted state re-applies nothing, so one that gains a GL effect needs its own case.
        default:
            return 0;
    }
}
