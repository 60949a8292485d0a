/*
 * Sets up DirectInput with a mouse, a keyboard and an optional joystick, and keeps a copy of the
 * last state read from each. Init creates and configures the devices; if the mouse or keyboard
 * cannot be set up, Fail releases what exists so far and reports it. The Read methods refresh the
 * copies, and the key and button queries look only at those, so a query reflects the latest
 * successful read, not the hardware at that moment. A scripted joystick state can stand in for the
 * real device.
 */
#include "devices/InputDevices.h"

#include <cstring>
#include <utility>

#include "platform/graphics/PlatformWindow.h"

CInputDevices* theInputDevices = nullptr;

namespace {

// Takes the pointer by reference so that the member itself becomes null; a second Shutdown, or one
// after a partial Init, then skips it.
template <typename T>
void ReleaseInterface(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

DIPROPRANGE MakeRange(DWORD axisOffset, int32_t min, int32_t max) {
    DIPROPRANGE range;
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwObj = axisOffset;
    // DIPH_BYOFFSET makes dwObj an offset into the device's data format, so SetDataFormat has to
    // come before the property is set.
    range.diph.dwHow = DIPH_BYOFFSET;
    range.lMin = min;
    range.lMax = max;
    return range;
}

DIPROPDWORD MakeDeadZone(DWORD axisOffset, DWORD deadZone) {
    DIPROPDWORD value;
    value.diph.dwSize = sizeof(DIPROPDWORD);
    value.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    value.diph.dwObj = axisOffset;
    value.diph.dwHow = DIPH_BYOFFSET;
    value.dwData = deadZone;
    return value;
}

}  // namespace

CInputDevices::CInputDevices(IInputSystem& system) : system_(system) {}

// Releases no device; that is the work of Shutdown.
CInputDevices::~CInputDevices() = default;

bool CInputDevices::Init(IPlatformWindow* ownerWindow, DWORD keyboardLevel, DWORD mouseLevel) {
    // Stored before the first call that can fail, because Fail shows its message through it and
    // TryJoystick needs it for the cooperative level.
    window = ownerWindow;
    lastResult = system_.DirectInputCreate(DIRECTINPUT_VERSION, &directInput);
    if (Failed(lastResult) || directInput == nullptr)
        return Fail();

    lastResult = directInput->CreateDevice(GUID_SysMouse, &mouse);
    if (Failed(lastResult) || mouse == nullptr)
        return Fail();
    lastResult = directInput->CreateDevice(GUID_SysKeyboard, &keyboard);
    if (Failed(lastResult) || keyboard == nullptr)
        return Fail();

    lastResult = mouse->SetDataFormat(&c_dfDIMouse);
    if (Failed(lastResult))
        return Fail();
    lastResult = keyboard->SetDataFormat(&c_dfDIKeyboard);
    if (Failed(lastResult))
        return Fail();

    lastResult = keyboard->SetCooperativeLevel(window, keyboardLevel);
    if (Failed(lastResult))
        return Fail();
    lastResult = mouse->SetCooperativeLevel(window, mouseLevel);
    if (Failed(lastResult))
        return Fail();

    // A missing joystick is normal, and so is an enumeration that fails.
    lastResult = directInput->EnumDevices(DIDEVTYPE_JOYSTICK, &CInputDevices::JoystickCallback,
                                          this, DIEDFL_ATTACHEDONLY);

    // Comes last because a device needs its data format before it can be acquired, and so that a
    // joystick found by the enumeration is acquired too.
    Acquire();
    return true;
}

// DirectInput calls this without an object, so Init passes this as the context. The DIENUM values
// are 1 and 0 and survive the conversion to bool.
bool CInputDevices::JoystickCallback(const DIDEVICEINSTANCEA* instance, void* context) {
    auto* self = static_cast<CInputDevices*>(context);
    if (instance == nullptr)
        return DIENUM_CONTINUE;
    return self->TryJoystick(*instance);
}

bool CInputDevices::TryJoystick(const DIDEVICEINSTANCEA& instance) {
    // Held in a local until fully configured, so each failing exit has to release it. Failures up
    // to the cooperative level let the enumeration go on to the next device.
    IDirectInputDevice7* candidate = nullptr;
    lastResult = directInput->CreateDevice(instance.guidInstance, &candidate);
    if (Failed(lastResult) || candidate == nullptr)
        return DIENUM_CONTINUE;

    lastResult = candidate->SetDataFormat(&c_dfDIJoystick);
    if (Failed(lastResult)) {
        candidate->Release();
        return DIENUM_CONTINUE;
    }
    lastResult = candidate->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    if (Failed(lastResult)) {
        candidate->Release();
        return DIENUM_CONTINUE;
    }

    // The first joystick that takes the format and the level is the only candidate: if it
    // refuses a property, no other one is tried.
    DIPROPRANGE rangeX = MakeRange(DIJOFS_X, kJoystickRangeMin, kJoystickRangeMax);
    DIPROPRANGE rangeY = MakeRange(DIJOFS_Y, kJoystickRangeMin, kJoystickRangeMax);
    DIPROPDWORD deadX = MakeDeadZone(DIJOFS_X, kJoystickDeadZone);
    DIPROPDWORD deadY = MakeDeadZone(DIJOFS_Y, kJoystickDeadZone);
    // Each entry points at the header inside one of the four locals above, which must therefore
    // outlive the loop. Both axes get the same range and dead zone.
    const std::pair<DIPROPERTY, const DIPROPHEADER*> properties[] = {
        {DIPROP_RANGE, &rangeX.diph},
        {DIPROP_RANGE, &rangeY.diph},
        {DIPROP_DEADZONE, &deadX.diph},
        {DIPROP_DEADZONE, &deadY.diph},
    };
    for (const auto& [property, header] : properties) {
        lastResult = candidate->SetProperty(property, header);
        if (Failed(lastResult)) {
            candidate->Release();
            return DIENUM_STOP;
        }
    }

    // Ownership passes to the member only here, so a joystick that is not null has accepted every
    // setting.
    joystick = candidate;
    return DIENUM_STOP;
}

bool CInputDevices::Fail() {
    if (Succeeded(lastResult))
        lastResult = DIERR_GENERIC;  // a call that claimed success but gave no object
    // Shutdown does not write lastResult, so the error set above survives it. The message box
    // comes up after the devices have been released.
    Shutdown();
    if (window != nullptr)
        window->ShowMessageBox("DirectInput Init FAILED", "ERROR");
    return false;
}

void CInputDevices::Shutdown() {
    // Devices are given up before they are released, and directInput, which created them, is
    // released last.
    Unacquire();
    ReleaseInterface(mouse);
    ReleaseInterface(keyboard);
    ReleaseInterface(joystick);
    ReleaseInterface(directInput);
}

// Nobody looks at whether acquiring worked: a device that is not acquired fails its reads,
// which keep the previous state. Their results are not kept in lastResult, so that after a
// failed Init it still names the call that failed.
void CInputDevices::Acquire() {
    if (mouse != nullptr)
        mouse->Acquire();
    if (keyboard != nullptr)
        keyboard->Acquire();
    if (joystick != nullptr)
        joystick->Acquire();
}

void CInputDevices::Unacquire() {
    if (mouse != nullptr)
        mouse->Unacquire();
    if (keyboard != nullptr)
        keyboard->Unacquire();
    if (joystick != nullptr)
        joystick->Unacquire();
}

// Each read goes through a copy, so a failing device cannot leave a half-written record.
void CInputDevices::ReadKeyboard() {
    if (keyboard == nullptr)
        return;
    uint8_t keys[kKeyCount];
    std::memcpy(keys, keyState, sizeof keys);
    lastResult = keyboard->GetDeviceState(sizeof keys, keys);
    if (Succeeded(lastResult))
        std::memcpy(keyState, keys, sizeof keys);
}

void CInputDevices::ReadMouse() {
    if (mouse == nullptr)
        return;
    DIMOUSESTATE state = mouseState;
    lastResult = mouse->GetDeviceState(sizeof state, &state);
    if (Succeeded(lastResult))
        mouseState = state;
}

void CInputDevices::ReadJoystick() {
    // A scripted state wins over a real joystick and works without one; lastResult is left as it
    // was.
    if (scriptedJoystick_) {
        joystickState = scriptedJoystickState_;
        return;
    }
    if (joystick == nullptr)
        return;
    // Some devices update their state only when polled. The result is replaced by that of the read
    // below, which alone decides whether joystickState changes.
    lastResult = joystick->Poll();
    DIJOYSTATE state = joystickState;
    lastResult = joystick->GetDeviceState(sizeof state, &state);
    if (Succeeded(lastResult))
        joystickState = state;
}

bool CInputDevices::IsKeyDown(int code) const {
    if (code < 0 || code >= kKeyCount)
        return false;
    // DirectInput marks a held key with the high bit of its byte; the other bits are ignored.
    return (keyState[code] & 0x80) != 0;
}

// Reports a press once, however long the key is held: successive states up, down, down, up, down
// give false, true, false, false, true. The latch is shared by all callers, so the first to ask
// about a code consumes the press.
bool CInputDevices::KeyPressed(int code) {
    if (code < 0 || code >= kKeyCount)
        return false;
    if (IsKeyDown(code)) {
        if (keyLatch[code] == 0) {
            keyLatch[code] = 0x80;
            return true;
        }
        return false;
    }
    // The latch is rearmed only by a call that sees the key up; a release and new press between
    // two calls go unnoticed.
    keyLatch[code] = 0;
    return false;
}

// Copies the state, so the caller's record may go away afterwards; null switches back to the real
// device. Either way joystickState changes only at the next ReadJoystick.
void CInputDevices::SetScriptedJoystick(const DIJOYSTATE* state) {
    scriptedJoystick_ = state != nullptr;
    if (state)
        scriptedJoystickState_ = *state;
}

bool CInputDevices::IsJoystickButtonDown(int button) const {
    if (button < 0 || button >= kJoystickButtons)
        return false;
    return (joystickState.rgbButtons[button] & 0x80) != 0;
}
