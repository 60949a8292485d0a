// A plain off-screen or texture surface: its texels stay in CPU memory, where the program locks
// and marks them, and are copied to a GL texture when they changed since the last copy. The
// colour key becomes alpha (keyed texels get alpha 0), which an alpha test drops.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/MemorySurface.h"
#include "platform/qt/GlContext.h"

class GlTextureSurface : public MemorySurface {
public:
    GlTextureSurface(std::shared_ptr<GlContext> context, DWORD width, DWORD height, DWORD bitDepth,
                     DDSCAPS2 caps);

    // Binds the texture to GL_TEXTURE_2D, uploading the texels first when they changed. The
    // context must be current.
    bool Bind();
    // Filters (GL_NEAREST / GL_LINEAR) and wrap mode of the bound texture; kept per texture so
    // that repeating them costs nothing.
    void SetSampling(int minFilter, int magFilter, int wrap);

    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* srcRect,
                    DWORD flags) override;
    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect, DWORD flags,
                DDBLTFX* fx) override;
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT Restore() override;

    // RGBA bytes of the texels, keyed texels with alpha 0 (what Bind uploads).
    static void ToRgba(const MemorySurface& surface, std::vector<uint8_t>* rgba);

protected:
    ~GlTextureSurface() override;

private:
    // Queued draws may still use the old texels: issue them before the texels change.
    void BeforeTexelsChange();

    std::shared_ptr<GlContext> context_;
    unsigned int texture_ = 0;
    uint64_t textureGeneration_ = 0;  // context generation the texture name belongs to
    uint64_t uploadedPixels_ = 0;
    bool uploaded_ = false;
    int minFilter_ = -1;
    int magFilter_ = -1;
    int wrap_ = -1;
    std::vector<uint8_t> staging_;
};
