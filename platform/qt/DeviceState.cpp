#include "platform/qt/DeviceState.h"

#include <cstring>

namespace {

DWORD FloatBits(float f) {
    DWORD bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

D3DMATRIX IdentityMatrix() {
    D3DMATRIX m;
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

DeviceState DefaultDeviceState(DWORD width, DWORD height, bool hasDepth) {
    DeviceState s;
    s.hasDepth = hasDepth;
    DWORD* r = s.render;
    r[D3DRENDERSTATE_TEXTUREADDRESS] = D3DTADDRESS_WRAP;
    r[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
    r[D3DRENDERSTATE_ZENABLE] = hasDepth ? D3DZB_TRUE : D3DZB_FALSE;
    r[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    r[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    r[D3DRENDERSTATE_ZWRITEENABLE] = 1;
    r[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
    r[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    r[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    r[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    r[D3DRENDERSTATE_ZFUNC] = kCmpLessEqual;
    r[D3DRENDERSTATE_FOGSTART] = FloatBits(0.0f);
    r[D3DRENDERSTATE_FOGEND] = FloatBits(1.0f);
    r[kRenderStateFogDensity] = FloatBits(1.0f);
    r[D3DRENDERSTATE_LIGHTING] = 1;
    DWORD* t = s.stage;
    t[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    t[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
    t[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    t[D3DTSS_MINFILTER] = D3DTFN_POINT;
    s.world = s.view = s.projection = IdentityMatrix();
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
        default:
            return 0;
    }
}
