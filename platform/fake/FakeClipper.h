// A fake clipper: remembers the window it clips to.
#pragma once

#include "platform/graphics/DirectDraw.h"

class FakeGraphicsSystem;

class FakeClipper : public IDirectDrawClipper {
public:
    explicit FakeClipper(FakeGraphicsSystem& system);

    void Release() override;
    HRESULT SetHWnd(DWORD flags, IPlatformWindow* window) override;

    IPlatformWindow* Window() const { return window_; }

protected:
    // Protected, so outside code ends the object through Release, which requires it to be made
    // with new.
    ~FakeClipper() override;

private:
    FakeGraphicsSystem& system_;
    // Not owned; null until SetHWnd succeeds with a window.
    IPlatformWindow* window_ = nullptr;
};
