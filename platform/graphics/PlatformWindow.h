// The window the render device draws into and owns its message boxes.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

class IPlatformWindow {
public:
    virtual ~IPlatformWindow() = default;
    // Client area in client coordinates: (0, 0, width, height).
    virtual RECT GetClientRect() const = 0;
    virtual POINT ClientToScreen(POINT client) const = 0;
    // A modal message box with a single OK button.
    virtual void ShowMessageBox(const char* text, const char* caption) = 0;
    // Asks the window to close, from any thread. It returns at once; the close itself happens
    // later on the window's own thread, as a posted close message would.
    virtual void PostCloseRequest() = 0;
};
