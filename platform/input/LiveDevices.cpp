/*
 * Each read takes the live state once and copies it whole into data, which must have room for it.
 */
#include "platform/input/LiveDevices.h"

#include <cstring>

HRESULT LiveKeyboardDevice::ReadState(void* data) {
    uint8_t keys[kKeyboardStateSize];
    live_.TakeKeys(keys);
    std::memcpy(data, keys, sizeof keys);
    return DI_OK;
}

HRESULT LiveMouseDevice::ReadState(void* data) {
    DIMOUSESTATE state = live_.TakeMouseState();
    std::memcpy(data, &state, sizeof state);
    return DI_OK;
}
