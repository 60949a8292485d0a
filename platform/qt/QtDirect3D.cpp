/*
 * Answers enumeration from the renderer facts copied at construction and turns a bound back buffer
 * into a device. DeviceDesc builds the description for both EnumDevices and CreateDevice, so the
 * limits a caller sees while choosing are those the finished device is given. The depth formats
 * are built on the stack for each enumeration and need no GL call.
 */
#include "platform/qt/QtDirect3D.h"

#include "platform/qt/GlDevice.h"
#include "platform/qt/GlRenderTarget.h"

namespace {

// DepthFormat(24, 8) yields a z-buffer bit depth of 32 and a stencil depth of 8, while
// DepthFormat(24, 0) yields 24 and no stencil flag.
DDPIXELFORMAT DepthFormat(DWORD depthBits, DWORD stencilBits) {
    DDPIXELFORMAT f;
    f.dwFlags = DDPF_ZBUFFER | (stencilBits ? DDPF_STENCILBUFFER : 0);
    // As a display driver states it: the whole pixel's bits, the stencil's among them.
    f.dwZBufferBitDepth = depthBits + stencilBits;
    f.dwStencilBitDepth = stencilBits;
    return f;
}

}  // namespace

QtDirect3D::QtDirect3D(std::shared_ptr<GlContext> context, const GlRendererInfo& renderer)
    : context_(std::move(context)), renderer_(renderer) {}

D3DDEVICEDESC7 QtDirect3D::DeviceDesc(const GlRendererInfo& renderer) {
    D3DDEVICEDESC7 desc;
    desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    desc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_24;
    desc.dwMinTextureWidth = 1;
    desc.dwMinTextureHeight = 1;
    desc.dwMaxTextureWidth = static_cast<DWORD>(renderer.maxTextureSize);
    desc.dwMaxTextureHeight = static_cast<DWORD>(renderer.maxTextureSize);
    desc.dwMaxActiveLights = kMaxActiveLights;
    desc.deviceGUID = IID_IDirect3DHALDevice;
    return desc;
}

HRESULT QtDirect3D::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) {
    if (!callback)
        return DDERR_INVALIDPARAMS;
    D3DDEVICEDESC7 desc = DeviceDesc(renderer_);
    // The callback's result is not looked at, because no second device follows that it could stop.
    // The description lives on this stack frame, so a callback that wants to keep it must copy it.
    callback(renderer_.renderer.c_str(), renderer_.renderer.c_str(), &desc, context);
    return D3D_OK;
}

HRESULT QtDirect3D::EnumZBufferFormats(const GUID& deviceGuid,
                                       LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) {
    if (!callback)
        return DDERR_INVALIDPARAMS;
    if (!(deviceGuid == IID_IDirect3DHALDevice))
        return DDERR_INVALIDPARAMS;
    DDPIXELFORMAT formats[] = {DepthFormat(16, 0), DepthFormat(24, 0), DepthFormat(24, 8)};
    for (DDPIXELFORMAT& f : formats) {
        if (callback(&f, context) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

HRESULT QtDirect3D::CreateDevice(const GUID& deviceGuid, IDirectDrawSurface7* renderTarget,
                                 IDirect3DDevice7** device) {
    if (!device)
        return DDERR_INVALIDPARAMS;
    *device = nullptr;
    if (!(deviceGuid == IID_IDirect3DHALDevice))
        return DDERR_INVALIDPARAMS;
    // A null target also fails here, since dynamic_cast passes null through.
    auto* target = dynamic_cast<GlRenderTarget*>(renderTarget);
    if (!target || (target->Caps().dwCaps & DDSCAPS_3DDEVICE) == 0)
        return DDERR_INVALIDPARAMS;
    if (target->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    // Binding comes before the device is made, so a target GL cannot draw into leaves the caller's
    // pointer null.
    if (!target->Bind())
        return DDERR_GENERIC;
    *device = new GlDevice(context_, target, DeviceDesc(renderer_));
    return D3D_OK;
}
