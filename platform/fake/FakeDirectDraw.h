// A fake display object for one driver: cooperative level, display mode, surfaces, clipper,
// mode enumeration and the 3D interface, each call recorded.
#pragma once

#include "platform/fake/FakeDriverProfile.h"
#include "platform/graphics/DirectDraw.h"

class FakeGraphicsSystem;

class FakeDirectDraw : public IDirectDraw7 {
public:
    FakeDirectDraw(FakeGraphicsSystem& system, const FakeDriverProfile& driver);

    void Release() override;
    HRESULT GetCaps(DDCAPS* hardwareCaps, DDCAPS* emulationCaps) override;
    HRESULT SetCooperativeLevel(IPlatformWindow* window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitDepth, DWORD refreshRate,
                           DWORD flags) override;
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface) override;
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper) override;
    HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context,
                             LPDDENUMMODESCALLBACK2 callback) override;
    HRESULT QueryInterface(const GUID& iid, void** object) override;

    IPlatformWindow* CooperativeWindow() const { return window_; }
    DWORD CooperativeFlags() const { return cooperativeFlags_; }
    bool DisplayModeChanged() const { return modeChanged_; }

protected:
    ~FakeDirectDraw() override;

private:
    FakeGraphicsSystem& system_;
    FakeDriverProfile driver_;  // a copy: the system's list may change while this lives
    IPlatformWindow* window_ = nullptr;
    DWORD cooperativeFlags_ = 0;
    DWORD displayWidth_;
    DWORD displayHeight_;
    DWORD displayBitDepth_;
    bool modeChanged_ = false;
};
