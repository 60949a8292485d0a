/*
 * Release and SetHWnd are logged before they act, and an injected failure leaves the remembered
 * window unchanged. Construction and destruction report to the graphics system as a pair, and
 * Release deletes the object itself.
 */
#include "platform/fake/FakeClipper.h"

#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeNames.h"

FakeClipper::FakeClipper(FakeGraphicsSystem& system) : system_(system) {
    system_.ObjectCreated();
}

FakeClipper::~FakeClipper() {
    system_.ObjectReleased();
}

void FakeClipper::Release() {
    system_.Log().Record("Clipper", "Release", "Clipper");
    delete this;
}

HRESULT FakeClipper::SetHWnd(DWORD flags, IPlatformWindow* window) {
    const HRESULT hr = system_.Log().Record("Clipper", "SetHWnd",
                                            FakeHex(flags) + ", " + (window ? "window" : "null"));
    if (Failed(hr))
        return hr;
    window_ = window;
    return DD_OK;
}
