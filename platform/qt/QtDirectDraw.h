// The display object of one screen: cooperative level, the (simulated) display mode, surface
// creation, and the GL context its surfaces and 3D device share.
#pragma once

#include <QPointer>
#include <QScreen>
#include <memory>

#include "platform/graphics/DirectDraw.h"
#include "platform/qt/GlContext.h"
#include "platform/qt/GlRendererInfo.h"

class QtPlatformWindow;

class QtDirectDraw : public IDirectDraw7 {
public:
    static constexpr DWORD kMaxSurfaceSide = 16384;

    QtDirectDraw(QScreen* screen, const GlRendererInfo& renderer);

    void Release() override { delete this; }
    HRESULT GetCaps(DDCAPS* hardwareCaps, DDCAPS* emulationCaps) override;
    HRESULT SetCooperativeLevel(IPlatformWindow* window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitDepth, DWORD refreshRate,
                           DWORD flags) override;
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface) override;
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper) override;
    HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context,
                             LPDDENUMMODESCALLBACK2 callback) override;
    // IID_IDirect3D7: a new IDirect3D7 (released by the caller). IID_IGraphicsContext: the
    // context, borrowed (see GraphicsContext.h).
    HRESULT QueryInterface(const GUID& iid, void** object) override;

    GlContext& Context() { return *context_; }
    // The bits per pixel surfaces get when they name none: the mode's in full screen, the
    // desktop's otherwise.
    DWORD DisplayDepth() const;
    // The desktop's depth as a display driver would state it (24-bit visuals are 32 bpp), as
    // it was when the cooperative level was set: QScreen belongs to the window thread, and
    // surfaces are also made on the loop thread.
    DWORD DesktopDepth() const;

private:
    ~QtDirectDraw();
    // Asks the screen: window thread only.
    DWORD ScreenDepth() const;
    HRESULT CreatePrimary(const DDSURFACEDESC2& desc, IDirectDrawSurface7** surface);
    bool EnsureContext();

    QPointer<QScreen> screen_;
    GlRendererInfo renderer_;
    std::shared_ptr<GlContext> context_;
    IPlatformWindow* window_ = nullptr;
    QtPlatformWindow* qtWindow_ = nullptr;
    DWORD cooperativeFlags_ = 0;
    bool modeSet_ = false;
    DWORD modeWidth_ = 0;
    DWORD modeHeight_ = 0;
    DWORD modeDepth_ = 0;
    DWORD desktopDepth_;
};
