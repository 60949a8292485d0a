/*
 * Turns state changes and small draws into few GL calls. A setter that changes something GL
 * depends on goes through Changing before it writes state_, so that a queued batch keeps the state
 * it was made under. Draw calls meet in Queue, which appends to the batch or flushes it first;
 * FlushDraws picks the state to draw under, and IssueBatch applies the dirty groups and draws.
 * dirty_ records where GL lags behind state_, and the context's generation and state owner tell
 * when that record no longer holds.
 */
#include "platform/qt/GlDevice.h"

#include <QOpenGLFunctions_3_0>
#include <algorithm>
#include <cstring>

#include "platform/qt/FogReach.h"
#include "platform/qt/GlRenderTarget.h"
#include "platform/qt/GlStateApply.h"
#include "platform/qt/GlTextureSurface.h"
#include "platform/qt/VertexFog.h"

namespace {

// Compares bits, not values: 0.0 and -0.0 count as different, which costs no more than a needless
// re-apply, while identical NaNs count as equal.
bool SameBytes(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

GLenum GlMode(PrimitiveClass c) {
    switch (c) {
        case PrimitiveClass::kPoints:
            return GL_POINTS;
        case PrimitiveClass::kLines:
            return GL_LINES;
        case PrimitiveClass::kTriangles:
            return GL_TRIANGLES;
    }
    return GL_TRIANGLES;
}

}  // namespace

// target is read at once for the default state, so it must not be null; the device does not own it
// and forgets it in SurfaceDestroyed.
GlDevice::GlDevice(std::shared_ptr<GlContext> context, GlRenderTarget* target, D3DDEVICEDESC7 desc)
    : context_(std::move(context)), target_(target), desc_(desc) {
    state_ = DefaultDeviceState(target_->Width(), target_->Height(), target_->HasDepth());
    context_->AddObserver(this);
}

// Draws still queued are dropped, not issued. Both registrations must end here, or the context
// would keep calling a deleted device.
GlDevice::~GlDevice() {
    context_->DropPending(this);
    context_->RemoveObserver(this);
}

// The flushes run before the texture pointer is forgotten, because the queued draws may sample it.
// They leave the batch empty, so state_ can then be altered directly, without Changing.
void GlDevice::SurfaceDestroyed(MemorySurface* surface) {
    if (batchStateHeld_ && surface == batchState_.texture)
        FlushDraws();
    if (surface == state_.texture) {
        FlushDraws();
        state_.texture = nullptr;
        dirty_ |= kDirtyTexture;
    }
    // Without its target the batch has nowhere to go, so it is discarded. From here on drawing,
    // Clear, BeginScene and SetViewport fail on the null target_.
    if (surface == target_) {
        batch_.Clear();
        batchStateHeld_ = false;
        context_->DropPending(this);
        target_ = nullptr;
    }
}

HRESULT GlDevice::GetCaps(D3DDEVICEDESC7* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    *desc = desc_;
    return D3D_OK;
}

// Must run before state_ is written, since it copies the old state. Only the first change after a
// batch's last draw takes the copy; later ones just add dirty bits. Example: with kDirtyTexture
// pending, a blend change leaves batchDirty_ at kDirtyTexture and dirty_ at kDirtyTexture |
// kDirtyBlend.
void GlDevice::Changing(uint32_t dirty) {
    if (!batch_.Empty() && !batchStateHeld_) {
        batchState_ = state_;
        batchDirty_ = dirty_;
        batchStateHeld_ = true;
    }
    dirty_ |= dirty;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= kRenderStateCount)
        return DDERR_INVALIDPARAMS;
    if (state_.render[state] == value)
        return D3D_OK;
    const uint32_t dirty = DirtyBitsOfRenderState(state);
    // A state without GL effect cannot part what is queued.
    if (dirty != 0)
        Changing(dirty);
    state_.render[state] = value;
    // The legacy texture states are another name for stage 0's.
    if (state == D3DRENDERSTATE_TEXTUREMAG) {
        state_.stage[D3DTSS_MAGFILTER] = value == D3DFILTER_LINEAR ? D3DTFG_LINEAR : D3DTFG_POINT;
    } else if (state == D3DRENDERSTATE_TEXTUREADDRESS) {
        state_.stage[D3DTSS_ADDRESS] = value;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state >= kRenderStateCount)
        return DDERR_INVALIDPARAMS;
    *value = state_.render[state];
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    if (stage != 0 || state >= kTextureStageStateCount)
        return DDERR_INVALIDPARAMS;
    if (state_.stage[state] == value)
        return D3D_OK;
    Changing(kDirtyTexture);
    state_.stage[state] = value;
    return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix) {
    if (!matrix)
        return DDERR_INVALIDPARAMS;
    D3DMATRIX* slot = nullptr;
    uint32_t dirty = 0;
    switch (which) {
        case D3DTRANSFORMSTATE_WORLD:
            slot = &state_.world;
            dirty = kDirtyModelView;
            break;
        case D3DTRANSFORMSTATE_VIEW:
            // Lights live in world space, so a new view moves them in GL's eye space.
            slot = &state_.view;
            dirty = kDirtyModelView | kDirtyLights;
            break;
        case D3DTRANSFORMSTATE_PROJECTION:
            slot = &state_.projection;
            dirty = kDirtyProjection;
            break;
        default:
            return DDERR_INVALIDPARAMS;
    }
    if (SameBytes(slot, matrix, sizeof *matrix))
        return D3D_OK;
    Changing(dirty);
    *slot = *matrix;
    return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix) {
    if (!matrix)
        return DDERR_INVALIDPARAMS;
    switch (which) {
        case D3DTRANSFORMSTATE_WORLD:
            *matrix = state_.world;
            return D3D_OK;
        case D3DTRANSFORMSTATE_VIEW:
            *matrix = state_.view;
            return D3D_OK;
        case D3DTRANSFORMSTATE_PROJECTION:
            *matrix = state_.projection;
            return D3D_OK;
    }
    return DDERR_INVALIDPARAMS;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT7* viewport) {
    if (!viewport || !target_)
        return DDERR_INVALIDPARAMS;
    // The sums are 64-bit so that they cannot wrap: dwX 0xFFFFFFFF with dwWidth 2 gives
    // 0x100000001, which is refused, where 32 bits would give 1 and pass.
    const uint64_t right = uint64_t{viewport->dwX} + viewport->dwWidth;
    const uint64_t bottom = uint64_t{viewport->dwY} + viewport->dwHeight;
    if (viewport->dwWidth == 0 || viewport->dwHeight == 0 || right > target_->Width() ||
        bottom > target_->Height()) {
        return DDERR_INVALIDPARAMS;
    }
    if (SameBytes(&state_.viewport, viewport, sizeof *viewport))
        return D3D_OK;
    Changing(kDirtyViewport);
    state_.viewport = *viewport;
    return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT7* viewport) {
    if (!viewport)
        return DDERR_INVALIDPARAMS;
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT7* light) {
    if (!light || index >= DeviceState::kMaxLights)
        return DDERR_INVALIDPARAMS;
    if (light->dltType < D3DLIGHT_POINT || light->dltType > D3DLIGHT_DIRECTIONAL) {
        return DDERR_INVALIDPARAMS;
    }
    if (SameBytes(&state_.lights[index], light, sizeof *light))
        return D3D_OK;
    Changing(kDirtyLights);
    state_.lights[index] = *light;
    return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD index, bool enable) {
    if (index >= DeviceState::kMaxLights)
        return DDERR_INVALIDPARAMS;
    if (state_.lightEnabled[index] == enable)
        return D3D_OK;
    Changing(kDirtyLights);
    // Type 0 lies below D3DLIGHT_POINT, which SetLight refuses, so it marks a slot that SetLight
    // has not filled. Such a light gets the defaults before it is switched on.
    if (enable && state_.lights[index].dltType == 0)
        state_.lights[index] = DefaultLight();
    state_.lightEnabled[index] = enable;
    return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL7* material) {
    if (!material)
        return DDERR_INVALIDPARAMS;
    if (SameBytes(&state_.material, material, sizeof *material))
        return D3D_OK;
    Changing(kDirtyMaterial);
    state_.material = *material;
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
    if (stage != 0)
        return DDERR_INVALIDPARAMS;
    // The cast gives null both for a null texture, which unbinds, and for a surface of another
    // kind, which the next test refuses. The pointer is stored without taking a reference here;
    // SurfaceDestroyed clears it.
    auto* surface = dynamic_cast<GlTextureSurface*>(texture);
    if (texture && !surface)
        return DDERR_INVALIDPARAMS;
    if (surface == state_.texture)
        return D3D_OK;
    Changing(kDirtyTexture);
    state_.texture = surface;
    return D3D_OK;
}

HRESULT GlDevice::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) {
    if (!target_)
        return DDERR_INVALIDOBJECT;
    if (context_->IsLost() || target_->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    // Draws queued earlier must reach the target before the clear wipes it. This also leaves the
    // batch empty, so dirty_ can be changed below without Changing.
    context_->FlushPending();
    if (!target_->Bind())
        return context_->IsLost() ? DDERR_SURFACELOST : DDERR_GENERIC;
    GlFunctions* gl = context_->Gl();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
        mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & D3DCLEAR_ZBUFFER) && target_->HasDepth())
        mask |= GL_DEPTH_BUFFER_BIT;
    if (mask == 0)
        return D3D_OK;
    gl->glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(color & 0xFF) / 255.0f,
                     static_cast<float>((color >> 24) & 0xFF) / 255.0f);
    gl->glClearDepth(std::clamp(z, 0.0f, 1.0f));
    gl->glClearStencil(static_cast<GLint>(stencil));
    gl->glDepthMask(GL_TRUE);  // a clear obeys the write mask; the device's comes back below
    const D3DVIEWPORT7& v = state_.viewport;
    const D3DRECT whole{static_cast<int32_t>(v.dwX), static_cast<int32_t>(v.dwY),
                        static_cast<int32_t>(v.dwX + v.dwWidth),
                        static_cast<int32_t>(v.dwY + v.dwHeight)};
    const DWORD n = rects && rectCount > 0 ? rectCount : 1;
    for (DWORD i = 0; i < n; ++i) {
        const D3DRECT r = rects && rectCount > 0 ? rects[i] : whole;
        // Only what lies inside the viewport is cleared.
        const int32_t x1 = std::max(r.x1, whole.x1), y1 = std::max(r.y1, whole.y1);
        const int32_t x2 = std::min(r.x2, whole.x2), y2 = std::min(r.y2, whole.y2);
        // An empty intersection is skipped; glScissor would reject a negative width or height and
        // keep the previous box.
        if (x1 >= x2 || y1 >= y2)
            continue;
        // Software GL draws a scissored clear as a quad, far slower than a plain clear: the
        // usual clear of the whole target goes without the scissor.
        const bool all = x1 == 0 && y1 == 0 && x2 == static_cast<int32_t>(target_->Width()) &&
                         y2 == static_cast<int32_t>(target_->Height());
        if (all) {
            gl->glDisable(GL_SCISSOR_TEST);
        } else {
            gl->glEnable(GL_SCISSOR_TEST);
            // Rows top-down: the device's y is GL's; bottom-up ones are mirrored.
            const int32_t glY =
                target_->RowsBottomUp() ? static_cast<int32_t>(target_->Height()) - y2 : y1;
            // With a target 480 high, rows bottom-up and a rectangle from y1 10 to y2 110, glY is
            // 370 and the height 100.
            gl->glScissor(x1, glY, x2 - x1, y2 - y1);
        }
        gl->glClear(mask);
    }
    gl->glDisable(GL_SCISSOR_TEST);
    // The depth write mask was forced on above, so ApplyDepth must set the device's own again
    // before the next batch.
    dirty_ |= kDirtyDepth;
    return D3D_OK;
}

HRESULT GlDevice::BeginScene() {
    if (inScene_)
        return D3DERR_SCENE_IN_SCENE;
    if (!target_)
        return DDERR_INVALIDOBJECT;
    if (context_->IsLost() || target_->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    inScene_ = true;
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    if (!inScene_)
        return D3DERR_SCENE_NOT_IN_SCENE;
    inScene_ = false;
    FlushDraws();
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                                DWORD vertexCount, DWORD /*flags*/) {
    return Queue(type, fvf, vertices, vertexCount, nullptr, 0, false);
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                                       DWORD vertexCount, const uint16_t* indices, DWORD indexCount,
                                       DWORD /*flags*/) {
    return Queue(type, fvf, vertices, vertexCount, indices, indexCount, true);
}

// Checks the arguments before touching the batch, so a refused draw leaves the queue as it was. An
// empty draw succeeds without queuing anything, and so without flushing a batch held under another
// state.
HRESULT GlDevice::Queue(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                        const uint16_t* indices, DWORD indexCount, bool indexed) {
    if (!inScene_)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (!target_)
        return DDERR_INVALIDOBJECT;
    if (context_->IsLost() || target_->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    if (fvf != D3DFVF_VERTEX && fvf != D3DFVF_LVERTEX)
        return DDERR_INVALIDPARAMS;
    PrimitiveClass primitiveClass;
    if (!ClassOfPrimitive(type, &primitiveClass))
        return DDERR_INVALIDPARAMS;
    if (indexed) {
        if (!indices && indexCount > 0)
            return DDERR_INVALIDPARAMS;
        // An index past the vertices is the caller's fault: the whole draw is refused, as the
        // fake refuses it, rather than drawn in part.
        for (DWORD i = 0; i < indexCount; ++i) {
            if (indices[i] >= vertexCount)
                return DDERR_INVALIDPARAMS;
        }
        if (indexCount == 0)
            return D3D_OK;
    }
    if (vertexCount == 0)
        return D3D_OK;
    if (!vertices)
        return DDERR_INVALIDPARAMS;
    // The queue belongs to a context that has since been remade, so it is dropped rather than
    // flushed. ApplyState notices the new generation by itself and sends the whole state again.
    if (!batch_.Empty() && batchGeneration_ != context_->Generation()) {
        batch_.Clear();
        batchStateHeld_ = false;
    }
    if (batchStateHeld_) {
        // Example: draw A, culling off, culling back on, draw B. At B the states match and both
        // share a batch; a draw made while culling was off would have flushed A first.
        if (SameDeviceState(state_, batchState_)) {
            batchStateHeld_ = false;  // back where the batch was made: it goes on
        } else {
            FlushDraws();
        }
    }
    if (!batch_.Accepts(primitiveClass, fvf, vertexCount))
        FlushDraws();
    context_->SetPending(this);
    batchGeneration_ = context_->Generation();
    batch_.SetLastVertexProvokes(!context_->FirstVertexProvokes());
    batch_.Append(type, fvf, vertices, vertexCount, indices, indexCount);
    return D3D_OK;
}

// Expects the target to be bound and the context current, which FlushDraws arranges through Bind.
// Sends only the groups marked in dirty_ and then clears it, so GL matches state_ on return.
void GlDevice::ApplyState(DWORD fvf) {
    GlFunctions& gl = *context_->Gl();
    // Another user of GL, or a remade context, leaves GL's state unknown, so what dirty_ recorded
    // no longer holds and every group is sent.
    if (context_->StateOwner() != this || appliedGeneration_ != context_->Generation()) {
        dirty_ = kDirtyAll;
        context_->SetStateOwner(this);
        appliedGeneration_ = context_->Generation();
    }
    // The vertex format comes with the batch and not from a setter, so a change of it is found by
    // comparison here.
    if (fvf != appliedFvf_)
        dirty_ |= kDirtyVertexFormat;
    if (dirty_ & kDirtyRaster)
        ApplyRaster(gl, state_);
    if (dirty_ & kDirtyDepth)
        ApplyDepth(gl, state_);
    if (dirty_ & kDirtyBlend)
        ApplyBlend(gl, state_);
    if (dirty_ & kDirtyFog)
        ApplyFog(gl, state_);
    if (dirty_ & kDirtyLightModel)
        ApplyLightModel(gl, state_);
    if (dirty_ & kDirtyMaterial)
        ApplyMaterial(gl, state_);
    if (dirty_ & kDirtyTexture)
        ApplyTexture(gl, state_);
    if (dirty_ & kDirtyProjection)
        ApplyProjection(gl, state_);
    if (dirty_ & kDirtyViewport)
        ApplyViewport(gl, state_);
    // Lights load the view alone, so the full model-view follows them.
    if (dirty_ & kDirtyLights) {
        ApplyLights(gl, state_);
        dirty_ |= kDirtyModelView;
    }
    if (dirty_ & kDirtyModelView)
        ApplyModelView(gl, state_);
    if (dirty_ & kDirtyVertexFormat)
        ApplyVertexFormat(gl, state_, fvf);
    appliedFvf_ = fvf;
    dirty_ = 0;
}

// Leaves the batch empty on every path, whether it was drawn or dropped; callers rely on this when
// they change state or append next.
void GlDevice::FlushDraws() {
    if (batch_.Empty()) {
        batchStateHeld_ = false;
        return;
    }
    if (!target_ || batchGeneration_ != context_->Generation() || !target_->Bind()) {
        batch_.Clear();
        batchStateHeld_ = false;
        return;
    }
    if (batchStateHeld_) {
        // Drawn under the state it was made with; GL then stands at that state, and the
        // groups changed since are still to apply for the current one.
        batchStateHeld_ = false;
        std::swap(state_, batchState_);
        const uint32_t changed = dirty_;
        dirty_ = batchDirty_;
        IssueBatch();
        std::swap(state_, batchState_);
        // Or-ed in rather than assigned, because IssueBatch may have set kDirtyFog for the next
        // batch. With batchDirty_ kDirtyTexture and changed kDirtyTexture | kDirtyBlend, the
        // texture group goes out for the batch and both groups again for the current state.
        dirty_ |= changed;
        return;
    }
    IssueBatch();
}

void GlDevice::FollowTargetRows() {
    const bool bottomUp = target_->RowsBottomUp();
    if (state_.rowsBottomUp == bottomUp)
        return;
    // Both copies: the held state of a batch is drawn into the same target.
    state_.rowsBottomUp = batchState_.rowsBottomUp = bottomUp;
    state_.targetHeight = batchState_.targetHeight = target_->Height();
    // Mirroring y reverses the winding of triangles, which is why the raster group is marked along
    // with projection and viewport.
    dirty_ |= kDirtyRaster | kDirtyProjection | kDirtyViewport;
}

// Needs a bound target and a batch that is not empty, as the highest index passed is VertexCount()
// - 1 and would wrap at 0; four vertices give the range 0 to 3. GL reads the vertices from client
// memory during the draw, so the batch is cleared last.
void GlDevice::IssueBatch() {
    if (context_->StateOwner() == this && (dirty_ & kDirtyTexture) == 0 && state_.texture) {
        // The texels may have changed since the texture was bound: Bind uploads them again.
        state_.texture->Bind();
    }
    // Runs before ApplyState, since it marks groups that must go out for this very batch.
    FollowTargetRows();
    ApplyState(batch_.Fvf());
    GlFunctions& gl = *context_->Gl();
    const bool fogCoordinates = PrepareFog(gl);
    SetVertexPointers(gl, state_, batch_.Fvf(), batch_.Vertices());
    // The batch knows its index range; GL would otherwise scan the indices for it before it
    // can copy the vertices out of client memory.
    gl.glDrawRangeElements(GlMode(batch_.Class()), 0, static_cast<GLuint>(batch_.VertexCount() - 1),
                           static_cast<GLsizei>(batch_.IndexCount()), GL_UNSIGNED_INT,
                           batch_.IndexData());
    // The amounts are only as long as this batch: no later draw may read them.
    if (fogCoordinates)
        gl.glDisableClientState(GL_FOG_COORD_ARRAY);
    ++glDrawCalls_;
    glVertices_ += batch_.VertexCount();
    glIndices_ += batch_.IndexCount();
    batch_.Clear();
}

// Must follow ApplyState, because it may switch off the fog that ApplyFog has just set up. Fog out
// of reach and a Compute that returns false both end with GL_FOG disabled; Compute is skipped when
// the first test already settles it.
bool GlDevice::PrepareFog(GlFunctions& gl) {
    const uint8_t* vertices = batch_.Vertices();
    const size_t count = batch_.VertexCount();
    constexpr size_t kStride = PrimitiveBatch::kVertexBytes;
    const bool vertexFog = VertexFog::InUse(state_);
    bool fogless = LinearFogOutOfReach(state_, vertices, count, kStride);
    if (!fogless && vertexFog)
        fogless = !vertexFog_.Compute(state_, vertices, count, kStride);
    if (fogless) {
        gl.glDisable(GL_FOG);
        dirty_ |= kDirtyFog;  // the next batch decides afresh
        return false;
    }
    if (!vertexFog)
        return false;
    // Stride 0 means tightly packed floats. GL keeps only the pointer, so the amounts must stay
    // untouched in vertexFog_ until the draw has been issued.
    gl.glFogCoordPointer(GL_FLOAT, 0, vertexFog_.Amounts());
    gl.glEnableClientState(GL_FOG_COORD_ARRAY);
    return true;
}
