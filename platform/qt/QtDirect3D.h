// The 3D object of a display: it offers the one OpenGL device, its z-buffer formats, and makes
// the device for a back buffer.
#pragma once

#include <memory>

#include "platform/graphics/DirectDraw.h"
#include "platform/qt/GlContext.h"
#include "platform/qt/GlRendererInfo.h"

class QtDirect3D : public IDirect3D7 {
public:
    static constexpr DWORD kMaxActiveLights = 8;  // the fixed-function GL lights

    QtDirect3D(std::shared_ptr<GlContext> context, const GlRendererInfo& renderer);

    void Release() override { delete this; }
    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) override;
    // 16-bit depth, 24-bit depth, 24-bit depth with 8 bits of stencil, in this order.
    HRESULT EnumZBufferFormats(const GUID& deviceGuid, LPD3DENUMPIXELFORMATSCALLBACK callback,
                               void* context) override;
    HRESULT CreateDevice(const GUID& deviceGuid, IDirectDrawSurface7* renderTarget,
                         IDirect3DDevice7** device) override;

    // What the device reports, for enumeration and GetCaps alike.
    static D3DDEVICEDESC7 DeviceDesc(const GlRendererInfo& renderer);

private:
    ~QtDirect3D() = default;

    std::shared_ptr<GlContext> context_;
    GlRendererInfo renderer_;
};
