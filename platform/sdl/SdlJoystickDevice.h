// A joystick of SDL's joystick subsystem as an input device: axes scaled into the ranges and
// dead zones set on it, buttons, and hats as POV angles. Its state is brought up to date by
// Poll, which reads SDL's latest values, so it can be read from any one thread.
#pragma once

#include <SDL.h>

#include "platform/input/InputDeviceBase.h"
#include "platform/input/JoystickAxes.h"
#include "platform/sdl/SdlSubsystem.h"

class SdlJoystickDevice : public InputDeviceBase {
public:
    // Opens the joystick at SDL's device index; Opened() says whether that worked.
    explicit SdlJoystickDevice(int deviceIndex);
    ~SdlJoystickDevice() override;

    bool Opened() const { return joystick_ != nullptr; }
    const JoystickAxes& Axes() const { return axes_; }

protected:
    // The state of the last poll; DIERR_INPUTLOST once the joystick is unplugged.
    HRESULT ReadState(void* data) override;
    HRESULT ApplyProperty(DIPROPERTY property, const DIPROPHEADER* header) override;
    // DIERR_INPUTLOST once the joystick is unplugged; the state polled before stays.
    HRESULT PollDevice() override;

private:
    SdlSubsystem subsystem_;  // held for as long as the joystick is open
    SDL_Joystick* joystick_ = nullptr;
    JoystickAxes axes_;
    DIJOYSTATE polled_;
};
