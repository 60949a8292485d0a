// The back buffer: an off-screen framebuffer object of the chosen size (RGB565 at 16 bits,
// RGBA8 at 32) with the attached z-buffer as its depth. It is drawn "upside down" compared with
// GL's habit: row 0 of the framebuffer is the top row of the picture, so GL window coordinates
// equal the device's screen coordinates, a read-back needs no row flip, and presenting flips.
// Images BltFast'ed onto it (text glyphs) become textured quads, queued like the 3D draws.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/MemorySurface.h"
#include "platform/qt/GlContext.h"
#include "platform/qt/GlTextLines.h"

class GlDepthSurface;
class GlTextureSurface;
class QtPlatformWindow;

class GlRenderTarget : public MemorySurface, private IPendingDraws, private ISurfaceObserver {
public:
    GlRenderTarget(std::shared_ptr<GlContext> context, DWORD width, DWORD height, DWORD bitDepth,
                   DDSCAPS2 caps);

    // Builds the framebuffer for the current context when needed and binds it for drawing.
    // False when the context is lost or the framebuffer is incomplete.
    bool Bind();
    bool HasDepth() const { return depth_ != nullptr; }
    // Whether the frame being drawn lands in the window's back buffer (rows bottom-up). Decided
    // at the frame's first Bind, kept until it is presented.
    bool RowsBottomUp() const { return toWindow_; }
    // Text lines composed into the shared text texture so far (see GlTextLines.h).
    uint64_t TextLinesComposed() const { return textLines_.Composed(); }
    // Issues queued draws and copies the framebuffer into the CPU pixels (rows top-down).
    bool ReadBack();
    // Copies source (in this target's pixels) stretched onto dest (window pixels, y down) of
    // the window's framebuffer and swaps. Nothing is drawn while the window is not exposed.
    HRESULT PresentTo(const RECT& source, const RECT& dest);

    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* srcRect,
                    DWORD flags) override;
    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect, DWORD flags,
                DDBLTFX* fx) override;
    HRESULT AddAttachedSurface(IDirectDrawSurface7* attached) override;
    HRESULT Restore() override;

protected:
    ~GlRenderTarget() override;

private:
    void FlushDraws() override;
    void SurfaceDestroyed(MemorySurface* surface) override;
    bool BuildFramebuffer();
    bool WindowTakesFrame();
    // Copies the window's back buffer, drawn this frame, into the framebuffer object, for a
    // present that the window's own buffer cannot show as it is.
    void MoveFrameOffWindow();
    void BlitToWindow(QtPlatformWindow& window, const RECT& source, const RECT& dest);
    void DeleteFramebuffer();
    // Queues source's srcRect drawn onto destRect (both clipped by the caller).
    void QueueSprite(GlTextureSurface* source, const RECT& srcRect, const RECT& destRect,
                     bool keyed);

    std::shared_ptr<GlContext> context_;
    GlDepthSurface* depth_ = nullptr;
    unsigned int framebuffer_ = 0;
    unsigned int colorBuffer_ = 0;
    uint64_t framebufferGeneration_ = 0;
    bool framebufferStale_ = true;
    bool complete_ = false;
    bool frameOpen_ = false;  // something of the current frame was bound for
    bool toWindow_ = false;
    int presentedWidth_ = -1;  // the window's framebuffer size at the last present
    int presentedHeight_ = -1;
    // Draws the queued sprites as lines from the shared text texture; false when they are not
    // all plain glyph copies that fit it (nothing is drawn then).
    bool DrawSpritesAsLines(GlFunctions& gl);
    void DrawQuads(GlFunctions& gl, const std::vector<float>& quads);

    // Sprites queued for one source texture: x, y, u, v per corner, four corners a quad, and
    // the source and destination rectangle of each.
    std::vector<float> sprites_;
    std::vector<std::pair<RECT, RECT>> spriteCells_;
    GlTextLines textLines_;
    std::vector<RECT> lineCells_;
    std::vector<float> lineQuads_;
    GlTextureSurface* spriteSource_ = nullptr;
    bool spriteKeyed_ = false;
};
