// The fake input object: makes the fake keyboard, mouse and crafted joysticks and enumerates
// the joysticks, recording each call.
#pragma once

#include "platform/input/DirectInput.h"

class FakeInputSystem;

class FakeDirectInput : public IDirectInput7 {
public:
    explicit FakeDirectInput(FakeInputSystem& system);

    void Release() override;
    HRESULT CreateDevice(const GUID& guid, IDirectInputDevice7** device) override;
    HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, void* context,
                        DWORD flags) override;

    // The instance identifier of joystick number n (1-based), as the enumeration offers it.
    static GUID JoystickGuid(int number);

private:
    ~FakeDirectInput() override;

    FakeInputSystem& system_;
};
