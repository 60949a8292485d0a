// A fake 3D interface of one driver: device and depth-format enumeration and device creation.
#pragma once

#include "platform/fake/FakeDriverProfile.h"
#include "platform/graphics/DirectDraw.h"

class FakeGraphicsSystem;

class FakeDirect3D : public IDirect3D7 {
public:
    FakeDirect3D(FakeGraphicsSystem& system, const FakeDriverProfile& driver);

    void Release() override;
    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) override;
    HRESULT EnumZBufferFormats(const GUID& deviceGuid, LPD3DENUMPIXELFORMATSCALLBACK callback,
                               void* context) override;
    // Fails with DDERR_INVALIDPARAMS for a guid the driver does not offer or a render target
    // without DDSCAPS_3DDEVICE.
    HRESULT CreateDevice(const GUID& deviceGuid, IDirectDrawSurface7* renderTarget,
                         IDirect3DDevice7** device) override;

protected:
    ~FakeDirect3D() override;

private:
    FakeGraphicsSystem& system_;
    FakeDriverProfile driver_;
};
