// Lists the display drivers that offer a usable 3D device, with their devices and modes, into
// the process-wide table the launcher shows and the render device reads.
#pragma once

#include <cstdint>

#include "platform/graphics/GraphicsSystem.h"

struct DisplayModeInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitDepth = 0;
    DisplayModeInfo* next = nullptr;
};

struct Direct3DDeviceInfo {
    char name[40] = {};
    char description[40] = {};
    D3DDEVICEDESC7 desc;
};

struct DisplayDriverInfo {
    static constexpr int kMaxDevices = 4;
    GUID* guidPointer = nullptr;  // null for the primary display driver, else &guid
    GUID guid;
    char name[40] = {};
    char description[40] = {};  // what the launcher lists
    DDCAPS hardwareCaps;
    DDCAPS emulationCaps;
    int32_t deviceCount = 0;
    Direct3DDeviceInfo devices[kMaxDevices];
    DisplayModeInfo* modes = nullptr;  // ordered by size, see the enumerator
};

constexpr int kMaxDisplayDrivers = 2;
extern DisplayDriverInfo DisplayDrivers[kMaxDisplayDrivers];
extern int DisplayDriverCount;
extern int SelectedDriver;
extern int SelectedDevice;

class CDisplayEnumerator {
public:
    // Empties the table and the selection.
    explicit CDisplayEnumerator(IGraphicsSystem& graphics);
    // Frees the mode lists; the rest of the table stays for the render device.
    virtual ~CDisplayEnumerator();

    CDisplayEnumerator(const CDisplayEnumerator&) = delete;
    CDisplayEnumerator& operator=(const CDisplayEnumerator&) = delete;

    bool Enumerate();

private:
    IGraphicsSystem& graphics_;
};
