/*
 * Stores the state set on the device and a copy of every accepted draw, so both can be looked at
 * afterwards. Calls go through Record first, where a test may inject a failure; then come the
 * argument checks, and only then does state change. A call that fails therefore leaves the state
 * as it was, yet still appears in the log. Draws are accepted only between BeginScene and
 * EndScene, and both draw calls end in RecordDraw, which holds their common checks. The plain
 * readers at the end return state without logging.
 */
#include "platform/fake/FakeDirect3DDevice.h"

#include <cstring>

#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeNames.h"
#include "platform/fake/FakeSurface.h"
#include "platform/graphics/DeviceDefaults.h"

namespace {

D3DMATRIX Identity() {
    D3DMATRIX m;
    // In sixteen values of a 4 by 4 matrix the diagonal is every fifth one.
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Guards each index into transforms_, so a new transform outside this range needs a wider check
// and room in the array.
bool ValidTransform(D3DTRANSFORMSTATETYPE which) {
    return which >= D3DTRANSFORMSTATE_WORLD && which <= D3DTRANSFORMSTATE_PROJECTION;
}

// RecordDraw copies kVertexBytes for each vertex whichever format is given, so a format added here
// must have that same vertex size.
bool ValidFvf(DWORD fvf) {
    return fvf == D3DFVF_VERTEX || fvf == D3DFVF_LVERTEX;
}

bool ValidPrimitive(D3DPRIMITIVETYPE type) {
    return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN;
}

const char* LightTypeText(DWORD type) {
    switch (type) {
        case D3DLIGHT_POINT:
            return "POINT";
        case D3DLIGHT_SPOT:
            return "SPOT";
        case D3DLIGHT_DIRECTIONAL:
            return "DIRECTIONAL";
        default:
            // An unknown type only changes the log text; SetLight still stores the light.
            return "?";
    }
}

}  // namespace

FakeDirect3DDevice::FakeDirect3DDevice(FakeGraphicsSystem& system, const D3DDEVICEDESC7& caps,
                                       IDirectDrawSurface7* renderTarget)
    : system_(system), caps_(caps), renderTarget_(renderTarget) {
    // The defaults a freshly created device starts with: depth testing is on when the render
    // target has a z-buffer attached.
    bool hasDepth = false;
    // A target that is null or not a MemorySurface leaves depth testing off and the viewport as it
    // was initialised.
    if (auto* target = dynamic_cast<MemorySurface*>(renderTarget)) {
        for (IDirectDrawSurface7* attached : target->Attached()) {
            auto* surface = dynamic_cast<MemorySurface*>(attached);
            // One attached z-buffer is enough, whatever its place in the list; other attachments
            // do not reset the flag.
            hasDepth = hasDepth || (surface && (surface->Caps().dwCaps & DDSCAPS_ZBUFFER));
        }
    }
    FillDefaultRenderStates(renderStates_, hasDepth);
    for (DWORD s = 0; s < kStages; ++s) FillDefaultStageStates(stageStates_[s], s);
    for (D3DMATRIX& m : transforms_) m = Identity();
    if (auto* target = dynamic_cast<MemorySurface*>(renderTarget)) {
        // The viewport starts as large as the target, so drawing covers it before the first
        // SetViewport.
        viewport_.dwWidth = target->Width();
        viewport_.dwHeight = target->Height();
    }
    system_.ObjectCreated();
    // Announced last, when the states, transforms and viewport are filled in; the destructor
    // withdraws the device first, before the object count drops.
    system_.DeviceCreated(this);
}

FakeDirect3DDevice::~FakeDirect3DDevice() {
    system_.DeviceDestroyed(this);
    system_.ObjectReleased();
}

// The fixed object name lets a failure rule such as "Device.SetViewport" match this device's calls
// only by that prefix.
HRESULT FakeDirect3DDevice::Record(const char* method, const std::string& arguments) {
    return system_.Log().Record("Device", method, arguments);
}

void FakeDirect3DDevice::Release() {
    // The result is dropped, so deletion goes ahead even when a failure is injected for Release.
    Record("Release", "Device");
    delete this;
}

HRESULT FakeDirect3DDevice::GetCaps(D3DDEVICEDESC7* desc) {
    const HRESULT hr = Record("GetCaps", "");
    if (Failed(hr))
        return hr;
    if (!desc)
        return DDERR_INVALIDPARAMS;
    *desc = caps_;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    const HRESULT hr =
        Record("SetRenderState", FakeRenderStateText(state) + ", " + std::to_string(value));
    if (Failed(hr))
        return hr;
    // The call is already in the log here, so a test sees a refused state as well.
    if (state >= kRenderStateCount)
        return DDERR_INVALIDPARAMS;
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    const HRESULT hr = Record("GetRenderState", FakeRenderStateText(state));
    if (Failed(hr))
        return hr;
    if (state >= kRenderStateCount || !value)
        return DDERR_INVALIDPARAMS;
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                                 DWORD value) {
    const HRESULT hr = Record("SetTextureStageState", std::to_string(stage) + ", " +
                                                          FakeTextureStageStateText(state) + ", " +
                                                          std::to_string(value));
    if (Failed(hr))
        return hr;
    // Both indexes are checked, as together they pick one entry of a two-dimensional table.
    if (stage >= kStages || state >= kTextureStageStateCount)
        return DDERR_INVALIDPARAMS;
    stageStates_[stage][state] = value;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix) {
    // The log names the transform but not its values; a test reads those through GetTransform or
    // Transform.
    const HRESULT hr = Record("SetTransform", FakeTransformText(which));
    if (Failed(hr))
        return hr;
    if (!ValidTransform(which) || !matrix)
        return DDERR_INVALIDPARAMS;
    transforms_[which] = *matrix;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix) {
    const HRESULT hr = Record("GetTransform", FakeTransformText(which));
    if (Failed(hr))
        return hr;
    if (!ValidTransform(which) || !matrix)
        return DDERR_INVALIDPARAMS;
    *matrix = transforms_[which];
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::SetViewport(const D3DVIEWPORT7* viewport) {
    // The text is built before the null check below, so it has to handle a null viewport itself. A
    // 640 by 480 viewport at the origin starts "0, 0, 640, 480".
    const HRESULT hr = Record(
        "SetViewport",
        viewport
            ? std::to_string(viewport->dwX) + ", " + std::to_string(viewport->dwY) + ", " +
                  std::to_string(viewport->dwWidth) + ", " + std::to_string(viewport->dwHeight) +
                  ", " + FakeFloatText(viewport->dvMinZ) + ", " + FakeFloatText(viewport->dvMaxZ)
            : std::string("null"));
    if (Failed(hr))
        return hr;
    if (!viewport)
        return DDERR_INVALIDPARAMS;
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::GetViewport(D3DVIEWPORT7* viewport) {
    const HRESULT hr = Record("GetViewport", "");
    if (Failed(hr))
        return hr;
    if (!viewport)
        return DDERR_INVALIDPARAMS;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::SetLight(DWORD index, const D3DLIGHT7* light) {
    const HRESULT hr = Record("SetLight", std::to_string(index) + ", " +
                                              (light ? LightTypeText(light->dltType) : "null"));
    if (Failed(hr))
        return hr;
    if (!light)
        return DDERR_INVALIDPARAMS;
    // Only the description is replaced; whether the light is enabled stays as LightEnable left it.
    lights_[index].light = *light;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::LightEnable(DWORD index, bool enable) {
    const HRESULT hr =
        Record("LightEnable", std::to_string(index) + ", " + (enable ? "TRUE" : "FALSE"));
    if (Failed(hr))
        return hr;
    // Does not ask whether SetLight was called for this index, so the two calls may come in either
    // order.
    lights_[index].enabled = enable;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::SetMaterial(const D3DMATERIAL7* material) {
    const HRESULT hr = Record("SetMaterial", "");
    if (Failed(hr))
        return hr;
    if (!material)
        return DDERR_INVALIDPARAMS;
    material_ = *material;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
    const HRESULT hr =
        Record("SetTexture", std::to_string(stage) + ", " + FakeSurfaceLabel(texture));
    if (Failed(hr))
        return hr;
    // One texture is kept, for stage 0, although stage states exist for kStages stages.
    if (stage != 0)
        return DDERR_INVALIDPARAMS;
    // Null is accepted: the draws that follow are then kept without a texture.
    texture_ = texture;
    return D3D_OK;
}

// Checks and logs only; no pixel or depth value changes. Tests of clearing thus look at the log
// line, which holds the count of rectangles but not their corners.
HRESULT FakeDirect3DDevice::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags,
                                  D3DCOLOR color, float z, DWORD stencil) {
    const HRESULT hr = Record(
        "Clear", std::to_string(rectCount) + ", " + FakeClearFlagsText(flags) + ", " +
                     FakeHex(color) + ", " + FakeFloatText(z) + ", " + std::to_string(stencil));
    if (Failed(hr))
        return hr;
    // Null rects are fine with a count of 0.
    if (rectCount > 0 && !rects)
        return DDERR_INVALIDPARAMS;
    if (TargetLost())
        return DDERR_SURFACELOST;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::BeginScene() {
    const HRESULT hr = Record("BeginScene", "");
    if (Failed(hr))
        return hr;
    if (inScene_)
        return D3DERR_SCENE_IN_SCENE;
    if (TargetLost())
        return DDERR_SURFACELOST;
    // Set only on success. After an injected failure the scene is still closed, and a following
    // EndScene returns D3DERR_SCENE_NOT_IN_SCENE.
    inScene_ = true;
    return D3D_OK;
}

// Does not ask whether the target is lost, so a scene can still be closed when its surface was
// lost after BeginScene.
HRESULT FakeDirect3DDevice::EndScene() {
    const HRESULT hr = Record("EndScene", "");
    if (Failed(hr))
        return hr;
    if (!inScene_)
        return D3DERR_SCENE_NOT_IN_SCENE;
    inScene_ = false;
    return D3D_OK;
}

HRESULT FakeDirect3DDevice::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                                          DWORD vertexCount, DWORD flags) {
    const HRESULT hr =
        Record("DrawPrimitive", FakePrimitiveText(type) + ", " + FakeHex(fvf) + ", " +
                                    std::to_string(vertexCount) + ", " + FakeHex(flags));
    if (Failed(hr))
        return hr;
    FakeDraw draw;
    draw.type = type;
    draw.fvf = fvf;
    draw.vertexCount = vertexCount;
    // The null stands for having no indices; RecordDraw then leaves the draw's index list empty.
    return RecordDraw(std::move(draw), vertices, nullptr);
}

HRESULT FakeDirect3DDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf,
                                                 const void* vertices, DWORD vertexCount,
                                                 const uint16_t* indices, DWORD indexCount,
                                                 DWORD flags) {
    const HRESULT hr =
        Record("DrawIndexedPrimitive", FakePrimitiveText(type) + ", " + FakeHex(fvf) + ", " +
                                           std::to_string(vertexCount) + ", " +
                                           std::to_string(indexCount) + ", " + FakeHex(flags));
    if (Failed(hr))
        return hr;
    FakeDraw draw;
    draw.type = type;
    draw.fvf = fvf;
    draw.vertexCount = vertexCount;
    draw.indexCount = indexCount;
    // Tells RecordDraw to check the indices against vertexCount; without it they would be stored
    // unchecked.
    draw.indexed = true;
    return RecordDraw(std::move(draw), vertices, indices);
}

bool FakeDirect3DDevice::TargetLost() const {
    // Asked without a log line: the device looks at its target, the caller did not.
    auto* target = dynamic_cast<MemorySurface*>(renderTarget_);
    // The qualified name bypasses virtual dispatch, so an override in a derived class is not run.
    // A target that is not a MemorySurface counts as not lost.
    return target && target->MemorySurface::IsLost() != DD_OK;
}

// Keeps a draw only after all checks pass, so a refused draw leaves no entry in draws_, just its
// log line. The draw comes by value and is moved into the list.
HRESULT FakeDirect3DDevice::RecordDraw(FakeDraw draw, const void* vertices,
                                       const uint16_t* indices) {
    // The checks and their order are the device contract's (DirectDraw.h).
    if (!inScene_)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (TargetLost())
        return DDERR_SURFACELOST;
    if (!ValidFvf(draw.fvf) || !ValidPrimitive(draw.type))
        return DDERR_INVALIDPARAMS;
    if (draw.indexed) {
        if (!indices && draw.indexCount > 0)
            return DDERR_INVALIDPARAMS;
        for (DWORD i = 0; i < draw.indexCount; ++i) {
            // With 4 vertices the indices 0 to 3 pass and 4 is refused. With no vertices any index
            // at all is refused.
            if (indices[i] >= draw.vertexCount)
                return DDERR_INVALIDPARAMS;
        }
    }
    if (draw.vertexCount > 0 && !vertices)
        return DDERR_INVALIDPARAMS;
    // A draw of nothing succeeds and is kept: a molecule without bonds still makes its call.
    if (draw.vertexCount > 0) {
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        // The bytes are copied, so the caller may change or free its buffer after the call. The
        // count is widened to size_t before the multiplication.
        draw.vertices.assign(bytes, bytes + static_cast<size_t>(draw.vertexCount) * kVertexBytes);
    }
    if (indices)
        draw.indices.assign(indices, indices + draw.indexCount);
    // Remembers the texture bound at this moment; a later SetTexture does not alter draws already
    // kept.
    draw.texture = texture_;
    draws_.push_back(std::move(draw));
    return D3D_OK;
}

// Unlike GetRenderState this cannot fail: a state out of range reads as 0, which looks the same as
// a stored 0.
DWORD FakeDirect3DDevice::RenderState(D3DRENDERSTATETYPE state) const {
    return state < kRenderStateCount ? renderStates_[state] : 0;
}

DWORD FakeDirect3DDevice::TextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const {
    // The stage is tested before the state, and either one out of range gives 0.
    return stage < kStages && state < kTextureStageStateCount ? stageStates_[stage][state] : 0;
}

const D3DMATRIX& FakeDirect3DDevice::Transform(D3DTRANSFORMSTATETYPE which) const {
    // A reference needs some element to refer to, so an invalid transform gives entry 0. The
    // reference follows later SetTransform calls; copy the matrix to compare before and after.
    return transforms_[ValidTransform(which) ? static_cast<DWORD>(which) : 0u];
}
