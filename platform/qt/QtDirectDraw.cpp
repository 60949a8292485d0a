/*
 * Holds the state that decides what a new surface looks like: the cooperative level, the chosen
 * mode and the desktop's depth. Calls build on each other: SetCooperativeLevel stores window and
 * flags, SetDisplayMode needs the full-screen flags, and a flipping primary needs the mode. The GL
 * context object exists from construction, but is created for real only when a primary or a 3D
 * back buffer is first asked for. Surfaces and the 3D object then receive the same shared context.
 */
#include "platform/qt/QtDirectDraw.h"

#include "platform/qt/DisplayModes.h"
#include "platform/qt/GlDepthSurface.h"
#include "platform/qt/GlPrimarySurface.h"
#include "platform/qt/GlRenderTarget.h"
#include "platform/qt/GlTextureSurface.h"
#include "platform/qt/QtClipper.h"
#include "platform/qt/QtDirect3D.h"
#include "platform/qt/QtPlatformWindow.h"

namespace {

constexpr DWORD kReportedVideoMemory = 256u << 20;  // nothing reads it; a plausible figure

// True only when all the bits are set, so DDSCL_EXCLUSIVE without DDSCL_FULLSCREEN does not count
// as full screen.
bool Has(DWORD value, DWORD bits) {
    return (value & bits) == bits;
}

}  // namespace

QtDirectDraw::QtDirectDraw(QScreen* screen, const GlRendererInfo& renderer)
    : screen_(screen),
      renderer_(renderer),
      context_(std::make_shared<GlContext>()),
      desktopDepth_(ScreenDepth()) {}

QtDirectDraw::~QtDirectDraw() = default;

DWORD QtDirectDraw::ScreenDepth() const {
    // The screen pointer turns null when the screen is unplugged; 32 then stands in. A depth of 24
    // becomes 32, and 16 stays 16.
    const int depth = screen_ ? screen_->depth() : 32;
    if (depth > 16)
        return 32;
    return static_cast<DWORD>(depth);
}

DWORD QtDirectDraw::DesktopDepth() const {
    return desktopDepth_;
}

DWORD QtDirectDraw::DisplayDepth() const {
    return modeSet_ ? modeDepth_ : DesktopDepth();
}

HRESULT QtDirectDraw::GetCaps(DDCAPS* hardwareCaps, DDCAPS* emulationCaps) {
    if (hardwareCaps) {
        // The caller's dwSize is put back after the reset, which would otherwise overwrite it with
        // the default.
        const DWORD size = hardwareCaps->dwSize;
        *hardwareCaps = DDCAPS{};
        hardwareCaps->dwSize = size;
        hardwareCaps->dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
        hardwareCaps->dwVidMemTotal = kReportedVideoMemory;
    }
    if (emulationCaps) {
        const DWORD size = emulationCaps->dwSize;
        *emulationCaps = DDCAPS{};
        emulationCaps->dwSize = size;
    }
    return DD_OK;
}

HRESULT QtDirectDraw::SetCooperativeLevel(IPlatformWindow* window, DWORD flags) {
    // Either the full-screen pair or DDSCL_NORMAL must be present. Full screen also needs a
    // window, while normal mode accepts null.
    const bool exclusive = Has(flags, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (!exclusive && (flags & DDSCL_NORMAL) == 0)
        return DDERR_INVALIDPARAMS;
    if (exclusive && !window)
        return DDERR_INVALIDPARAMS;
    window_ = window;
    // Null when the window is of another class; the later resizing and full-screen calls are then
    // skipped.
    qtWindow_ = dynamic_cast<QtPlatformWindow*>(window);
    cooperativeFlags_ = flags;
    // Set-up runs on the window thread, the only one that may ask the screen; textures made
    // later on the loop thread take the depth from here.
    desktopDepth_ = ScreenDepth();
    // Back in window mode the old mode must not linger: DisplayDepth would still return its depth,
    // and CreateSurface would not size the window to its back buffer.
    if (!exclusive)
        modeSet_ = false;
    return DD_OK;
}

HRESULT QtDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitDepth,
                                     DWORD /*refreshRate*/, DWORD /*flags*/) {
    if (!Has(cooperativeFlags_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) {
        return DDERR_NOCOOPERATIVELEVELSET;
    }
    // Checked before anything is stored, so a refused mode leaves the previous one in force. A
    // missing screen is passed as an empty size.
    if (!IsOfferedMode(screen_ ? screen_->size() : QSize(), width, height, bitDepth)) {
        return DDERR_INVALIDMODE;
    }
    modeSet_ = true;
    modeWidth_ = width;
    modeHeight_ = height;
    modeDepth_ = bitDepth;
    // The display itself keeps its mode: the window covers the screen and the back buffer
    // keeps the chosen size, stretched when presented.
    if (qtWindow_)
        qtWindow_->ShowFullScreenOnScreen(screen_);
    return DD_OK;
}

// Creation waits until here because it takes the window from SetCooperativeLevel. Later calls find
// the context made and do not create it again, even if the window has changed since.
bool QtDirectDraw::EnsureContext() {
    if (context_->IsCreated())
        return true;
    return context_->Create(qtWindow_);
}

HRESULT QtDirectDraw::CreatePrimary(const DDSURFACEDESC2& desc, IDirectDrawSurface7** surface) {
    // Zero flags mean that SetCooperativeLevel has not yet succeeded.
    if (cooperativeFlags_ == 0)
        return DDERR_NOCOOPERATIVELEVELSET;
    if (!EnsureContext())
        return DDERR_GENERIC;
    const bool flipping = Has(desc.ddsCaps.dwCaps, DDSCAPS_FLIP | DDSCAPS_COMPLEX);
    DDSCAPS2 caps = desc.ddsCaps;
    if (!flipping) {
        // A primary without a flip chain spans the whole screen at the desktop's depth, even if a
        // mode is set.
        const QSize size = screen_ ? screen_->size() : QSize(640, 480);
        *surface = new GlPrimarySurface(context_, window_, static_cast<DWORD>(size.width()),
                                        static_cast<DWORD>(size.height()), DesktopDepth(), caps);
        return DD_OK;
    }
    // Both surfaces of the chain take their size and depth from the mode, so it must be set first.
    if (!modeSet_)
        return DDERR_NOCOOPERATIVELEVELSET;
    if ((desc.dwFlags & DDSD_BACKBUFFERCOUNT) == 0 || desc.dwBackBufferCount != 1) {
        return DDERR_INVALIDPARAMS;  // one back buffer is all a flip here ever shows
    }
    caps.dwCaps |= DDSCAPS_FRONTBUFFER;
    auto* primary =
        new GlPrimarySurface(context_, window_, modeWidth_, modeHeight_, modeDepth_, caps);
    DDSCAPS2 backCaps;
    backCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE |
                      DDSCAPS_VIDEOMEMORY;
    // The caller receives only the primary; the back buffer is handed to it as the next surface of
    // the chain.
    primary->AdoptChainSurface(
        new GlRenderTarget(context_, modeWidth_, modeHeight_, modeDepth_, backCaps));
    *surface = primary;
    return DD_OK;
}

HRESULT QtDirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface) {
    if (!desc || !surface || (desc->dwFlags & DDSD_CAPS) == 0)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    const DWORD caps = desc->ddsCaps.dwCaps;
    // The primary branches off before the size checks, because its size comes from the screen or
    // the mode and not from the description.
    if (caps & DDSCAPS_PRIMARYSURFACE)
        return CreatePrimary(*desc, surface);

    if (!Has(desc->dwFlags, DDSD_WIDTH | DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    const DWORD w = desc->dwWidth, h = desc->dwHeight;
    if (w == 0 || h == 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) {
        return DDERR_INVALIDPARAMS;
    }
    const bool hasFormat = (desc->dwFlags & DDSD_PIXELFORMAT) != 0;
    // Depth surfaces are settled before the colour depth test below, as their formats have other
    // bit counts. Without a format they get 16 bits; a given format must carry DDPF_ZBUFFER.
    if (caps & DDSCAPS_ZBUFFER) {
        DDPIXELFORMAT format;
        format.dwFlags = DDPF_ZBUFFER;
        format.dwZBufferBitDepth = 16;
        if (hasFormat)
            format = desc->ddpfPixelFormat;
        if ((format.dwFlags & DDPF_ZBUFFER) == 0)
            return DDERR_INVALIDPARAMS;
        *surface = new GlDepthSurface(context_, w, h, format);
        return DD_OK;
    }
    // Without a format of its own, a surface follows the display: after a 16-bit mode was set it
    // gets 16 bits, in window mode the desktop's depth.
    DWORD depth = DisplayDepth();
    if (hasFormat)
        depth = desc->ddpfPixelFormat.dwRGBBitCount;
    if (depth != 16 && depth != 32)
        return DDERR_INVALIDPARAMS;
    DDSCAPS2 surfaceCaps = desc->ddsCaps;
    if (caps & DDSCAPS_3DDEVICE) {
        // The window mode's back buffer: exactly the asked size, whatever the window's.
        if (!EnsureContext())
            return DDERR_GENERIC;
        surfaceCaps.dwCaps |= DDSCAPS_VIDEOMEMORY;
        // Only window mode resizes the window to the back buffer. In full screen it has to go on
        // covering the screen. The context comes first, so a failure there leaves the window's
        // size alone.
        if (qtWindow_ && !modeSet_) {
            qtWindow_->SetClientSize(static_cast<int>(w), static_cast<int>(h));
        }
        *surface = new GlRenderTarget(context_, w, h, depth, surfaceCaps);
        return DD_OK;
    }
    if ((caps & (DDSCAPS_TEXTURE | DDSCAPS_OFFSCREENPLAIN)) == 0)
        return DDERR_INVALIDPARAMS;
    *surface = new GlTextureSurface(context_, w, h, depth, surfaceCaps);
    return DD_OK;
}

HRESULT QtDirectDraw::CreateClipper(DWORD /*flags*/, IDirectDrawClipper** clipper) {
    if (!clipper)
        return DDERR_INVALIDPARAMS;
    *clipper = new QtClipper;
    return DD_OK;
}

HRESULT QtDirectDraw::EnumDisplayModes(DWORD /*flags*/, DDSURFACEDESC2* filter, void* context,
                                       LPDDENUMMODESCALLBACK2 callback) {
    if (!callback)
        return DDERR_INVALIDPARAMS;
    for (const DisplayModeSize& mode : OfferedModes(screen_ ? screen_->size() : QSize())) {
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH;
        desc.dwWidth = mode.width;
        desc.dwHeight = mode.height;
        desc.ddpfPixelFormat = RgbPixelFormat(mode.bitDepth);
        // Bytes per row without padding: 640 pixels at 16 bits give 1280.
        desc.lPitch = static_cast<int32_t>(mode.width * mode.bitDepth / 8);
        if (filter && !MatchesFilter(*filter, desc))
            continue;
        if (callback(&desc, context) == DDENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT QtDirectDraw::QueryInterface(const GUID& iid, void** object) {
    if (!object)
        return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // Without a usable OpenGL renderer there is no 3D object, yet the display object itself still
    // works for the caller.
    if (iid == IID_IDirect3D7) {
        if (!renderer_.available)
            return E_NOINTERFACE;
        *object = static_cast<IDirect3D7*>(new QtDirect3D(context_, renderer_));
        return DD_OK;
    }
    // The cast comes before the pointer becomes a void pointer, so the caller must cast back to
    // exactly IGraphicsContext. No share of ownership goes with it: the pointer is good only while
    // some shared owner of the context remains.
    if (iid == IID_IGraphicsContext) {
        *object = static_cast<IGraphicsContext*>(context_.get());
        return DD_OK;
    }
    return E_NOINTERFACE;
}
