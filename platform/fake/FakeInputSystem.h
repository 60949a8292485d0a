// The recording in-memory input layer for tests. The keyboard and mouse read a LiveInput the
// test scripts (as the window would feed it); the joysticks are crafted, attached or not, with
// raw axis positions, buttons and POV hats the test sets. Every call is recorded in one log,
// and any call fails on request. It must outlive what it made.
//
// Typical use:
//   FakeInputSystem fake;
//   fake.AddJoystick();                               // "joystick1", two axes
//   fake.Log().FailCall("joystick1.SetProperty", DIERR_UNSUPPORTED, 3);
//   fake.SetKey(DIK_P, true);
//   ... run the code under test against fake ...
//   fake.Log().Lines(), fake.Device("mouse")->CooperativeLevel(), fake.LiveObjects()
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/fake/FakeCallLog.h"
#include "platform/fake/FakeInputDevice.h"
#include "platform/input/InputSystem.h"
#include "platform/input/JoystickAxes.h"
#include "platform/input/LiveInput.h"

struct FakeJoystickProfile {
    std::string name = "Fake Joystick";
    bool attached = true;  // a detached one is enumerated only without DIEDFL_ATTACHEDONLY
    int axisCount = 2;     // up to JoystickAxes::kMaxAxes
    // The scripted state, raw as SDL reports it; the device sees it at its next Poll.
    int32_t rawAxes[JoystickAxes::kMaxAxes] = {};
    bool buttons[32] = {};
    DWORD pov[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
};

class FakeInputSystem : public IInputSystem {
public:
    FakeInputSystem();
    ~FakeInputSystem() override;

    FakeInputSystem(const FakeInputSystem&) = delete;
    FakeInputSystem& operator=(const FakeInputSystem&) = delete;

    HRESULT DirectInputCreate(DWORD version, IDirectInput7** directInput) override;

    FakeCallLog& Log() { return log_; }

    // ---- keyboard and mouse ----
    LiveInput& Live() { return live_; }
    void SetKey(uint8_t dik, bool down) { live_.SetKey(dik, down); }
    void MoveMouse(int dx, int dy, int dz = 0) { live_.AddMouseMotion(dx, dy, dz); }
    void SetMouseButton(int button, bool down) { live_.SetMouseButton(button, down); }

    // ---- joysticks ----
    // Adds a joystick, labelled "joystick1", "joystick2", ... in enumeration order; returns its
    // number (1-based).
    int AddJoystick(FakeJoystickProfile profile = {});
    FakeJoystickProfile& Joystick(int number) { return joysticks_.at(number - 1); }
    int JoystickCount() const { return static_cast<int>(joysticks_.size()); }
    void SetJoystickAxis(int number, int axis, int32_t raw);
    void SetJoystickButton(int number, int button, bool down);

    // ---- what was made ----
    // A live device by label ("mouse", "keyboard", "joystick1"), null when none lives.
    FakeInputDevice* Device(const std::string& label) const;
    // Fake objects of any kind (input objects and devices) not yet released.
    int LiveObjects() const { return liveObjects_; }

    // ---- for the fake objects ----
    void ObjectCreated() { ++liveObjects_; }
    void ObjectReleased() { --liveObjects_; }
    void DeviceCreated(FakeInputDevice* device) { devices_.push_back(device); }
    void DeviceDestroyed(FakeInputDevice* device);

private:
    FakeCallLog log_;
    LiveInput live_;
    std::deque<FakeJoystickProfile> joysticks_;  // stable: devices refer to their profile
    std::vector<FakeInputDevice*> devices_;
    int liveObjects_ = 0;
};
