// A fake surface: a MemorySurface that records each call under its label and lets the log
// inject failures (DDERR_WASSTILLDRAWING from Flip, Blt, BltFast and Lock, lost results, ...)
// before the pixel work is done.
#pragma once

#include <string>

#include "platform/graphics/MemorySurface.h"

class FakeGraphicsSystem;

class FakeSurface : public MemorySurface {
public:
    FakeSurface(FakeGraphicsSystem& system, std::string label, DWORD width, DWORD height,
                DWORD bitDepth, DDSCAPS2 caps, const DDPIXELFORMAT* depthFormat = nullptr);

    const std::string& Label() const { return label_; }
    // What the surface was created with, for tests.
    const DDPIXELFORMAT& DepthFormat() const { return depthFormat_; }
    int RestoreCount() const { return restoreCount_; }
    // Makes GetSurfaceDesc report a depth the pixels are not kept in, as the primary of an
    // 8-bit desktop (its pixels stay 32-bit here).
    void SetReportedBitDepth(DWORD bitDepth) { reportedBitDepth_ = bitDepth; }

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

protected:
    ~FakeSurface() override;

private:
    HRESULT Record(const char* method, const std::string& arguments);

    FakeGraphicsSystem& system_;
    std::string label_;
    DDPIXELFORMAT depthFormat_;
    int restoreCount_ = 0;
    DWORD reportedBitDepth_ = 0;  // 0: the real one
};

// The label of a surface for call lines: its fake label, "null", or "foreign".
std::string FakeSurfaceLabel(const IDirectDrawSurface7* surface);
