/*
 * Supplies the starting state of a 3D device from two tables that list just the states whose start
 * value is not 0. The span functions expose the tables themselves, while the fill functions expand
 * them into full arrays indexed by state number. The fill functions also apply what the tables
 * cannot express: the missing z-buffer and the stages after the first.
 */
#include "platform/graphics/DeviceDefaults.h"

#include <array>
#include <bit>

namespace {

// States are stored as DWORDs, so a float travels as its bit pattern: 1.0f becomes 0x3F800000, not
// 1.
constexpr DWORD FloatBits(float f) {
    return std::bit_cast<DWORD>(f);
}

constexpr std::array kRenderStates{
    DeviceStateDefault{D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_WRAP},
    DeviceStateDefault{D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1},
    DeviceStateDefault{D3DRENDERSTATE_ZENABLE, D3DZB_TRUE},
    DeviceStateDefault{D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
    DeviceStateDefault{D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
    DeviceStateDefault{D3DRENDERSTATE_ZWRITEENABLE, 1},
    DeviceStateDefault{D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST},
    DeviceStateDefault{D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
    DeviceStateDefault{D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
    DeviceStateDefault{D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
    DeviceStateDefault{D3DRENDERSTATE_ZFUNC, kCmpLessEqual},
    DeviceStateDefault{D3DRENDERSTATE_FOGSTART, FloatBits(0.0f)},
    DeviceStateDefault{D3DRENDERSTATE_FOGEND, FloatBits(1.0f)},
    DeviceStateDefault{kRenderStateFogDensity, FloatBits(1.0f)},
    DeviceStateDefault{D3DRENDERSTATE_LIGHTING, 1},
};

constexpr std::array kStageStates{
    DeviceStateDefault{D3DTSS_COLOROP, D3DTOP_MODULATE},
    DeviceStateDefault{D3DTSS_COLORARG1, D3DTA_TEXTURE},
    DeviceStateDefault{D3DTSS_COLORARG2, D3DTA_CURRENT},
    DeviceStateDefault{D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    DeviceStateDefault{D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    DeviceStateDefault{D3DTSS_ALPHAARG2, D3DTA_CURRENT},
    DeviceStateDefault{D3DTSS_ADDRESS, D3DTADDRESS_WRAP},
    DeviceStateDefault{D3DTSS_MAGFILTER, D3DTFG_POINT},
    DeviceStateDefault{D3DTSS_MINFILTER, D3DTFN_POINT},
};

}  // namespace

std::span<const DeviceStateDefault> DefaultRenderStates() {
    return kRenderStates;
}

std::span<const DeviceStateDefault> DefaultStageStates() {
    return kStageStates;
}

void FillDefaultRenderStates(DWORD* render, bool hasDepth) {
    // Zeroing has to come first, as the table covers only part of the array; render needs room for
    // kRenderStateCount entries.
    for (DWORD i = 0; i < kRenderStateCount; ++i) render[i] = 0;
    for (const DeviceStateDefault& d : kRenderStates) render[d.state] = d.value;
    if (!hasDepth)
        render[D3DRENDERSTATE_ZENABLE] = D3DZB_FALSE;
}

void FillDefaultStageStates(DWORD* stageStates, DWORD stage) {
    for (DWORD i = 0; i < kTextureStageStateCount; ++i) stageStates[i] = 0;
    for (const DeviceStateDefault& d : kStageStates) stageStates[d.state] = d.value;
    // The table describes stage 0, so both operations are overwritten after it is applied; the
    // arguments, filters and addressing stay as in stage 0.
    if (stage > 0) {
        stageStates[D3DTSS_COLOROP] = D3DTOP_DISABLE;
        stageStates[D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
    }
}
