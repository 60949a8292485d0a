// The rules every input device of the real layer shares: the data format must fit the device's
// kind, the cooperative level must name one access and one focus mode, neither changes while
// acquired, and the state is read only while acquired and into a buffer of the format's size.
// A device supplies its kind, its state and, if it has them, properties and polling.
#pragma once

#include <atomic>

#include "platform/input/DirectInput.h"

class InputDeviceBase : public IDirectInputDevice7 {
public:
    // Public, unlike the interface's: a device may also be owned by a wrapper (the fake's).
    ~InputDeviceBase() override = default;

    void Release() override { delete this; }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(IPlatformWindow* window, DWORD flags) override;
    HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT Poll() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;

    // The level last accepted, 0 before any. Exclusive access is recorded and kept to this
    // program's own reads: the window system's events reach other programs regardless.
    DWORD CooperativeLevel() const { return cooperativeLevel_; }
    IPlatformWindow* CooperativeWindow() const { return window_; }
    bool IsAcquired() const { return acquired_; }

protected:
    explicit InputDeviceBase(DWORD devType) : devType_(devType) {}

    // Fills size bytes (the format's size) of the device's state; called only while acquired.
    virtual HRESULT ReadState(void* data) = 0;
    // Properties the device keeps; none by default.
    virtual HRESULT ApplyProperty(DIPROPERTY property, const DIPROPHEADER* header);
    // Brings a polled device up to date; devices fed by events need nothing (DI_NOEFFECT).
    virtual HRESULT PollDevice() { return DI_NOEFFECT; }
    // Told when the device is acquired, so it can drop what piled up before.
    virtual void OnAcquire() {}

private:
    DWORD devType_;
    DWORD dataSize_ = 0;  // 0 until a data format is set
    DWORD cooperativeLevel_ = 0;
    IPlatformWindow* window_ = nullptr;
    // Acquired on the window thread, read on the loop thread.
    std::atomic<bool> acquired_{false};
};
