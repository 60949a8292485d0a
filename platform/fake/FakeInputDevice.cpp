/*
 * Writes each call on an input device to the shared log before acting on it. A failure from the
 * log goes straight back to the caller; otherwise the wrapped device does the work and its result
 * is returned. The helpers at the top turn arguments into the text of the log line.
 * ScriptedJoystick can be such a wrapped device: polling copies the profile into a snapshot, and
 * reading the state hands out that snapshot.
 */
#include "platform/fake/FakeInputDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/fake/FakeInputSystem.h"

namespace {

// dwObj is taken as a byte offset into a state of 4-byte axes: 8 gives index 2, "Z". An unaligned
// 6, or 32 with its index 8 past the table, is logged as the plain number.
std::string AxisName(const DIPROPHEADER& header) {
    if (header.dwHow == DIPH_DEVICE)
        return "device";
    static const char* const names[] = {"X", "Y", "Z", "RX", "RY", "RZ", "SLIDER0", "SLIDER1"};
    DWORD index = header.dwObj / 4;
    if (header.dwObj % 4 == 0 && index < std::size(names))
        return names[index];
    return std::to_string(header.dwObj);
}

std::string PropertyArguments(DIPROPERTY property, const DIPROPHEADER* header) {
    if (header == nullptr)
        return "null";
    // dwSize must match before the cast, because the range members lie beyond the header. With
    // another size only the property number and the axis are logged.
    if (property == DIPROP_RANGE && header->dwSize == sizeof(DIPROPRANGE)) {
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        return "RANGE, " + AxisName(*header) + ", " + std::to_string(range->lMin) + ", " +
               std::to_string(range->lMax);
    }
    if (property == DIPROP_DEADZONE && header->dwSize == sizeof(DIPROPDWORD)) {
        const auto* value = reinterpret_cast<const DIPROPDWORD*>(header);
        return "DEADZONE, " + AxisName(*header) + ", " + std::to_string(value->dwData);
    }
    return std::to_string(property) + ", " + AxisName(*header);
}

std::string FormatName(const DIDATAFORMAT* format) {
    if (format == nullptr)
        return "null";
    switch (format->dwDevType) {
        case DIDEVTYPE_KEYBOARD:
            return "KEYBOARD";
        case DIDEVTYPE_MOUSE:
            return "MOUSE";
        case DIDEVTYPE_JOYSTICK:
            return "JOYSTICK";
        default:
            return std::to_string(format->dwDevType);
    }
}

}  // namespace

FakeInputDevice::FakeInputDevice(FakeInputSystem& system, std::string label,
                                 std::unique_ptr<InputDeviceBase> inner)
    : system_(system), label_(std::move(label)), inner_(std::move(inner)) {
    system_.ObjectCreated();
    system_.DeviceCreated(this);
}

FakeInputDevice::~FakeInputDevice() {
    system_.DeviceDestroyed(this);
    system_.ObjectReleased();
}

// The label leads the arguments as well: GetDeviceState(16) on "mouse" logs "mouse, 16", and
// Acquire logs just "mouse".
HRESULT FakeInputDevice::Record(const std::string& method, const std::string& arguments) {
    return system_.Log().Record(label_, method,
                                arguments.empty() ? label_ : label_ + ", " + arguments);
}

void FakeInputDevice::Release() {
    // The result is ignored, so an injected failure cannot keep the object alive. Logging has to
    // come before the delete because it uses members.
    Record("Release", "");
    delete this;
}

HRESULT FakeInputDevice::SetDataFormat(const DIDATAFORMAT* format) {
    HRESULT hr = Record("SetDataFormat", FormatName(format));
    return Failed(hr) ? hr : inner_->SetDataFormat(format);
}

HRESULT FakeInputDevice::SetCooperativeLevel(IPlatformWindow* window, DWORD flags) {
    HRESULT hr = Record("SetCooperativeLevel", std::to_string(flags));
    return Failed(hr) ? hr : inner_->SetCooperativeLevel(window, flags);
}

HRESULT FakeInputDevice::SetProperty(DIPROPERTY property, const DIPROPHEADER* header) {
    HRESULT hr = Record("SetProperty", PropertyArguments(property, header));
    return Failed(hr) ? hr : inner_->SetProperty(property, header);
}

HRESULT FakeInputDevice::Acquire() {
    HRESULT hr = Record("Acquire", "");
    return Failed(hr) ? hr : inner_->Acquire();
}

HRESULT FakeInputDevice::Unacquire() {
    HRESULT hr = Record("Unacquire", "");
    return Failed(hr) ? hr : inner_->Unacquire();
}

HRESULT FakeInputDevice::Poll() {
    HRESULT hr = Record("Poll", "");
    return Failed(hr) ? hr : inner_->Poll();
}

HRESULT FakeInputDevice::GetDeviceState(DWORD size, void* data) {
    HRESULT hr = Record("GetDeviceState", std::to_string(size));
    return Failed(hr) ? hr : inner_->GetDeviceState(size, data);
}

// ---- ScriptedJoystick ----------------------------------------------------------------------

ScriptedJoystick::ScriptedJoystick(const FakeJoystickProfile& profile)
    : InputDeviceBase(DIDEVTYPE_JOYSTICK), profile_(profile), axes_(profile.axisCount) {}

// Settings land in the same axes_ object that PollDevice later fills the snapshot from.
HRESULT ScriptedJoystick::ApplyProperty(DIPROPERTY property, const DIPROPHEADER* header) {
    return axes_.SetProperty(property, header);
}

// Profile changes made after this call stay unseen until the next poll. A pressed button is stored
// as 0x80, the high bit DirectInput uses for "down".
HRESULT ScriptedJoystick::PollDevice() {
    axes_.Fill(profile_.rawAxes, polled_);
    for (int b = 0; b < 32; ++b) polled_.rgbButtons[b] = profile_.buttons[b] ? 0x80 : 0;
    std::copy(std::begin(profile_.pov), std::end(profile_.pov), std::begin(polled_.rgdwPOV));
    return DI_OK;
}

HRESULT ScriptedJoystick::ReadState(void* data) {
    // The whole snapshot is copied, so data must have room for a full DIJOYSTATE.
    std::memcpy(data, &polled_, sizeof polled_);
    return DI_OK;
}
