// The real input object: the live keyboard and mouse, and SDL's joysticks, each offered under
// an instance identifier made from its SDL instance id.
#pragma once

#include "platform/input/DirectInput.h"
#include "platform/input/LiveInput.h"
#include "platform/sdl/SdlSubsystem.h"

class SdlDirectInput : public IDirectInput7 {
public:
    explicit SdlDirectInput(LiveInput& live);

    void Release() override { delete this; }
    HRESULT CreateDevice(const GUID& guid, IDirectInputDevice7** device) override;
    HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, void* context,
                        DWORD flags) override;

    bool JoysticksAvailable() const { return joysticks_.Started(); }

private:
    ~SdlDirectInput() override = default;

    LiveInput& live_;
    SdlSubsystem joysticks_;
};
