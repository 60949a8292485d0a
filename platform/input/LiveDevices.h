// The keyboard and the mouse of the real input layer: they read the live state the window
// feeds, one copy per read, as a device read would.
#pragma once

#include "platform/input/InputDeviceBase.h"
#include "platform/input/LiveInput.h"

class LiveKeyboardDevice : public InputDeviceBase {
public:
    explicit LiveKeyboardDevice(LiveInput& live)
        : InputDeviceBase(DIDEVTYPE_KEYBOARD), live_(live) {}

protected:
    HRESULT ReadState(void* data) override;

private:
    LiveInput& live_;
};

class LiveMouseDevice : public InputDeviceBase {
public:
    explicit LiveMouseDevice(LiveInput& live) : InputDeviceBase(DIDEVTYPE_MOUSE), live_(live) {}

protected:
    HRESULT ReadState(void* data) override;
    // Movement made before the program took the mouse is not its own.
    void OnAcquire() override { live_.TakeMouseState(); }

private:
    LiveInput& live_;
};
