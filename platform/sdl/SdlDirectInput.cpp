#include "platform/sdl/SdlDirectInput.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/input/LiveDevices.h"
#include "platform/sdl/SdlJoystickDevice.h"

namespace {

// The instance identifier of a joystick carries its SDL instance id, which stays the same
// while it is plugged in, unlike its device index.
constexpr uint16_t kJoystickMark = 0x5D12;

GUID JoystickGuid(SDL_JoystickID instanceId) {
    GUID guid;
    guid.data1 = static_cast<uint32_t>(instanceId);
    guid.data2 = kJoystickMark;
    return guid;
}

bool IsJoystickGuid(const GUID& guid) {
    GUID plain = JoystickGuid(static_cast<SDL_JoystickID>(guid.data1));
    return guid == plain;
}

// The device index of the joystick with this instance id, or -1.
int DeviceIndexOf(SDL_JoystickID instanceId) {
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instanceId)
            return index;
    }
    return -1;
}

}  // namespace

SdlDirectInput::SdlDirectInput(LiveInput& live) : live_(live), joysticks_(SDL_INIT_JOYSTICK) {
    // Joystick states are read by polling; queued events would pile up unread.
    if (joysticks_.Started())
        SDL_JoystickEventState(SDL_IGNORE);
}

HRESULT SdlDirectInput::CreateDevice(const GUID& guid, IDirectInputDevice7** device) {
    if (device == nullptr)
        return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (guid == GUID_SysMouse) {
        *device = new LiveMouseDevice(live_);
        return DI_OK;
    }
    if (guid == GUID_SysKeyboard) {
        *device = new LiveKeyboardDevice(live_);
        return DI_OK;
    }
    if (!joysticks_.Started() || !IsJoystickGuid(guid))
        return DIERR_DEVICENOTREG;

    SDL_LockJoysticks();
    int index = DeviceIndexOf(static_cast<SDL_JoystickID>(guid.data1));
    SDL_UnlockJoysticks();
    if (index < 0)
        return DIERR_DEVICENOTREG;
    auto joystick = std::make_unique<SdlJoystickDevice>(index);
    if (!joystick->Opened())
        return DIERR_DEVICENOTREG;
    *device = joystick.release();
    return DI_OK;
}

HRESULT SdlDirectInput::EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, void* context,
                                    DWORD) {
    if (callback == nullptr)
        return DIERR_INVALIDPARAM;
    if (devType != DIDEVTYPE_JOYSTICK || !joysticks_.Started())
        return DI_OK;

    // Take the list first: the callback opens devices, which must not happen under the lock.
    // Every joystick SDL lists is attached.
    SDL_JoystickUpdate();
    std::vector<DIDEVICEINSTANCEA> instances;
    SDL_LockJoysticks();
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        DIDEVICEINSTANCEA instance;
        instance.guidInstance = JoystickGuid(SDL_JoystickGetDeviceInstanceID(index));
        instance.guidProduct = instance.guidInstance;
        instance.dwDevType = DIDEVTYPE_JOYSTICK;
        const char* name = SDL_JoystickNameForIndex(index);
        std::snprintf(instance.tszInstanceName, sizeof instance.tszInstanceName, "%s",
                      name != nullptr ? name : "Joystick");
        std::snprintf(instance.tszProductName, sizeof instance.tszProductName, "%s",
                      instance.tszInstanceName);
        instances.push_back(instance);
    }
    SDL_UnlockJoysticks();

    for (const DIDEVICEINSTANCEA& instance : instances) {
        if (callback(&instance, context) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}
