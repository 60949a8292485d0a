// The 3D device over fixed-function OpenGL. It keeps every state its callers set (and answers
// Get* from it), queues consecutive draws that share state into one batch, and applies only
// the GL state groups that changed when the batch is issued: at the first draw under a state
// that differs from the batch's, on EndScene, Clear, a read-back or a present. A state that is
// changed and put back between two draws (a layer that switches culling off around each of
// its pieces) keeps the batch going.
#pragma once

#include <memory>

#include "platform/graphics/DirectDraw.h"
#include "platform/qt/DeviceState.h"
#include "platform/qt/GlContext.h"
#include "platform/qt/PrimitiveBatch.h"
#include "platform/qt/VertexFog.h"

class GlRenderTarget;

class GlDevice : public IDirect3DDevice7, private IPendingDraws, private ISurfaceObserver {
public:
    GlDevice(std::shared_ptr<GlContext> context, GlRenderTarget* target, D3DDEVICEDESC7 desc);

    void Release() override { delete this; }
    HRESULT GetCaps(D3DDEVICEDESC7* desc) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT7* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT7* viewport) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT7* light) override;
    HRESULT LightEnable(DWORD index, bool enable) override;
    HRESULT SetMaterial(const D3DMATERIAL7* material) override;
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override;
    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                          DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                                 DWORD vertexCount, const uint16_t* indices, DWORD indexCount,
                                 DWORD flags) override;

    // GL draw calls issued so far (one per batch), and the vertices and indices they carried,
    // for measuring the batching.
    uint64_t GlDrawCalls() const { return glDrawCalls_; }
    uint64_t GlVertices() const { return glVertices_; }
    uint64_t GlIndices() const { return glIndices_; }

private:
    ~GlDevice();
    void FlushDraws() override;
    // Draws the batch under state_.
    void IssueBatch();
    // The target's rows may run the other way this frame: projection, faces and viewport follow.
    void FollowTargetRows();
    void SurfaceDestroyed(MemorySurface* surface) override;
    // A state change is about to happen: what is queued was meant with the old state, which
    // is kept aside until the batch is issued or the state comes back to it.
    void Changing(uint32_t dirty);
    void ApplyState(DWORD fvf);
    // Leaves fog out of a batch it cannot reach, or hands GL the batch's vertex fog amounts
    // (true: the fog coordinate array is on for this draw).
    bool PrepareFog(GlFunctions& gl);
    HRESULT Queue(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                  const uint16_t* indices, DWORD indexCount, bool indexed);

    std::shared_ptr<GlContext> context_;
    GlRenderTarget* target_;
    D3DDEVICEDESC7 desc_;
    DeviceState state_;
    uint32_t dirty_ = kDirtyAll;
    DWORD appliedFvf_ = 0;
    uint64_t appliedGeneration_ = 0;
    uint64_t batchGeneration_ = 0;
    bool inScene_ = false;
    PrimitiveBatch batch_;
    // The state the queued draws were made under, while state_ has moved on from it, and the
    // GL groups that were still to apply for it.
    bool batchStateHeld_ = false;
    DeviceState batchState_;
    uint32_t batchDirty_ = 0;
    VertexFog vertexFog_;
    uint64_t glDrawCalls_ = 0;
    uint64_t glVertices_ = 0;
    uint64_t glIndices_ = 0;
};
