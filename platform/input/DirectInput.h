// The input device interfaces the input devices read through, in the shape the program calls:
// one input object that creates and enumerates devices, and devices that take a data format, a
// cooperative level and properties, are acquired and polled, and copy out their state. Two
// implementations exist: the real one (platform/sdl, keyboard and mouse from the window's
// events, joysticks from SDL2) and a recording fake (platform/fake).
// Objects are released with Release(), which deletes them.
#pragma once

#include <cstdint>

#include "platform/graphics/GraphicsTypes.h"

class IPlatformWindow;

// ---- Results -------------------------------------------------------------------------------
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;  // success, nothing changed (acquiring an acquired device)
constexpr HRESULT DIERR_GENERIC = -0x7FFE0001;
constexpr HRESULT DIERR_INVALIDPARAM = -0x7FFE0002;
constexpr HRESULT DIERR_OUTOFMEMORY = -0x7FFE0003;
constexpr HRESULT DIERR_UNSUPPORTED = -0x7FFE0004;
constexpr HRESULT DIERR_DEVICENOTREG = -0x7FFE0005;
constexpr HRESULT DIERR_NOTACQUIRED = -0x7FFE0006;
constexpr HRESULT DIERR_INPUTLOST = -0x7FFE0007;
constexpr HRESULT DIERR_NOTINITIALIZED = -0x7FFE0008;
constexpr HRESULT DIERR_OBJECTNOTFOUND = -0x7FFE0009;
constexpr HRESULT DIERR_ACQUIRED = -0x7FFE000A;
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = -0x7FFE000B;
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = -0x7FFE000C;

constexpr DWORD DIRECTINPUT_VERSION = 0x0700;

// ---- Cooperative levels --------------------------------------------------------------------
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

// ---- Enumeration ---------------------------------------------------------------------------
constexpr DWORD DIDEVTYPE_DEVICE = 1;
constexpr DWORD DIDEVTYPE_MOUSE = 2;
constexpr DWORD DIDEVTYPE_KEYBOARD = 3;
constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIEDFL_ALLDEVICES = 0x0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x1;
// What an enumeration callback returns.
constexpr bool DIENUM_STOP = false;
constexpr bool DIENUM_CONTINUE = true;

// ---- Device identifiers --------------------------------------------------------------------
constexpr GUID GUID_SysMouse{0x7E550101, 0x7E55, 0x0101, {0, 0, 0, 0, 0, 0, 2, 1}};
constexpr GUID GUID_SysKeyboard{0x7E550102, 0x7E55, 0x0102, {0, 0, 0, 0, 0, 0, 2, 2}};

struct DIDEVICEINSTANCEA {
    DWORD dwSize = sizeof(DIDEVICEINSTANCEA);
    GUID guidInstance;  // what CreateDevice takes
    GUID guidProduct;
    DWORD dwDevType = 0;  // DIDEVTYPE_*
    char tszInstanceName[260] = {};
    char tszProductName[260] = {};
};

// Return DIENUM_CONTINUE for the next device, DIENUM_STOP to end the enumeration.
using LPDIENUMDEVICESCALLBACKA = bool (*)(const DIDEVICEINSTANCEA* instance, void* context);

// ---- Data formats --------------------------------------------------------------------------
// Which state record a device fills and its size in bytes.
struct DIDATAFORMAT {
    DWORD dwSize = sizeof(DIDATAFORMAT);
    DWORD dwDevType = 0;   // DIDEVTYPE_KEYBOARD, DIDEVTYPE_MOUSE, DIDEVTYPE_JOYSTICK
    DWORD dwDataSize = 0;  // bytes GetDeviceState fills
};

// The mouse's relative movement since the previous read and its button bytes (high bit: down).
struct DIMOUSESTATE {
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lZ = 0;
    uint8_t rgbButtons[4] = {};
};
static_assert(sizeof(DIMOUSESTATE) == 16);

// Axes in the ranges set by DIPROP_RANGE; POV in hundredths of a degree clockwise from north,
// 0xFFFFFFFF when centred; button bytes with the high bit set while down.
struct DIJOYSTATE {
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lZ = 0;
    int32_t lRx = 0;
    int32_t lRy = 0;
    int32_t lRz = 0;
    int32_t rglSlider[2] = {};
    DWORD rgdwPOV[4] = {};
    uint8_t rgbButtons[32] = {};
};
static_assert(sizeof(DIJOYSTATE) == 80);

constexpr DWORD kKeyboardStateSize = 256;
inline constexpr DIDATAFORMAT c_dfDIKeyboard{sizeof(DIDATAFORMAT), DIDEVTYPE_KEYBOARD,
                                             kKeyboardStateSize};
inline constexpr DIDATAFORMAT c_dfDIMouse{sizeof(DIDATAFORMAT), DIDEVTYPE_MOUSE,
                                          sizeof(DIMOUSESTATE)};
inline constexpr DIDATAFORMAT c_dfDIJoystick{sizeof(DIDATAFORMAT), DIDEVTYPE_JOYSTICK,
                                             sizeof(DIJOYSTATE)};

// Byte offsets of the joystick's objects in DIJOYSTATE, used to address them.
constexpr DWORD DIJOFS_X = 0;
constexpr DWORD DIJOFS_Y = 4;
constexpr DWORD DIJOFS_Z = 8;
constexpr DWORD DIJOFS_RX = 12;
constexpr DWORD DIJOFS_RY = 16;
constexpr DWORD DIJOFS_RZ = 20;
constexpr DWORD DIJOFS_SLIDER(int n) {
    return 24 + 4 * static_cast<DWORD>(n);
}

// ---- Properties ----------------------------------------------------------------------------
using DIPROPERTY = DWORD;
constexpr DIPROPERTY DIPROP_RANGE = 4;     // takes a DIPROPRANGE
constexpr DIPROPERTY DIPROP_DEADZONE = 5;  // takes a DIPROPDWORD, 0..10000 of the travel

constexpr DWORD DIPH_DEVICE = 0;    // dwObj 0: every axis of the device
constexpr DWORD DIPH_BYOFFSET = 1;  // dwObj: a DIJOFS_* offset

struct DIPROPHEADER {
    DWORD dwSize = 0;        // of the whole property record
    DWORD dwHeaderSize = 0;  // sizeof(DIPROPHEADER)
    DWORD dwObj = 0;
    DWORD dwHow = DIPH_DEVICE;
};

struct DIPROPRANGE {
    DIPROPHEADER diph;
    int32_t lMin = 0;
    int32_t lMax = 0;
};

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData = 0;
};

// ---- Interfaces ----------------------------------------------------------------------------
class IDirectInputDevice7 {
public:
    virtual void Release() = 0;
    // Must match the device's kind (c_dfDIKeyboard for the keyboard, ...).
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    // Exactly one of DISCL_EXCLUSIVE / DISCL_NONEXCLUSIVE and one of DISCL_FOREGROUND /
    // DISCL_BACKGROUND. Not while acquired.
    virtual HRESULT SetCooperativeLevel(IPlatformWindow* window, DWORD flags) = 0;
    // Not while acquired.
    virtual HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header) = 0;
    // DI_NOEFFECT when already in that state. Acquire needs a data format.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Brings a polled device's state up to date; DI_NOEFFECT for devices that need none.
    virtual HRESULT Poll() = 0;
    // size must be the data format's size; DIERR_NOTACQUIRED when not acquired. On failure the
    // data is left as it was.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;

protected:
    virtual ~IDirectInputDevice7() = default;
};

class IDirectInput7 {
public:
    virtual void Release() = 0;
    // GUID_SysMouse, GUID_SysKeyboard, or the guidInstance of an enumerated joystick.
    virtual HRESULT CreateDevice(const GUID& guid, IDirectInputDevice7** device) = 0;
    // One callback per device of devType, in order, until the callback returns DIENUM_STOP.
    virtual HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, void* context,
                                DWORD flags) = 0;

protected:
    virtual ~IDirectInput7() = default;
};
