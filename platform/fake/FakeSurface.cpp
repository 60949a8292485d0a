/*
 * Adds logging and injected failures to an in-memory surface. Each overridden call is first
 * written to the system's log with its arguments as text; if the log answers with a failure, that
 * is returned and the surface stays untouched, otherwise MemorySurface does the work. Release is
 * the exception, since it goes ahead whatever the log answers. Surfaces register with the system
 * when constructed and leave it when destroyed.
 */
#include "platform/fake/FakeSurface.h"

#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeNames.h"

// The depth format is copied, so the caller's structure need not outlive the constructor; without
// one an empty format is kept. Registration comes last, when the label is already in place.
FakeSurface::FakeSurface(FakeGraphicsSystem& system, std::string label, DWORD width, DWORD height,
                         DWORD bitDepth, DDSCAPS2 caps, const DDPIXELFORMAT* depthFormat)
    : MemorySurface(width, height, bitDepth, caps, depthFormat),
      system_(system),
      label_(std::move(label)),
      depthFormat_(depthFormat ? *depthFormat : DDPIXELFORMAT{}) {
    system_.SurfaceCreated(this);
}

FakeSurface::~FakeSurface() {
    system_.SurfaceDestroyed(this);
}

std::string FakeSurfaceLabel(const IDirectDrawSurface7* surface) {
    if (!surface)
        return "null";
    // The cast tells the fake's own surfaces from other implementations of the interface, which
    // have no label to log.
    const auto* fake = dynamic_cast<const FakeSurface*>(surface);
    return fake ? fake->Label() : "foreign";
}

HRESULT FakeSurface::Record(const char* method, const std::string& arguments) {
    return system_.Log().Record(label_, method,
                                arguments.empty() ? label_ : label_ + ", " + arguments);
}

void FakeSurface::Release() {
    // Logged first, and no member is touched after the base call, in case that call ends this
    // object.
    Record("Release", "");
    MemorySurface::Release();
}

HRESULT FakeSurface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    const HRESULT hr = Record("GetSurfaceDesc", "");
    if (Failed(hr))
        return hr;
    const HRESULT described = MemorySurface::GetSurfaceDesc(desc);
    // A nonzero reportedBitDepth_ replaces only the depth in the description; the surface's own
    // storage keeps its real depth. It is written only after the base call has succeeded in
    // filling desc.
    if (Succeeded(described) && reportedBitDepth_ != 0) {
        desc->ddpfPixelFormat.dwRGBBitCount = reportedBitDepth_;
    }
    return described;
}

HRESULT FakeSurface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags) {
    const HRESULT hr = Record("Lock", FakeRectText(rect) + ", " + FakeHex(flags));
    if (Failed(hr))
        return hr;
    return MemorySurface::Lock(rect, desc, flags);
}

HRESULT FakeSurface::Unlock(RECT* rect) {
    const HRESULT hr = Record("Unlock", "");
    if (Failed(hr))
        return hr;
    return MemorySurface::Unlock(rect);
}

HRESULT FakeSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* srcRect,
                             DWORD flags) {
    const HRESULT hr = Record(
        "BltFast", std::to_string(x) + ", " + std::to_string(y) + ", " + FakeSurfaceLabel(source) +
                       ", " + FakeRectText(srcRect) + ", " + FakeBltFastFlagsText(flags));
    if (Failed(hr))
        return hr;
    return MemorySurface::BltFast(x, y, source, srcRect, flags);
}

HRESULT FakeSurface::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect, DWORD flags,
                         DDBLTFX* fx) {
    // Of the effects only dwSize is logged, for example "fx.dwSize=100".
    const std::string fxText = fx ? "fx.dwSize=" + std::to_string(fx->dwSize) : "null";
    const HRESULT hr =
        Record("Blt", FakeRectText(destRect) + ", " + FakeSurfaceLabel(source) + ", " +
                          FakeRectText(srcRect) + ", " + FakeBltFlagsText(flags) + ", " + fxText);
    if (Failed(hr))
        return hr;
    return MemorySurface::Blt(destRect, source, srcRect, flags, fx);
}

HRESULT FakeSurface::Flip(IDirectDrawSurface7* target, DWORD flags) {
    // An injected DDERR_WASSTILLDRAWING returns before the base flips, so a caller that retries
    // finds the chain unchanged.
    const HRESULT hr = Record("Flip", FakeSurfaceLabel(target) + ", " + FakeHex(flags));
    if (Failed(hr))
        return hr;
    return MemorySurface::Flip(target, flags);
}

HRESULT FakeSurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) {
    const HRESULT hr = Record("GetAttachedSurface",
                              caps ? FakeSurfaceCapsText(caps->dwCaps) : std::string("null"));
    if (Failed(hr)) {
        // The base call is skipped on this path, so the output is cleared here; otherwise the
        // caller could be left with a stale pointer.
        if (attached)
            *attached = nullptr;
        return hr;
    }
    return MemorySurface::GetAttachedSurface(caps, attached);
}

HRESULT FakeSurface::AddAttachedSurface(IDirectDrawSurface7* attached) {
    const HRESULT hr = Record("AddAttachedSurface", FakeSurfaceLabel(attached));
    if (Failed(hr))
        return hr;
    return MemorySurface::AddAttachedSurface(attached);
}

HRESULT FakeSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    // Only the low end of the key range reaches the log.
    const std::string keyText = key ? FakeHex(key->dwColorSpaceLowValue) : "null";
    const HRESULT hr = Record("SetColorKey", FakeHex(flags) + ", " + keyText);
    if (Failed(hr))
        return hr;
    return MemorySurface::SetColorKey(flags, key);
}

HRESULT FakeSurface::SetClipper(IDirectDrawClipper* clipper) {
    const HRESULT hr = Record("SetClipper", clipper ? "Clipper" : "null");
    if (Failed(hr))
        return hr;
    return MemorySurface::SetClipper(clipper);
}

HRESULT FakeSurface::IsLost() {
    // Injecting DDERR_SURFACELOST here makes the surface look lost for this call without changing
    // its actual state.
    const HRESULT hr = Record("IsLost", "");
    if (Failed(hr))
        return hr;
    return MemorySurface::IsLost();
}

HRESULT FakeSurface::Restore() {
    const HRESULT hr = Record("Restore", "");
    if (Failed(hr))
        return hr;
    const HRESULT restored = MemorySurface::Restore();
    // Counts only restores the base completed; an injected failure has already returned and a
    // failed base call adds nothing.
    if (Succeeded(restored))
        ++restoreCount_;
    return restored;
}
