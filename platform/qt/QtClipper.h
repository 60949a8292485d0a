// The clipper of window mode. Presenting draws only into the window's own framebuffer, which
// keeps the copy inside the window already, so it only remembers its window.
#pragma once

#include "platform/graphics/DirectDraw.h"

class QtClipper : public IDirectDrawClipper {
public:
    void Release() override { delete this; }
    HRESULT SetHWnd(DWORD flags, IPlatformWindow* window) override;
    IPlatformWindow* Window() const { return window_; }

private:
    ~QtClipper() = default;
    IPlatformWindow* window_ = nullptr;
};
