/*
 * Builds ready-made driver descriptions from small parts: devices and depth formats are filled in
 * separately, and FakeDefaultDriver joins them into one that works as it stands.
 */
#include "platform/fake/FakeDriverProfile.h"

FakeDeviceProfile FakeHalDevice(const std::string& name, const std::string& description) {
    FakeDeviceProfile d;
    d.name = name;
    d.description = description;
    d.desc.deviceGUID = IID_IDirect3DHALDevice;
    d.desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    d.desc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    d.desc.dwMinTextureWidth = 1;
    d.desc.dwMinTextureHeight = 1;
    d.desc.dwMaxTextureWidth = 2048;
    d.desc.dwMaxTextureHeight = 2048;
    d.desc.dwMaxActiveLights = 8;
    return d;
}

FakeDeviceProfile FakeRgbEmulationDevice() {
    // Starts from the HAL device, so a change to the limits there changes this one too; name,
    // description and identifier are what differ.
    FakeDeviceProfile d = FakeHalDevice("RGB Emulation", "Software emulation device");
    d.desc.deviceGUID = IID_IDirect3DRGBDevice;
    return d;
}

DDPIXELFORMAT FakeDepthFormat(DWORD depthBits) {
    DDPIXELFORMAT f;
    f.dwFlags = DDPF_ZBUFFER;
    f.dwZBufferBitDepth = depthBits;
    return f;
}

DDPIXELFORMAT FakeDepthStencilFormat(DWORD depthBits, DWORD stencilBits) {
    DDPIXELFORMAT f;
    f.dwFlags = DDPF_ZBUFFER | DDPF_STENCILBUFFER;
    // The Z-buffer depth is the total with stencil: 24 and 8 give 32.
    f.dwZBufferBitDepth = depthBits + stencilBits;
    f.dwStencilBitDepth = stencilBits;
    return f;
}

FakeDriverProfile FakeDefaultDriver() {
    FakeDriverProfile d;
    d.name = "display";
    d.description = "Fake Display Adapter";
    d.hardwareCaps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
    d.hardwareCaps.dwVidMemTotal = 64u << 20;
    d.devices = {FakeRgbEmulationDevice(), FakeHalDevice()};
    // Depth is the outer loop, so the three 16-bit modes are enumerated before the three 32-bit
    // ones.
    for (DWORD depth : {16u, 32u}) {
        d.modes.push_back({640, 480, depth});
        d.modes.push_back({800, 600, depth});
        d.modes.push_back({1024, 768, depth});
    }
    d.zFormats = {FakeDepthStencilFormat(24, 8), FakeDepthFormat(16)};
    return d;
}
