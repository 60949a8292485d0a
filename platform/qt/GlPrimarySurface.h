// The primary surface stands for the window. Presenting is either a Flip (full screen: the
// attached back buffer stretched over the whole window) or a Blt from the back buffer onto the
// window's client rectangle given in screen coordinates (window mode).
#pragma once

#include <memory>

#include "platform/graphics/MemorySurface.h"
#include "platform/graphics/PlatformWindow.h"
#include "platform/qt/GlContext.h"

class GlRenderTarget;

class GlPrimarySurface : public MemorySurface {
public:
    // window may be null (nothing is shown then); it gives the screen origin of the client area.
    GlPrimarySurface(std::shared_ptr<GlContext> context, IPlatformWindow* window, DWORD width,
                     DWORD height, DWORD bitDepth, DDSCAPS2 caps);

    HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override;
    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect, DWORD flags,
                DDBLTFX* fx) override;
    HRESULT Restore() override;

protected:
    ~GlPrimarySurface() override;

private:
    GlRenderTarget* BackBuffer() const;

    std::shared_ptr<GlContext> context_;
    IPlatformWindow* window_;
};
