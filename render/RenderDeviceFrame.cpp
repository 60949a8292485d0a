// What a frame needs from the device: the base render states from the engine settings, the
// draw operations, materials and the head light, projection of a point to the screen, and
// presentation with recovery from lost surfaces.
#include <bit>
#include <cmath>
#include <limits>

#include "config/EngineSettings.h"
#include "geometry/Mat4.h"
#include "render/RenderDevice.h"

namespace {

// Runs the per-frame work on a device that already exists. The draw, light and projection methods
// call the device without testing it, so a successful Init has to come first; ApplyRenderSettings
// returns quietly without one. Results of device calls go into lastResult, where the next call
// overwrites them. Present flips in full screen and stretches the back buffer into the window
// otherwise, and both ways end in FramePresented, which reads lastResult and starts
// RestoreSurfaces when the surfaces are lost.
constexpr DWORD kBltFxSize = 100;  // the effects record's size the blit is told
constexpr float kMaterialPower = 1.0f;

// These compare sizes only. The members must also lie in the same order, because the casts below
// copy bytes without looking at names.
static_assert(sizeof(D3DCOLORVALUE) == sizeof(ColorValue), "colour layouts must match");
static_assert(sizeof(D3DVECTOR) == sizeof(Vec3), "vector layouts must match");
static_assert(sizeof(D3DMATRIX) == sizeof(Mat4), "matrix layouts must match");

// The layouts are the same, so the conversions are byte copies.
D3DCOLORVALUE ToD3D(const ColorValue& c) {
    return std::bit_cast<D3DCOLORVALUE>(c);
}
D3DVECTOR ToD3D(const Vec3& p) {
    return std::bit_cast<D3DVECTOR>(p);
}
Mat4 FromD3D(const D3DMATRIX& m) {
    return std::bit_cast<Mat4>(m);
}

struct Vec4 {
    float x, y, z, w;
};

// Row vector times matrix, with the fourth component carried along.
Vec4 Transform(const Vec4& p, const Mat4& m) {
    Vec4 r;
    r.x = p.x * m._11 + p.y * m._21 + p.z * m._31 + p.w * m._41;
    r.y = p.x * m._12 + p.y * m._22 + p.z * m._32 + p.w * m._42;
    r.z = p.x * m._13 + p.y * m._23 + p.z * m._33 + p.w * m._43;
    r.w = p.x * m._14 + p.y * m._24 + p.z * m._34 + p.w * m._44;
    return r;
}

DWORD Flag(bool on) {
    return on ? 1u : 0u;
}

}  // namespace

// The states stay with the device, so a newly created one needs this call again. Each setting
// overwrites lastResult, which afterwards tells only how the last texture stage call went.
void CRenderDevice::ApplyRenderSettings(const EngineSettings& settings) {
    if (!device)
        return;
    const auto state = [this](D3DRENDERSTATETYPE which, DWORD value) {
        lastResult = device->SetRenderState(which, value);
    };
    const auto stage = [this](D3DTEXTURESTAGESTATETYPE which, DWORD value) {
        lastResult = device->SetTextureStageState(0, which, value);
    };
    state(D3DRENDERSTATE_SHADEMODE, settings.RENDER_GOURAUD ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
    state(D3DRENDERSTATE_FILLMODE, settings.RENDER_SOLID ? D3DFILL_SOLID : D3DFILL_WIREFRAME);
    state(D3DRENDERSTATE_AMBIENT, settings.AMBIENT_LIGHT);
    state(D3DRENDERSTATE_DITHERENABLE, Flag(settings.RENDER_DITHER));
    state(D3DRENDERSTATE_SPECULARENABLE, Flag(settings.RENDER_SPECULAR));
    state(D3DRENDERSTATE_TEXTUREPERSPECTIVE, Flag(settings.RENDER_PERSPECTIVE));
    state(D3DRENDERSTATE_SUBPIXEL, Flag(settings.RENDER_SUBPIXEL));
    state(D3DRENDERSTATE_LIGHTING, 1);
    state(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
    state(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_WRAP);
    state(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR);
    state(D3DRENDERSTATE_COLORKEYENABLE, 1);
    // One plus one adds the source to what is already drawn, so 100 over 50 gives 150. The factors
    // take effect only while alpha blending is enabled, which is not done here.
    state(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    state(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    state(D3DRENDERSTATE_FOGENABLE, Flag(settings.RENDER_FOG));
    state(D3DRENDERSTATE_FOGCOLOR, settings.FOG_COLOR);
    state(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
    // The state takes a DWORD but reads it as the bits of a float: 1.0f has to arrive as
    // 0x3F800000, and a numeric cast would pass 1, a distance of almost zero.
    state(D3DRENDERSTATE_FOGSTART, std::bit_cast<DWORD>(settings.FOG_START));
    state(D3DRENDERSTATE_FOGEND, std::bit_cast<DWORD>(settings.FOG_END));
    stage(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    stage(D3DTSS_COLOROP, D3DTOP_MODULATE);
    stage(D3DTSS_MINFILTER, D3DTFN_LINEAR);
    stage(D3DTSS_MAGFILTER, D3DTFG_LINEAR);
}

HRESULT CRenderDevice::DrawTriangleList(const UnlitVertex* vertices, DWORD count) {
    lastResult = device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, vertices, count, 0);
    return lastResult;
}

HRESULT CRenderDevice::DrawTriangleStrip(const UnlitVertex* vertices, DWORD count) {
    lastResult = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, vertices, count, 0);
    return lastResult;
}

HRESULT CRenderDevice::DrawLitTriangleStrip(const LitVertex* vertices, DWORD count) {
    lastResult = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, vertices, count, 0);
    return lastResult;
}

HRESULT CRenderDevice::DrawLitLineList(const LitVertex* vertices, DWORD count) {
    lastResult = device->DrawPrimitive(D3DPT_LINELIST, D3DFVF_LVERTEX, vertices, count, 0);
    return lastResult;
}

// Shared corners are stored once and named by index: the 12 edges of a box take 8 vertices and 24
// indices. Each index must be below vertexCount.
HRESULT CRenderDevice::DrawLitIndexedLineList(const LitVertex* vertices, DWORD vertexCount,
                                              const uint16_t* indices, DWORD indexCount) {
    lastResult = device->DrawIndexedPrimitive(D3DPT_LINELIST, D3DFVF_LVERTEX, vertices, vertexCount,
                                              indices, indexCount, 0);
    return lastResult;
}

D3DMATERIAL7 CRenderDevice::MakeMaterial(const MaterialColors& colors) {
    D3DMATERIAL7 m;
    m.diffuse = ToD3D(colors.diffuse);
    m.ambient = ToD3D(colors.ambient);
    m.specular = ToD3D(colors.specular);
    m.emissive = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
    m.power = kMaterialPower;
    return m;
}

D3DMATERIAL7 CRenderDevice::MakeWhiteMaterial() {
    D3DMATERIAL7 m;
    m.diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    m.ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    m.specular = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0.5f};
    m.emissive = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
    m.power = kMaterialPower;
    return m;
}

void CRenderDevice::SetDirectionalLight(DWORD index, const ColorValue& ambient,
                                        const ColorValue& diffuse, const ColorValue& specular,
                                        const Vec3& direction) {
    D3DLIGHT7 light;
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvAmbient = ToD3D(ambient);
    light.dcvDiffuse = ToD3D(diffuse);
    light.dcvSpecular = ToD3D(specular);
    light.dvDirection = ToD3D(direction);
    light.dvPosition = D3DVECTOR{0.0f, 0.0f, 0.0f};
    // The largest range the device accepts: the square root of the largest float.
    light.dvRange = std::sqrt(std::numeric_limits<float>::max());
    light.dvFalloff = 0.0f;
    light.dvAttenuation0 = 0.0f;
    light.dvAttenuation1 = 0.0f;
    light.dvAttenuation2 = 0.0f;
    light.dvTheta = 0.0f;
    light.dvPhi = 0.0f;
    // The properties go in before the light is switched on, so that it does not shine with older
    // or default ones. The second result replaces the first, so lastResult reports the enabling
    // alone.
    lastResult = device->SetLight(index, &light);
    lastResult = device->LightEnable(index, true);
}

// Uses the matrices and viewport set on the device at the moment of the call, so they must be
// those the frame is drawn with. Points outside the view are not clipped.
Vec3 CRenderDevice::ProjectToScreen(float x, float y, float z) {
    D3DVIEWPORT7 viewport;
    lastResult = device->GetViewport(&viewport);
    const float halfWidth = static_cast<float>(viewport.dwWidth / 2);
    const float halfHeight = static_cast<float>(viewport.dwHeight / 2);
    D3DMATRIX world, view, projection;
    lastResult = device->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    lastResult = device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    lastResult = device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    // Applying the three in turn to a row vector is the same as World x View x Projection.
    Vec4 p{x, y, z, 1.0f};
    p = Transform(p, FromD3D(world));
    p = Transform(p, FromD3D(view));
    p = Transform(p, FromD3D(projection));
    // A point in the eye's own plane has no place on the screen; the centre keeps the
    // callers' integer conversions defined.
    if (p.w == 0.0f)
        return Vec3{halfWidth, halfHeight, 0.0f};
    // Division by w maps the view to -1 to 1, with y pointing up while screen rows run down. In a
    // 640 x 480 viewport, 0.5 and 0.5 become 1.5 * 320 = 480 and 0.5 * 240 = 120.
    return Vec3{(p.x / p.w + 1.0f) * halfWidth, (1.0f - p.y / p.w) * halfHeight, p.z / p.w};
}

// Must follow the flip or blit directly, since it judges lastResult. The restore writes lastResult
// too, so after a return of false it may no longer hold the presentation's error.
bool CRenderDevice::FramePresented() {
    if (Succeeded(lastResult))
        return true;
    // The frame is dropped either way; the restore lets the next one draw again.
    if (lastResult == DDERR_SURFACELOST)
        RestoreSurfaces();
    return false;
}

bool CRenderDevice::Flip() {
    if (!primary)
        return false;
    do {
        lastResult = primary->Flip(nullptr, 0);
    } while (lastResult == DDERR_WASSTILLDRAWING);
    return FramePresented();
}

bool CRenderDevice::BltStretch(IDirectDrawSurface7* source, IDirectDrawSurface7* destination,
                               RECT* sourceRect, RECT* destRect) {
    if (!source || !destination)
        return false;
    DDBLTFX fx;
    fx.dwSize = kBltFxSize;
    do {
        lastResult = destination->Blt(destRect, source, sourceRect, DDBLT_WAIT, &fx);
    } while (lastResult == DDERR_WASSTILLDRAWING);
    return FramePresented();
}

bool CRenderDevice::Present() {
    if (!windowed)
        return Flip();
    if (!window)
        return false;
    const SurfaceSize size = GetSurfaceSize(backBuffer);
    RECT sourceRect{0, 0, size.width, size.height};
    const RECT client = window->GetClientRect();
    // The primary surface covers the desktop, so the client corners must be in screen coordinates:
    // a 640 x 480 client area at (100, 80) gives 100, 80, 740, 560.
    const POINT topLeft = window->ClientToScreen(POINT{client.left, client.top});
    const POINT bottomRight = window->ClientToScreen(POINT{client.right, client.bottom});
    RECT destRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return BltStretch(backBuffer, primary, &sourceRect, &destRect);
}

// Restore gives a surface its memory back but not its picture, so named entries are redrawn from
// their bitmaps. The first surface that fails ends the pass. True means that the surfaces are
// back, not that every redraw worked, as the reload results are not examined.
bool CRenderDevice::RestoreSurfaces() {
    for (IDirectDrawSurface7* surface : {primary, backBuffer, zBuffer}) {
        if (!surface)
            continue;
        lastResult = surface->Restore();
        if (Failed(lastResult))
            return false;
    }
    for (TextureEntry* entry : textureTable) {
        if (!entry || !entry->surface)
            continue;
        lastResult = entry->surface->Restore();
        if (Failed(lastResult))
            return false;
        // An entry without a name has no bitmap to return to. ReloadTexture does not call back
        // into this method if the surface is lost again, which keeps the two from recursing.
        if (!entry->name.empty())
            ReloadTexture(entry);
    }
    for (TextureEntry* entry : imageTable) {
        if (!entry || !entry->surface)
            continue;
        lastResult = entry->surface->Restore();
        if (Failed(lastResult))
            return false;
        if (!entry->name.empty())
            ReloadImage(entry);
    }
    return true;
}
