// What a fake display driver reports: its identity, whether its display object and 3D interface
// can be made, its 3D devices, display modes, depth-buffer formats and capabilities.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

struct FakeDeviceProfile {
    std::string name;
    std::string description;
    D3DDEVICEDESC7 desc;  // desc.deviceGUID identifies the device kind
};

struct FakeModeProfile {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitDepth = 0;
    bool missing = false;  // reported to the callback as a null surface description
};

struct FakeDriverProfile {
    bool hasGuid = false;  // false: the primary display driver, enumerated with a null guid
    GUID guid;
    std::string name;
    std::string description;
    bool canCreate = true;    // false: DirectDrawCreateEx fails for it
    bool hasDirect3D = true;  // false: QueryInterface(IID_IDirect3D7) fails
    DDCAPS hardwareCaps;
    DDCAPS emulationCaps;
    std::vector<FakeDeviceProfile> devices;
    // What EnumDevices returns after it has reported every device.
    HRESULT enumDevicesResult = D3D_OK;
    std::vector<FakeModeProfile> modes;   // in enumeration order
    std::vector<DDPIXELFORMAT> zFormats;  // in enumeration order, for every device
    // The desktop before any SetDisplayMode: the size and depth a windowed primary gets.
    DWORD desktopWidth = 1280;
    DWORD desktopHeight = 1024;
    DWORD desktopBitDepth = 32;
};

// Building blocks for tests.
FakeDeviceProfile FakeHalDevice(const std::string& name = "Fake HAL",
                                const std::string& description = "Fake hardware 3D device");
FakeDeviceProfile FakeRgbEmulationDevice();
DDPIXELFORMAT FakeDepthFormat(DWORD depthBits);                            // DDPF_ZBUFFER only
DDPIXELFORMAT FakeDepthStencilFormat(DWORD depthBits, DWORD stencilBits);  // with stencil
// The primary display driver: the RGB emulation device and a HAL device, 640x480, 800x600 and
// 1024x768 at 16 and 32 bits, a 24/8 depth-stencil format before a plain 16-bit depth format,
// windowed rendering possible. Enough for any test that just needs a working device.
FakeDriverProfile FakeDefaultDriver();
