/*
 * Keeps a range and dead zone per axis and turns raw stick positions into readings. SetProperty
 * validates the whole record before storing, so a refused call changes nothing. Fill runs Scale
 * once per axis member, using whatever settings are stored at that moment.
 */
#include "platform/input/JoystickAxes.h"

#include <algorithm>

JoystickAxes::JoystickAxes(int axisCount) : axisCount_(std::clamp(axisCount, 0, kMaxAxes)) {}

HRESULT JoystickAxes::SetProperty(DIPROPERTY property, const DIPROPHEADER* header) {
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    // With no axes last is -1, so a valid device-wide property stores nothing and still returns
    // DI_OK.
    int first = 0;
    int last = axisCount_ - 1;
    if (header->dwHow == DIPH_BYOFFSET) {
        // Axis members are 4 bytes each at the start of DIJOYSTATE.
        if (header->dwObj % 4 != 0 || header->dwObj / 4 >= static_cast<DWORD>(axisCount_))
            return DIERR_OBJECTNOTFOUND;
        // Offset 12, for example, selects index 3, which is lRx.
        first = last = static_cast<int>(header->dwObj / 4);
    } else if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) {
        return DIERR_INVALIDPARAM;
    }

    if (property == DIPROP_RANGE) {
        if (header->dwSize != sizeof(DIPROPRANGE))
            return DIERR_INVALIDPARAM;
        // The header is the record's first member, and the size check above must pass before the
        // fields behind it are read.
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        if (range->lMin >= range->lMax)
            return DIERR_INVALIDPARAM;
        for (int a = first; a <= last; ++a) {
            axes_[a].min = range->lMin;
            axes_[a].max = range->lMax;
        }
        return DI_OK;
    }
    if (property == DIPROP_DEADZONE) {
        if (header->dwSize != sizeof(DIPROPDWORD))
            return DIERR_INVALIDPARAM;
        const auto* value = reinterpret_cast<const DIPROPDWORD*>(header);
        if (value->dwData > kDeadZoneFull)
            return DIERR_INVALIDPARAM;
        for (int a = first; a <= last; ++a) axes_[a].deadZone = value->dwData;
        return DI_OK;
    }
    return DIERR_UNSUPPORTED;
}

int32_t JoystickAxes::Scale(int axis, int32_t raw) const {
    const Axis& a = At(axis);
    raw = std::clamp(raw, kRawMin, kRawMax);
    // Deflection from the centre as a fraction of the travel on that side, -1..1.
    double deflection = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    double dead = a.deadZone / static_cast<double>(kDeadZoneFull);
    double magnitude = deflection < 0 ? -deflection : deflection;
    double live = 0.0;
    // A dead zone of 2000 gives 0.2, so a magnitude of 0.6 becomes 0.4 / 0.8 = 0.5. The second
    // test avoids dividing by zero at a full dead zone, where every position reads as the centre.
    if (magnitude > dead && dead < 1.0)
        live = (magnitude - dead) / (1.0 - dead);
    // Computed in double because the sum or difference of two int32_t limits can overflow. The
    // default range centres on 32767.5, which rounds to 32768.
    double centre = (static_cast<double>(a.min) + a.max) / 2.0;
    double half = (static_cast<double>(a.max) - a.min) / 2.0;
    double value = centre + (deflection < 0 ? -live : live) * half;
    // Round half away from zero, inside the range.
    int64_t rounded = static_cast<int64_t>(value < 0 ? value - 0.5 : value + 0.5);
    return static_cast<int32_t>(std::clamp<int64_t>(rounded, a.min, a.max));
}

void JoystickAxes::Fill(const int32_t* raw, DIJOYSTATE& state) const {
    int32_t* members[kMaxAxes] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                  &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    // raw needs only axisCount_ entries; later ones are never read.
    for (int a = 0; a < kMaxAxes; ++a) *members[a] = Scale(a, a < axisCount_ ? raw[a] : 0);
}
