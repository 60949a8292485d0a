/*
 * Accepts or refuses device calls by the acquired state and leaves what differs per device to
 * virtual hooks. Setup calls fail while acquired_ is true, polling and reading while it is false.
 * A caller therefore sets a data format, acquires, then reads, and must unacquire before changing
 * settings.
 */
#include "platform/input/InputDeviceBase.h"

HRESULT InputDeviceBase::SetDataFormat(const DIDATAFORMAT* format) {
    if (acquired_)
        return DIERR_ACQUIRED;
    if (format == nullptr || format->dwSize != sizeof(DIDATAFORMAT) ||
        format->dwDevType != devType_)
        return DIERR_INVALIDPARAM;
    dataSize_ = format->dwDataSize;
    return DI_OK;
}

HRESULT InputDeviceBase::SetCooperativeLevel(IPlatformWindow* window, DWORD flags) {
    if (acquired_)
        return DIERR_ACQUIRED;
    // Each pair is masked and compared with its single flags, so neither and both are refused:
    // exclusive plus nonexclusive gives 3, which matches neither.
    DWORD access = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    bool oneAccess = access == DISCL_EXCLUSIVE || access == DISCL_NONEXCLUSIVE;
    bool oneFocus = focus == DISCL_FOREGROUND || focus == DISCL_BACKGROUND;
    if (!oneAccess || !oneFocus || (flags & ~(access | focus)) != 0)
        return DIERR_INVALIDPARAM;
    // Foreground access belongs to a window.
    if (focus == DISCL_FOREGROUND && window == nullptr)
        return DIERR_INVALIDPARAM;
    cooperativeLevel_ = flags;
    window_ = window;
    return DI_OK;
}

HRESULT InputDeviceBase::SetProperty(DIPROPERTY property, const DIPROPHEADER* header) {
    if (acquired_)
        return DIERR_ACQUIRED;
    return ApplyProperty(property, header);
}

HRESULT InputDeviceBase::ApplyProperty(DIPROPERTY, const DIPROPHEADER* header) {
    return header == nullptr ? DIERR_INVALIDPARAM : DIERR_UNSUPPORTED;
}

HRESULT InputDeviceBase::Acquire() {
    if (dataSize_ == 0)
        return DIERR_INVALIDPARAM;
    if (acquired_)
        return DI_NOEFFECT;
    // Runs before the flag is set, so another thread's reads stay refused until the hook has
    // finished.
    OnAcquire();
    acquired_ = true;
    return DI_OK;
}

HRESULT InputDeviceBase::Unacquire() {
    if (!acquired_)
        return DI_NOEFFECT;
    acquired_ = false;
    return DI_OK;
}

HRESULT InputDeviceBase::Poll() {
    if (!acquired_)
        return DIERR_NOTACQUIRED;
    return PollDevice();
}

HRESULT InputDeviceBase::GetDeviceState(DWORD size, void* data) {
    // Arguments are checked first, so a wrong size reports DIERR_INVALIDPARAM even on a device
    // that is not acquired.
    if (data == nullptr || dataSize_ == 0 || size != dataSize_)
        return DIERR_INVALIDPARAM;
    if (!acquired_)
        return DIERR_NOTACQUIRED;
    return ReadState(data);
}
