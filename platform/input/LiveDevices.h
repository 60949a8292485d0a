// The keyboard and the mouse of the real input layer: they read the live state the window
// feeds, one take per read. A read shows a key or button down if it is down now or went down
// since the previous read, so a tap between two reads is seen by exactly one of them.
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
