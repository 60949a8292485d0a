/*
 * Turns SDL joystick readings into a DirectInput joystick state. PollDevice asks SDL for fresh
 * values, builds a complete new state and only then puts it in polled_, which ReadState copies
 * out. Properties go to axes_, which scales the raw axis values during a poll, so a changed
 * property shows from the next poll on.
 */
#include "platform/sdl/SdlJoystickDevice.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kPovCentred = 0xFFFFFFFF;

// Hundredths of a degree clockwise from north.
DWORD PovFromHat(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kPovCentred;
    }
}

}  // namespace

// A failure at either early return leaves joystick_ null, and PollDevice and ReadState then answer
// DIERR_INPUTLOST.
SdlJoystickDevice::SdlJoystickDevice(int deviceIndex)
    : InputDeviceBase(DIDEVTYPE_JOYSTICK), subsystem_(SDL_INIT_JOYSTICK), axes_(0) {
    if (!subsystem_.Started())
        return;
    joystick_ = SDL_JoystickOpen(deviceIndex);
    if (joystick_ == nullptr)
        return;
    // SDL gives a negative count on error, which is taken as no axes.
    axes_ = JoystickAxes(std::max(SDL_JoystickNumAxes(joystick_), 0));
    // A POV of 0 means north, so zeroed hats would read as pushed up.
    std::fill(std::begin(polled_.rgdwPOV), std::end(polled_.rgdwPOV), kPovCentred);
    // Until the first poll the axes read their centre, as an untouched stick would.
    int32_t centre[JoystickAxes::kMaxAxes] = {};
    axes_.Fill(centre, polled_);
}

SdlJoystickDevice::~SdlJoystickDevice() {
    // This runs before the members are destroyed, so subsystem_ still holds SDL's joysticks while
    // the stick is closed.
    if (joystick_ != nullptr)
        SDL_JoystickClose(joystick_);
}

HRESULT SdlJoystickDevice::ApplyProperty(DIPROPERTY property, const DIPROPHEADER* header) {
    return axes_.SetProperty(property, header);
}

HRESULT SdlJoystickDevice::PollDevice() {
    if (joystick_ == nullptr)
        return DIERR_INPUTLOST;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick_))
        return DIERR_INPUTLOST;

    int32_t raw[JoystickAxes::kMaxAxes] = {};
    for (int a = 0; a < axes_.AxisCount(); ++a) raw[a] = SDL_JoystickGetAxis(joystick_, a);
    DIJOYSTATE state;
    axes_.Fill(raw, state);

    int buttons = std::min(SDL_JoystickNumButtons(joystick_), 32);
    for (int b = 0; b < buttons; ++b)
        state.rgbButtons[b] = SDL_JoystickGetButton(joystick_, b) ? 0x80 : 0;
    // Slots without a hat must be centred explicitly: with one hat, slots 1 to 3 get kPovCentred.
    int hats = std::min(SDL_JoystickNumHats(joystick_), 4);
    for (int h = 0; h < 4; ++h)
        state.rgdwPOV[h] = h < hats ? PovFromHat(SDL_JoystickGetHat(joystick_, h)) : kPovCentred;
    polled_ = state;
    return DI_OK;
}

HRESULT SdlJoystickDevice::ReadState(void* data) {
    // An unplugged joystick has nothing current to give.
    if (joystick_ == nullptr || !SDL_JoystickGetAttached(joystick_))
        return DIERR_INPUTLOST;
    std::memcpy(data, &polled_, sizeof polled_);
    return DI_OK;
}
