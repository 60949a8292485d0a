/*
 * Acts as a display driver's main object by writing a call to the system's log, checking it
 * against a small set of rules and then changing its own state or making a fake object. The log's
 * result comes back as an HRESULT, and a failure there ends the call before its work is done;
 * Release alone ignores it. SetCooperativeLevel has to succeed before CreateSurface, and with the
 * exclusive level before SetDisplayMode. The display size and depth kept here start as the
 * desktop's, change with SetDisplayMode and decide what a later primary surface looks like.
 */
#include "platform/fake/FakeDirectDraw.h"

#include "platform/fake/FakeClipper.h"
#include "platform/fake/FakeDirect3D.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeNames.h"
#include "platform/fake/FakeSurface.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

// Larger requests are refused, as memory would be on a real display.
constexpr DWORD kMaxSurfaceSide = 8192;

std::string FormatText(const DDPIXELFORMAT& f) {
    if (f.dwFlags & DDPF_ZBUFFER) {
        // The Z-buffer depth counts the stencil bits as well, so they are taken off: a depth of 32
        // with 8 stencil bits reads "Z24S8", a plain 16-bit one "Z16".
        std::string text = "Z" + std::to_string(f.dwZBufferBitDepth - f.dwStencilBitDepth);
        if (f.dwFlags & DDPF_STENCILBUFFER)
            text += "S" + std::to_string(f.dwStencilBitDepth);
        return text;
    }
    return "RGB" + std::to_string(f.dwRGBBitCount);
}

// Prints a field when its DDSD flag is set, since the others were not filled in by the caller;
// missing caps are shown as for 0.
std::string CreateSurfaceText(const DDSURFACEDESC2& d) {
    std::string text = "caps=" + FakeSurfaceCapsText(d.dwFlags & DDSD_CAPS ? d.ddsCaps.dwCaps : 0);
    if (d.dwFlags & DDSD_WIDTH)
        text += ", width=" + std::to_string(d.dwWidth);
    if (d.dwFlags & DDSD_HEIGHT)
        text += ", height=" + std::to_string(d.dwHeight);
    if (d.dwFlags & DDSD_BACKBUFFERCOUNT) {
        text += ", backbuffers=" + std::to_string(d.dwBackBufferCount);
    }
    if (d.dwFlags & DDSD_PIXELFORMAT)
        text += ", format=" + FormatText(d.ddpfPixelFormat);
    return text;
}

// A size counts when both sides are flagged and above zero, so a width alone or a height of 0 is
// refused by CreateSurface.
bool HasSize(const DDSURFACEDESC2& d) {
    return (d.dwFlags & DDSD_WIDTH) && (d.dwFlags & DDSD_HEIGHT) && d.dwWidth > 0 && d.dwHeight > 0;
}

}  // namespace

FakeDirectDraw::FakeDirectDraw(FakeGraphicsSystem& system, const FakeDriverProfile& driver)
    : system_(system),
      driver_(driver),
      displayWidth_(driver.desktopWidth),
      displayHeight_(driver.desktopHeight),
      displayBitDepth_(driver.desktopBitDepth) {
    system_.ObjectCreated();
}

FakeDirectDraw::~FakeDirectDraw() {
    system_.ObjectReleased();
}

void FakeDirectDraw::Release() {
    // Logged before the delete, as system_ is a member and can't be read afterwards. There is no
    // reference count: one Release ends the object.
    system_.Log().Record("DirectDraw", "Release", "DirectDraw");
    delete this;
}

HRESULT FakeDirectDraw::GetCaps(DDCAPS* hardwareCaps, DDCAPS* emulationCaps) {
    const std::string sizes =
        (hardwareCaps ? std::to_string(hardwareCaps->dwSize) : std::string("null")) + ", " +
        (emulationCaps ? std::to_string(emulationCaps->dwSize) : std::string("null"));
    const HRESULT hr = system_.Log().Record("DirectDraw", "GetCaps", sizes);
    if (Failed(hr))
        return hr;
    if (hardwareCaps) {
        // The whole structure is overwritten by the profile's copy, so the caller's own dwSize is
        // set aside and put back; otherwise it would change to whatever the profile holds.
        const DWORD size = hardwareCaps->dwSize;
        *hardwareCaps = driver_.hardwareCaps;
        hardwareCaps->dwSize = size;
    }
    if (emulationCaps) {
        const DWORD size = emulationCaps->dwSize;
        *emulationCaps = driver_.emulationCaps;
        emulationCaps->dwSize = size;
    }
    return DD_OK;
}

HRESULT FakeDirectDraw::SetCooperativeLevel(IPlatformWindow* window, DWORD flags) {
    const HRESULT hr = system_.Log().Record(
        "DirectDraw", "SetCooperativeLevel",
        std::string(window ? "window" : "null") + ", " + FakeCooperativeFlagsText(flags));
    if (Failed(hr))
        return hr;
    // The flags are compared as a whole, not bit by bit: exclusive without fullscreen, or either
    // level with an extra flag, is refused.
    const bool normal = flags == DDSCL_NORMAL;
    const bool exclusive = flags == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (!normal && !exclusive)
        return DDERR_INVALIDPARAMS;
    if (exclusive && !window)
        return DDERR_INVALIDPARAMS;
    // Stored after the checks, so a refused call leaves the earlier level and window in force.
    window_ = window;
    cooperativeFlags_ = flags;
    return DD_OK;
}

HRESULT FakeDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitDepth, DWORD refreshRate,
                                       DWORD flags) {
    const HRESULT hr = system_.Log().Record(
        "DirectDraw", "SetDisplayMode",
        std::to_string(width) + ", " + std::to_string(height) + ", " + std::to_string(bitDepth) +
            ", " + std::to_string(refreshRate) + ", " + FakeHex(flags));
    if (Failed(hr))
        return hr;
    // Covers the normal level too, not just a level that was never set: changing the mode takes
    // exclusive access.
    if ((cooperativeFlags_ & DDSCL_EXCLUSIVE) == 0)
        return DDERR_NOCOOPERATIVELEVELSET;
    bool offered = false;
    // Size and depth must match one mode exactly, and a mode marked missing doesn't count. The
    // refresh rate and flags are logged but play no part in the match.
    for (const FakeModeProfile& m : driver_.modes) {
        offered = offered ||
                  (!m.missing && m.width == width && m.height == height && m.bitDepth == bitDepth);
    }
    if (!offered)
        return DDERR_INVALIDMODE;
    // Surfaces made earlier are not touched; the new values serve later primaries and surfaces
    // requested without a pixel format.
    displayWidth_ = width;
    displayHeight_ = height;
    displayBitDepth_ = bitDepth;
    modeChanged_ = true;
    return DD_OK;
}

HRESULT FakeDirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface) {
    const HRESULT hr = system_.Log().Record("DirectDraw", "CreateSurface",
                                            desc ? CreateSurfaceText(*desc) : "null");
    // The out pointer is checked and cleared before the log's result is looked at, so a caller
    // with a valid pointer finds null after a failure, not an old value.
    if (!surface)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (Failed(hr))
        return hr;
    if (!desc)
        return DDERR_INVALIDPARAMS;
    // Zero means that no level has been accepted yet, as both accepted levels are nonzero.
    if (cooperativeFlags_ == 0)
        return DDERR_NOCOOPERATIVELEVELSET;
    // A side of 8192 still passes and 8193 fails. This runs before the kind of surface is known,
    // so it also refuses a primary whose flagged size is too large, though a primary doesn't use
    // that size.
    if (((desc->dwFlags & DDSD_WIDTH) && desc->dwWidth > kMaxSurfaceSide) ||
        ((desc->dwFlags & DDSD_HEIGHT) && desc->dwHeight > kMaxSurfaceSide)) {
        return DDERR_OUTOFMEMORY;
    }
    DDSCAPS2 caps;
    if (desc->dwFlags & DDSD_CAPS)
        caps = desc->ddsCaps;

    if (caps.dwCaps & DDSCAPS_PRIMARYSURFACE) {
        const bool flipping = (caps.dwCaps & DDSCAPS_FLIP) != 0;
        // A flipping primary must be complex, name at least one back buffer and be asked for at
        // the exclusive level; one condition missing refuses it.
        if (flipping &&
            ((caps.dwCaps & DDSCAPS_COMPLEX) == 0 || (desc->dwFlags & DDSD_BACKBUFFERCOUNT) == 0 ||
             desc->dwBackBufferCount == 0 || (cooperativeFlags_ & DDSCL_EXCLUSIVE) == 0)) {
            return DDERR_INVALIDPARAMS;
        }
        // Size and depth come from the display, not from the description: after
        // SetDisplayMode(800, 600, 16) the primary is 800x600 at 16 bits.
        auto* primary = new FakeSurface(system_, system_.NextLabel("primary"), displayWidth_,
                                        displayHeight_, displayBitDepth_, caps);
        // An 8-bit or 24-bit desktop still gets its primary, but these depths need to be passed on
        // separately for the surface to report them.
        if (displayBitDepth_ != 16 && displayBitDepth_ != 32) {
            primary->SetReportedBitDepth(displayBitDepth_);
        }
        // A back buffer count without DDSCAPS_FLIP is ignored, not refused.
        const DWORD backCount = flipping ? desc->dwBackBufferCount : 0;
        for (DWORD i = 0; i < backCount; ++i) {
            DDSCAPS2 backCaps;
            // The 3D capability is carried over from the primary, as it is requested once for the
            // whole chain.
            backCaps.dwCaps = DDSCAPS_BACKBUFFER | (caps.dwCaps & DDSCAPS_3DDEVICE);
            // The caller receives just the primary; the back buffers are handed to it. With two on
            // a new system, their labels are "backbuffer" and "backbuffer2".
            primary->AdoptChainSurface(new FakeSurface(system_, system_.NextLabel("backbuffer"),
                                                       displayWidth_, displayHeight_,
                                                       displayBitDepth_, backCaps));
        }
        *surface = primary;
        return DD_OK;
    }
    if (!HasSize(*desc))
        return DDERR_INVALIDPARAMS;
    const bool hasFormat = (desc->dwFlags & DDSD_PIXELFORMAT) != 0;
    // Tested before the texture and 3D caps, so a request with several of them becomes a depth
    // buffer. It needs an explicit depth format, which is passed on in place of a bit depth, hence
    // the 0.
    if (caps.dwCaps & DDSCAPS_ZBUFFER) {
        if (!hasFormat || (desc->ddpfPixelFormat.dwFlags & DDPF_ZBUFFER) == 0) {
            return DDERR_INVALIDPARAMS;
        }
        *surface = new FakeSurface(system_, system_.NextLabel("zbuffer"), desc->dwWidth,
                                   desc->dwHeight, 0, caps, &desc->ddpfPixelFormat);
        return DD_OK;
    }
    // Without a format the display's depth is used, so the same request works on a 32-bit display
    // and fails on a 24-bit one.
    const DWORD depth = hasFormat ? desc->ddpfPixelFormat.dwRGBBitCount : displayBitDepth_;
    if (depth != 16 && depth != 32)
        return DDERR_INVALIDPARAMS;
    // Texture wins over 3D device when both are set. A separate 3D surface shares the "backbuffer"
    // numbering with those of a flipping chain.
    const char* kind = (caps.dwCaps & DDSCAPS_TEXTURE)    ? "texture"
                       : (caps.dwCaps & DDSCAPS_3DDEVICE) ? "backbuffer"
                                                          : "offscreen";
    *surface = new FakeSurface(system_, system_.NextLabel(kind), desc->dwWidth, desc->dwHeight,
                               depth, caps);
    return DD_OK;
}

HRESULT FakeDirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** clipper) {
    const HRESULT hr = system_.Log().Record("DirectDraw", "CreateClipper", FakeHex(flags));
    if (!clipper)
        return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    if (Failed(hr))
        return hr;
    *clipper = new FakeClipper(system_);
    return DD_OK;
}

HRESULT FakeDirectDraw::EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context,
                                         LPDDENUMMODESCALLBACK2 callback) {
    const HRESULT hr = system_.Log().Record("DirectDraw", "EnumDisplayModes",
                                            FakeHex(flags) + ", " + (filter ? "filter" : "null"));
    if (Failed(hr))
        return hr;
    if (!callback)
        return DDERR_INVALIDPARAMS;
    // The filter and flags are logged but don't narrow the list: modes are offered in profile
    // order until the callback cancels, which still counts as success.
    for (const FakeModeProfile& m : driver_.modes) {
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc.dwWidth = m.width;
        desc.dwHeight = m.height;
        desc.ddpfPixelFormat = RgbPixelFormat(m.bitDepth);
        desc.ddpfPixelFormat.dwRGBBitCount = m.bitDepth;  // also depths the surfaces lack
        // Bytes per row without padding: 640 pixels at 16 bits give 640 * 2 = 1280.
        desc.lPitch = static_cast<int32_t>(m.width * (m.bitDepth / 8));
        if (callback(m.missing ? nullptr : &desc, context) == DDENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT FakeDirectDraw::QueryInterface(const GUID& iid, void** object) {
    const HRESULT hr = system_.Log().Record("DirectDraw", "QueryInterface", FakeGuidText(iid));
    if (!object)
        return DDERR_INVALIDPARAMS;
    *object = nullptr;
    if (Failed(hr))
        return hr;
    if (iid == IID_IGraphicsContext) {
        // Hands out the system's own context without making a new object, unlike the 3D interface
        // below.
        if (!system_.graphicsContext)
            return E_NOINTERFACE;
        *object = system_.graphicsContext;
        return DD_OK;
    }
    if (!(iid == IID_IDirect3D7) || !driver_.hasDirect3D)
        return E_NOINTERFACE;
    *object = static_cast<IDirect3D7*>(new FakeDirect3D(system_, driver_));
    return DD_OK;
}
