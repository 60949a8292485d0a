// A fake 3D device. It keeps every state it is given (render and texture-stage states,
// transforms, viewport, lights, material, texture) and records each draw with a copy of its
// vertices and indices, so tests can look at what a frame drew.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/DirectDraw.h"

class FakeGraphicsSystem;

struct FakeDraw {
    D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
    DWORD fvf = 0;
    DWORD vertexCount = 0;
    DWORD indexCount = 0;  // 0 for DrawPrimitive
    bool indexed = false;
    std::vector<uint8_t> vertices;  // vertexCount * 32 bytes, as passed
    std::vector<uint16_t> indices;
    IDirectDrawSurface7* texture = nullptr;  // stage 0 at the time of the draw
};

struct FakeLight {
    D3DLIGHT7 light;
    bool enabled = false;
};

class FakeDirect3DDevice : public IDirect3DDevice7 {
public:
    static constexpr DWORD kStages = 8;
    static constexpr DWORD kVertexBytes = 32;  // both vertex layouts

    FakeDirect3DDevice(FakeGraphicsSystem& system, const D3DDEVICEDESC7& caps,
                       IDirectDrawSurface7* renderTarget);

    void Release() override;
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
    // Only draws that succeed are kept in Draws() (a draw of nothing too); every call is in the
    // log. What they refuse is the device contract's, in DirectDraw.h.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                          DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                                 DWORD vertexCount, const uint16_t* indices, DWORD indexCount,
                                 DWORD flags) override;

    // ---- what the device holds, for tests ----
    DWORD RenderState(D3DRENDERSTATETYPE state) const;
    DWORD TextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const;
    const D3DMATRIX& Transform(D3DTRANSFORMSTATETYPE which) const;
    const D3DVIEWPORT7& Viewport() const { return viewport_; }
    const std::map<DWORD, FakeLight>& Lights() const { return lights_; }
    const D3DMATERIAL7& Material() const { return material_; }
    IDirectDrawSurface7* Texture() const { return texture_; }
    IDirectDrawSurface7* RenderTarget() const { return renderTarget_; }
    bool InScene() const { return inScene_; }
    const std::vector<FakeDraw>& Draws() const { return draws_; }
    void ClearDraws() { draws_.clear(); }

protected:
    ~FakeDirect3DDevice() override;

private:
    HRESULT Record(const char* method, const std::string& arguments);
    bool TargetLost() const;
    HRESULT RecordDraw(FakeDraw draw, const void* vertices, const uint16_t* indices);

    FakeGraphicsSystem& system_;
    D3DDEVICEDESC7 caps_;
    IDirectDrawSurface7* renderTarget_;
    DWORD renderStates_[kRenderStateCount] = {};
    DWORD stageStates_[kStages][kTextureStageStateCount] = {};
    D3DMATRIX transforms_[4];  // indexed by D3DTRANSFORMSTATETYPE; 0 unused
    D3DVIEWPORT7 viewport_;
    std::map<DWORD, FakeLight> lights_;
    D3DMATERIAL7 material_;
    IDirectDrawSurface7* texture_ = nullptr;
    bool inScene_ = false;
    std::vector<FakeDraw> draws_;
};
