// The keyboard, the mouse and the first usable joystick, read once per simulation tick, and
// the key latch that turns a held key into a single press.
#pragma once

#include <cstdint>

#include "platform/input/DirectInput.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyCodes.h"

class CInputDevices {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kJoystickButtons = 32;
    // Joystick X and Y read from -1000 to 1000; half of the travel from the centre reads 0.
    static constexpr int32_t kJoystickRangeMin = -1000;
    static constexpr int32_t kJoystickRangeMax = 1000;
    static constexpr DWORD kJoystickDeadZone = 5000;

    explicit CInputDevices(IInputSystem& system);
    // Releases nothing: the owner calls Shutdown first.
    virtual ~CInputDevices();

    CInputDevices(const CInputDevices&) = delete;
    CInputDevices& operator=(const CInputDevices&) = delete;

    // Creates the input object, the mouse and the keyboard with their formats and cooperative
    // levels, takes the first joystick that accepts its set-up, and acquires them. On failure
    // releases what it made, shows "DirectInput Init FAILED" on window and returns false; the
    // caller closes the window.
    bool Init(IPlatformWindow* window, DWORD keyboardLevel, DWORD mouseLevel);
    void Shutdown();
    // Mouse, keyboard, joystick: those that exist, in this order.
    void Acquire();
    void Unacquire();

    // Each keeps the previous state when its read fails; only lastResult changes.
    void ReadKeyboard();
    void ReadMouse();
    void ReadJoystick();

    bool IsKeyDown(int code) const;
    // True once for each press: when the key is down and was not reported since it was last
    // asked about while up.
    bool KeyPressed(int code);
    bool IsJoystickButtonDown(int button) const;

    // A replayed flight's joystick: while set, ReadJoystick reads state instead of the device,
    // with or without a joystick attached. Null: the device again.
    void SetScriptedJoystick(const DIJOYSTATE* state);

    IPlatformWindow* window = nullptr;
    HRESULT lastResult = DI_OK;
    uint8_t keyState[kKeyCount] = {};
    uint8_t keyLatch[kKeyCount] = {};
    DIMOUSESTATE mouseState;
    DIJOYSTATE joystickState;
    IDirectInput7* directInput = nullptr;
    IDirectInputDevice7* mouse = nullptr;
    IDirectInputDevice7* keyboard = nullptr;
    IDirectInputDevice7* joystick = nullptr;  // none when no joystick could be set up

private:
    bool scriptedJoystick_ = false;
    DIJOYSTATE scriptedJoystickState_;

    static bool JoystickCallback(const DIDEVICEINSTANCEA* instance, void* context);
    bool TryJoystick(const DIDEVICEINSTANCEA& instance);
    bool Fail();

    IInputSystem& system_;
};

extern CInputDevices* theInputDevices;
