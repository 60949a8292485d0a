/*
 * Presents the attached render target in the window, by Flip or by Blt. Both return early when the
 * surface is lost, work out a source and a destination rectangle, and leave the GL work to
 * GlRenderTarget::PresentTo. The surface is registered with the shared context from construction
 * to destruction, and Restore recovers that context before the base class restores the surface.
 */
#include "platform/qt/GlPrimarySurface.h"

#include "platform/qt/GlRenderTarget.h"

GlPrimarySurface::GlPrimarySurface(std::shared_ptr<GlContext> context, IPlatformWindow* window,
                                   DWORD width, DWORD height, DWORD bitDepth, DDSCAPS2 caps)
    : MemorySurface(width, height, bitDepth, caps), context_(std::move(context)), window_(window) {
    context_->AddSurface(this);
}

GlPrimarySurface::~GlPrimarySurface() {
    context_->RemoveSurface(this);
}

// Returns the first attached surface that is a GlRenderTarget, passing over other kinds. Null when
// there is none, which Flip reports as unsupported.
GlRenderTarget* GlPrimarySurface::BackBuffer() const {
    for (IDirectDrawSurface7* s : Attached()) {
        if (auto* target = dynamic_cast<GlRenderTarget*>(s))
            return target;
    }
    return nullptr;
}

HRESULT GlPrimarySurface::Flip(IDirectDrawSurface7* /*target*/, DWORD /*flags*/) {
    if (IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    GlRenderTarget* back = BackBuffer();
    if (!back)
        return DDERR_UNSUPPORTED;
    const RECT source{0, 0, static_cast<int32_t>(back->Width()),
                      static_cast<int32_t>(back->Height())};
    // The chosen mode is not switched on the display: its picture is stretched over the window.
    const RECT dest = window_ ? window_->GetClientRect() : source;
    return back->PresentTo(source, dest);
}

HRESULT GlPrimarySurface::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect,
                              DWORD /*flags*/, DDBLTFX* /*fx*/) {
    if (IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    // The cast also yields null for a null source, so a call without a source image ends as
    // unsupported.
    auto* back = dynamic_cast<GlRenderTarget*>(source);
    if (!back)
        return DDERR_UNSUPPORTED;
    const RECT whole{0, 0, static_cast<int32_t>(back->Width()),
                     static_cast<int32_t>(back->Height())};
    const RECT src = srcRect ? *srcRect : whole;
    RECT dest = window_ ? window_->GetClientRect() : whole;
    if (destRect && window_) {
        // The rectangle comes in screen coordinates; the window's own framebuffer wants it
        // relative to the client area.
        const POINT origin = window_->ClientToScreen(POINT{0, 0});
        // With the client area at screen position (100, 50), a destRect of {100, 50, 740, 530}
        // becomes {0, 0, 640, 480}.
        dest = RECT{destRect->left - origin.x, destRect->top - origin.y, destRect->right - origin.x,
                    destRect->bottom - origin.y};
    }
    if (src.left >= src.right || src.top >= src.bottom || dest.left >= dest.right ||
        dest.top >= dest.bottom) {
        return DDERR_INVALIDPARAMS;
    }
    return back->PresentTo(src, dest);
}

HRESULT GlPrimarySurface::Restore() {
    if (!context_->Recover())
        return DDERR_GENERIC;
    return MemorySurface::Restore();
}
