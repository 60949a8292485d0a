// The axis properties a joystick device keeps (range and dead zone per axis) and the scaling of
// a raw axis position into them. Raw positions run from -32768 to 32767 with 0 at the centre,
// as SDL reports them. A position inside the dead zone reads as the middle of the range; the
// travel beyond it is stretched so that full deflection still reaches the range's ends.
#pragma once

#include <cstdint>

#include "platform/input/DirectInput.h"

class JoystickAxes {
public:
    // lX, lY, lZ, lRx, lRy, lRz and the two sliders, in DIJOYSTATE order.
    static constexpr int kMaxAxes = 8;
    static constexpr int32_t kRawMin = -32768;
    static constexpr int32_t kRawMax = 32767;
    static constexpr DWORD kDeadZoneFull = 10000;

    // axisCount: how many axes the device has (up to kMaxAxes); properties on other axes are
    // refused with DIERR_OBJECTNOTFOUND. Until set, the range is 0..65535 and no dead zone.
    explicit JoystickAxes(int axisCount);

    int AxisCount() const { return axisCount_; }
    // DIPROP_RANGE (lMin < lMax) or DIPROP_DEADZONE (0..10000), on one axis by DIPH_BYOFFSET
    // or on all with DIPH_DEVICE. Checks the record's sizes; DIERR_INVALIDPARAM when wrong.
    HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header);

    // The axis's reading for a raw position (clamped to the raw travel first).
    int32_t Scale(int axis, int32_t raw) const;
    // Fills the axis members of state (lX ... rglSlider) from raw positions of AxisCount()
    // axes; axes the device lacks read the middle of their range.
    void Fill(const int32_t* raw, DIJOYSTATE& state) const;

    // An axis number outside 0..kMaxAxes-1 is taken as the nearest one.
    int32_t RangeMin(int axis) const { return At(axis).min; }
    int32_t RangeMax(int axis) const { return At(axis).max; }
    DWORD DeadZone(int axis) const { return At(axis).deadZone; }

private:
    struct Axis {
        int32_t min = 0;
        int32_t max = 65535;
        DWORD deadZone = 0;
    };
    const Axis& At(int axis) const {
        return axes_[axis < 0 ? 0 : axis >= kMaxAxes ? kMaxAxes - 1 : axis];
    }

    int axisCount_;
    Axis axes_[kMaxAxes];
};
