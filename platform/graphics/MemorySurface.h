// A surface whose pixels live in CPU memory (RGB565 at 16 bits, XRGB8888 at 32). It does the
// pixel work every implementation shares: Lock, colour-keyed BltFast, stretched Blt, colour
// key, lost state. The real system derives its GPU-mirrored surfaces from it; the fake uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/DirectDraw.h"

class MemorySurface : public IDirectDrawSurface7 {
public:
    // bitDepth 16 or 32 for colour surfaces; a z-buffer (DDSCAPS_ZBUFFER) keeps no pixels.
    MemorySurface(DWORD width, DWORD height, DWORD bitDepth, DDSCAPS2 caps,
                  const DDPIXELFORMAT* depthFormat = nullptr);

    void Release() override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* srcRect,
                    DWORD flags) override;
    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect, DWORD flags,
                DDBLTFX* fx) override;
    HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override;
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) override;
    HRESULT AddAttachedSurface(IDirectDrawSurface7* attached) override;
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT SetClipper(IDirectDrawClipper* clipper) override;
    HRESULT IsLost() override;
    HRESULT Restore() override;

    DWORD Width() const { return width_; }
    DWORD Height() const { return height_; }
    DWORD BitDepth() const { return bitDepth_; }
    DWORD BytesPerPixel() const { return bitDepth_ / 8; }
    int32_t Pitch() const { return pitch_; }
    const DDSCAPS2& Caps() const { return caps_; }
    // The pixel memory, made (all zero) on first use: a surface nothing draws into or reads,
    // such as the primary of a window (presented from the GPU), costs none.
    uint8_t* Pixels() {
        EnsurePixels();
        return pixels_.data();
    }
    // Bytes of pixel memory held so far.
    size_t PixelMemoryBytes() const { return pixels_.size(); }
    // The pixel value at (x, y) in the surface's own format; 0 outside the surface.
    uint32_t PixelAt(DWORD x, DWORD y) const;
    void SetPixelAt(DWORD x, DWORD y, uint32_t value);
    bool HasSourceColorKey() const { return hasColorKey_; }
    uint32_t SourceColorKey() const { return colorKey_; }
    bool IsLocked() const { return locked_; }
    // Marks the surface lost, as when the display is taken away; Restore brings it back
    // (with its pixel contents undefined: the caller redraws them).
    void SetLost(bool lost) { lost_ = lost; }
    // Counts every change of the pixels (Unlock, BltFast, Blt), so a GPU mirror knows when
    // to upload again.
    uint64_t Generation() const { return generation_; }
    IDirectDrawClipper* Clipper() const { return clipper_; }
    const std::vector<IDirectDrawSurface7*>& Attached() const { return attached_; }

    // Makes chainMember part of this surface's flipping chain: it is attached, owned and
    // deleted with this surface, and its own Release only drops the handle.
    void AdoptChainSurface(MemorySurface* chainMember);

    // Packs 8-bit components into the surface format (RGB565 or XRGB8888) and back.
    static uint32_t PackRgb(DWORD bitDepth, uint8_t r, uint8_t g, uint8_t b);
    static void UnpackRgb(DWORD bitDepth, uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b);

protected:
    ~MemorySurface() override;
    // A colour surface; a z-buffer keeps no pixels.
    bool HoldsPixels() const { return pitch_ > 0; }
    void EnsurePixels();
    // Called after the pixels changed through this class (not through Lock: that is Unlock).
    virtual void PixelsChanged() { ++generation_; }

private:
    DWORD width_;
    DWORD height_;
    DWORD bitDepth_;
    int32_t pitch_;
    DDSCAPS2 caps_;
    DDPIXELFORMAT format_;
    std::vector<uint8_t> pixels_;
    bool hasColorKey_ = false;
    uint32_t colorKey_ = 0;
    bool locked_ = false;
    bool lost_ = false;
    bool ownedByCreator_ = false;
    uint64_t generation_ = 0;
    IDirectDrawClipper* clipper_ = nullptr;
    std::vector<IDirectDrawSurface7*> attached_;
    std::vector<MemorySurface*> chain_;  // owned
};

// The colour format a 16- or 32-bit colour surface reports.
DDPIXELFORMAT RgbPixelFormat(DWORD bitDepth);
