// The scene objects' questions to the input devices, answered "nothing pressed, stick centred"
// while there are no input devices (tests of drawing, tools that run a scene without input).
#pragma once

#include <cstdint>

#include "devices/InputDevices.h"

namespace input {

// The key is down in the last keyboard state: acts on every tick while held.
inline bool KeyDown(int code) {
    return theInputDevices && theInputDevices->IsKeyDown(code);
}
// True once per press.
inline bool KeyPressed(int code) {
    return theInputDevices && theInputDevices->KeyPressed(code);
}
inline bool JoystickButtonDown(int button) {
    return theInputDevices && theInputDevices->IsJoystickButtonDown(button);
}
// -1000 to 1000; 0 without a joystick or inside the dead zone.
inline int32_t JoystickX() {
    return theInputDevices ? theInputDevices->joystickState.lX : 0;
}
inline int32_t JoystickY() {
    return theInputDevices ? theInputDevices->joystickState.lY : 0;
}

}  // namespace input
