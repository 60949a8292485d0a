/*
 * Turns device identifiers into fake input devices and lists the joysticks a test has set up.
 * JoystickGuid packs a joystick's number into an identifier, EnumDevices offers it to the callback
 * and CreateDevice unpacks it again, so the three must agree on the layout. Mouse and keyboard are
 * reached through their system identifiers and don't appear in the enumeration. Calls go to the
 * system's log, whose failure result CreateDevice and EnumDevices return.
 */
#include "platform/fake/FakeDirectInput.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/fake/FakeInputDevice.h"
#include "platform/fake/FakeInputSystem.h"
#include "platform/input/LiveDevices.h"

namespace {

// Base for data1: JoystickGuid adds the joystick's number to it and CreateDevice subtracts it
// again.
constexpr uint32_t kJoystickGuidMark = 0x7E551000;

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string DevTypeName(DWORD devType) {
    switch (devType) {
        case DIDEVTYPE_DEVICE:
            return "DEVICE";
        case DIDEVTYPE_MOUSE:
            return "MOUSE";
        case DIDEVTYPE_KEYBOARD:
            return "KEYBOARD";
        case DIDEVTYPE_JOYSTICK:
            return "JOYSTICK";
        default:
            return Hex(devType);
    }
}

}  // namespace

FakeDirectInput::FakeDirectInput(FakeInputSystem& system) : system_(system) {
    system_.ObjectCreated();
}

FakeDirectInput::~FakeDirectInput() {
    system_.ObjectReleased();
}

void FakeDirectInput::Release() {
    system_.Log().Record("DirectInput", "Release", "DirectInput");
    delete this;
}

GUID FakeDirectInput::JoystickGuid(int number) {
    GUID guid;
    guid.data1 = kJoystickGuidMark + static_cast<uint32_t>(number);
    guid.data2 = 0x7E55;
    return guid;
}

HRESULT FakeDirectInput::CreateDevice(const GUID& guid, IDirectInputDevice7** device) {
    std::string label;
    std::unique_ptr<InputDeviceBase> inner;
    if (guid == GUID_SysMouse) {
        label = "mouse";
        inner = std::make_unique<LiveMouseDevice>(system_.Live());
    } else if (guid == GUID_SysKeyboard) {
        label = "keyboard";
        inner = std::make_unique<LiveKeyboardDevice>(system_.Live());
    } else {
        // A foreign identifier gives a number outside the range, so the check below refuses it:
        // data1 equal to the mark gives 0, and one less wraps round to -1. Whether the joystick is
        // attached isn't looked at here.
        int number = static_cast<int>(guid.data1 - kJoystickGuidMark);
        if (guid.data2 == 0x7E55 && number >= 1 && number <= system_.JoystickCount()) {
            label = "joystick" + std::to_string(number);
            inner = std::make_unique<ScriptedJoystick>(system_.Joystick(number));
        }
    }

    // Recorded once the label is known, so the log can name the device. If the result is a
    // failure, the unique_ptr frees the device already built.
    HRESULT hr =
        system_.Log().Record("DirectInput", "CreateDevice", label.empty() ? "unknown" : label);
    if (device == nullptr)
        return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (Failed(hr))
        return hr;
    if (!inner)
        return DIERR_DEVICENOTREG;
    *device = new FakeInputDevice(system_, label, std::move(inner));
    return DI_OK;
}

HRESULT FakeDirectInput::EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback,
                                     void* context, DWORD flags) {
    HRESULT hr = system_.Log().Record(
        "DirectInput", "EnumDevices",
        DevTypeName(devType) + ", " + ((flags & DIEDFL_ATTACHEDONLY) ? "ATTACHEDONLY" : "ALL"));
    if (Failed(hr))
        return hr;
    if (callback == nullptr)
        return DIERR_INVALIDPARAM;
    // Asking for mice or keyboards succeeds without a callback; DIDEVTYPE_DEVICE asks for every
    // type, but gets joysticks alone.
    if (devType != DIDEVTYPE_JOYSTICK && devType != DIDEVTYPE_DEVICE)
        return DI_OK;
    // Numbers start at 1. A detached joystick that is skipped keeps its number, so the identifiers
    // of later ones don't shift.
    for (int number = 1; number <= system_.JoystickCount(); ++number) {
        const FakeJoystickProfile& profile = system_.Joystick(number);
        if ((flags & DIEDFL_ATTACHEDONLY) && !profile.attached)
            continue;
        DIDEVICEINSTANCEA instance;
        instance.guidInstance = JoystickGuid(number);
        instance.guidProduct = JoystickGuid(number);
        instance.dwDevType = DIDEVTYPE_JOYSTICK;
        // snprintf cuts a name that is too long for the field and still ends it with a zero.
        std::snprintf(instance.tszInstanceName, sizeof instance.tszInstanceName, "%s",
                      profile.name.c_str());
        std::snprintf(instance.tszProductName, sizeof instance.tszProductName, "%s",
                      profile.name.c_str());
        // Stopping early is the callback's choice, not an error, so the result stays DI_OK.
        if (callback(&instance, context) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}
