// The entry point of the input layer: an input object of the requested interface version. The
// real system and the fake both implement it; the input devices are given one.
#pragma once

#include "platform/input/DirectInput.h"

class IInputSystem {
public:
    virtual ~IInputSystem() = default;
    // version must be DIRECTINPUT_VERSION (0x0700).
    virtual HRESULT DirectInputCreate(DWORD version, IDirectInput7** directInput) = 0;
};
