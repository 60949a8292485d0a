// The real input layer: the keyboard and the mouse read the live state the window feeds, and
// joysticks come from SDL2's joystick subsystem. A machine without joysticks, or one where SDL
// cannot start its joystick subsystem, still has a working keyboard and mouse: the enumeration
// then offers no joystick.
#pragma once

#include "platform/input/InputSystem.h"
#include "platform/input/LiveInput.h"

class SdlInputSystem : public IInputSystem {
public:
    // live must outlive every object made from this system.
    explicit SdlInputSystem(LiveInput& live) : live_(live) {}

    HRESULT DirectInputCreate(DWORD version, IDirectInput7** directInput) override;

private:
    LiveInput& live_;
};
