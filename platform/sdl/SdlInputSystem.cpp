/*
 * Checks the out pointer before writing to it, accepts exactly one version, and hands over a new
 * input object that the caller frees through Release.
 */
#include "platform/sdl/SdlInputSystem.h"

#include "platform/sdl/SdlDirectInput.h"

HRESULT SdlInputSystem::DirectInputCreate(DWORD version, IDirectInput7** directInput) {
    if (directInput == nullptr)
        return DIERR_INVALIDPARAM;
    *directInput = nullptr;
    if (version < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    *directInput = new SdlDirectInput(live_);
    return DI_OK;
}
