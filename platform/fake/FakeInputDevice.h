// One fake input device: it records each call under its label and, unless the log injects a
// failure, hands the call to the device behind it (a keyboard or mouse over the fake's live
// state, or a scripted joystick), so the real layer's device rules hold in tests too.
#pragma once

#include <memory>
#include <string>

#include "platform/input/InputDeviceBase.h"
#include "platform/input/JoystickAxes.h"

class FakeInputSystem;
struct FakeJoystickProfile;

class FakeInputDevice : public IDirectInputDevice7 {
public:
    FakeInputDevice(FakeInputSystem& system, std::string label,
                    std::unique_ptr<InputDeviceBase> inner);

    void Release() override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(IPlatformWindow* window, DWORD flags) override;
    HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT Poll() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;

    const std::string& Label() const { return label_; }
    DWORD CooperativeLevel() const { return inner_->CooperativeLevel(); }
    IPlatformWindow* CooperativeWindow() const { return inner_->CooperativeWindow(); }
    bool IsAcquired() const { return inner_->IsAcquired(); }

private:
    ~FakeInputDevice() override;
    HRESULT Record(const std::string& method, const std::string& arguments);

    FakeInputSystem& system_;
    std::string label_;
    std::unique_ptr<InputDeviceBase> inner_;
};

// A joystick whose state is the profile's, taken at each Poll.
class ScriptedJoystick : public InputDeviceBase {
public:
    explicit ScriptedJoystick(const FakeJoystickProfile& profile);

    const JoystickAxes& Axes() const { return axes_; }

protected:
    HRESULT ReadState(void* data) override;
    HRESULT ApplyProperty(DIPROPERTY property, const DIPROPHEADER* header) override;
    HRESULT PollDevice() override;

private:
    const FakeJoystickProfile& profile_;
    JoystickAxes axes_;
    DIJOYSTATE polled_;
};
