// Walks the display drivers once: keeps each driver that offers a 3D device other than the
// software emulation device, with its devices and its display modes ordered by size.
#include "render/DisplayEnumerator.h"

#include <cstring>

DisplayDriverInfo DisplayDrivers[kMaxDisplayDrivers];
int DisplayDriverCount = 0;
int SelectedDriver = 0;
int SelectedDevice = 0;

namespace {

constexpr DWORD kCapsSize = 380;  // what the driver expects in DDCAPS::dwSize

// Copies at most size-1 characters and always terminates; a missing text becomes empty.
template <size_t N>
void CopyName(char (&to)[N], const char* from) {
    std::memset(to, 0, N);
    if (from)
        std::strncpy(to, from, N - 1);
}

void FreeModes(DisplayDriverInfo& driver) {
    while (driver.modes) {
        DisplayModeInfo* next = driver.modes->next;
        delete driver.modes;
        driver.modes = next;
    }
}

// In front of the first node that is at least as wide and strictly higher, otherwise at the
// tail: the list grows by size, and modes of one size keep their enumeration order.
void InsertMode(DisplayDriverInfo& driver, DisplayModeInfo* mode) {
    DisplayModeInfo** link = &driver.modes;
    while (*link && !(mode->width <= (*link)->width && mode->height < (*link)->height)) {
        link = &(*link)->next;
    }
    mode->next = *link;
    *link = mode;
}

HRESULT ModeCallback(DDSURFACEDESC2* desc, void* context) {
    if (!desc)
        return DDENUMRET_CANCEL;
    auto* mode = new DisplayModeInfo;
    mode->width = desc->dwWidth;
    mode->height = desc->dwHeight;
    mode->bitDepth = desc->ddpfPixelFormat.dwRGBBitCount;
    InsertMode(*static_cast<DisplayDriverInfo*>(context), mode);
    return DDENUMRET_OK;
}

struct DeviceSearch {
    DisplayDriverInfo* driver = nullptr;
    bool found = false;
};

HRESULT DeviceCallback(const char* description, const char* name, D3DDEVICEDESC7* desc,
                       void* context) {
    auto& search = *static_cast<DeviceSearch*>(context);
    if (!desc || desc->deviceGUID == IID_IDirect3DRGBDevice)
        return D3DENUMRET_OK;
    search.found = true;
    DisplayDriverInfo& driver = *search.driver;
    // A fifth usable device has no slot; the driver still counts as having one.
    if (driver.deviceCount >= DisplayDriverInfo::kMaxDevices)
        return D3DENUMRET_OK;
    Direct3DDeviceInfo& device = driver.devices[driver.deviceCount];
    CopyName(device.description, description);
    CopyName(device.name, name);
    device.desc = *desc;
    ++driver.deviceCount;
    return D3DENUMRET_OK;
}

// Examines one driver; false ends the driver enumeration.
bool DriverCallback(GUID* guid, const char* description, const char* name, void* context) {
    // A third driver has no slot and is passed over.
    if (DisplayDriverCount >= kMaxDisplayDrivers)
        return true;
    auto& graphics = *static_cast<IGraphicsSystem*>(context);
    IDirectDraw7* directDraw = nullptr;
    if (Failed(graphics.DirectDrawCreateEx(guid, &directDraw, IID_IDirectDraw7)))
        return true;

    DisplayDriverInfo& driver = DisplayDrivers[DisplayDriverCount];
    // A driver examined before may have left devices here without being kept.
    driver.deviceCount = 0;
    driver.hardwareCaps.dwSize = kCapsSize;
    driver.emulationCaps.dwSize = kCapsSize;
    directDraw->GetCaps(&driver.hardwareCaps, &driver.emulationCaps);

    void* object = nullptr;
    if (Failed(directDraw->QueryInterface(IID_IDirect3D7, &object)) || !object) {
        directDraw->Release();
        return false;
    }
    auto* direct3D = static_cast<IDirect3D7*>(object);
    DeviceSearch search{&driver, false};
    if (Succeeded(direct3D->EnumDevices(DeviceCallback, &search)) && search.found) {
        if (guid) {
            driver.guid = *guid;
            driver.guidPointer = &driver.guid;
        } else {
            driver.guidPointer = nullptr;
        }
        CopyName(driver.description, description);
        CopyName(driver.name, name);
        directDraw->EnumDisplayModes(0, nullptr, &driver, ModeCallback);
        ++DisplayDriverCount;
    }
    direct3D->Release();
    directDraw->Release();
    return true;
}

}  // namespace

CDisplayEnumerator::CDisplayEnumerator(IGraphicsSystem& graphics) : graphics_(graphics) {
    DisplayDriverCount = 0;
    SelectedDriver = 0;
    SelectedDevice = 0;
    for (DisplayDriverInfo& driver : DisplayDrivers) {
        driver.deviceCount = 0;
        driver.modes = nullptr;
    }
}

CDisplayEnumerator::~CDisplayEnumerator() {
    for (DisplayDriverInfo& driver : DisplayDrivers) FreeModes(driver);
}

bool CDisplayEnumerator::Enumerate() {
    // The callback needs the display system to create each driver's display object.
    graphics_.DirectDrawEnumerate(DriverCallback, &graphics_);
    return true;
}
