/*
 * Creates the root input object when the requested version matches exactly, and keeps the joystick
 * profiles and the list of live devices. Devices enter that list when constructed and leave it
 * when destroyed, so a lookup by label finds only living ones.
 */
#include "platform/fake/FakeInputSystem.h"

#include <algorithm>
#include <cstdio>

#include "platform/fake/FakeDirectInput.h"
#include "platform/fake/FakeInputDevice.h"

FakeInputSystem::FakeInputSystem() = default;

FakeInputSystem::~FakeInputSystem() = default;

HRESULT FakeInputSystem::DirectInputCreate(DWORD version, IDirectInput7** directInput) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", version);
    HRESULT hr = log_.Record("Input", "DirectInputCreate", text);
    if (directInput == nullptr)
        return DIERR_INVALIDPARAM;
    *directInput = nullptr;
    if (Failed(hr))
        return hr;
    // An older and a newer version fail with different codes, and *directInput is already null by
    // then.
    if (version < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    *directInput = new FakeDirectInput(*this);
    return DI_OK;
}

int FakeInputSystem::AddJoystick(FakeJoystickProfile profile) {
    joysticks_.push_back(std::move(profile));
    // The new size is the 1-based number: the first joystick gets 1 and sits at index 0.
    return static_cast<int>(joysticks_.size());
}

void FakeInputSystem::SetJoystickAxis(int number, int axis, int32_t raw) {
    // A bad axis is ignored, but with a valid axis a bad joystick number throws from at().
    if (axis >= 0 && axis < JoystickAxes::kMaxAxes)
        Joystick(number).rawAxes[axis] = raw;
}

void FakeInputSystem::SetJoystickButton(int number, int button, bool down) {
    if (button >= 0 && button < 32)
        Joystick(number).buttons[button] = down;
}

FakeInputDevice* FakeInputSystem::Device(const std::string& label) const {
    for (FakeInputDevice* device : devices_) {
        if (device->Label() == label)
            return device;
    }
    return nullptr;
}

void FakeInputSystem::DeviceDestroyed(FakeInputDevice* device) {
    devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
}
