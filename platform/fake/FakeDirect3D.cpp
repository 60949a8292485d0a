/*
 * Answers enumeration and device creation from a driver profile instead of real hardware. Each
 * request is logged first, and a failure injected there returns before a callback runs or a device
 * is made. Arguments are checked only after that, so a refused call still shows in the log.
 * Created devices share the same graphics system and its log.
 */
#include "platform/fake/FakeDirect3D.h"

#include "platform/fake/FakeDirect3DDevice.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeNames.h"
#include "platform/fake/FakeSurface.h"

namespace {

// The result points into driver and is null when no device has that guid.
const FakeDeviceProfile* FindDevice(const FakeDriverProfile& driver, const GUID& guid) {
    for (const FakeDeviceProfile& d : driver.devices) {
        if (d.desc.deviceGUID == guid)
            return &d;
    }
    return nullptr;
}

}  // namespace

FakeDirect3D::FakeDirect3D(FakeGraphicsSystem& system, const FakeDriverProfile& driver)
    : system_(system), driver_(driver) {
    system_.ObjectCreated();
}

FakeDirect3D::~FakeDirect3D() {
    system_.ObjectReleased();
}

void FakeDirect3D::Release() {
    // The logged result is ignored: an injected failure does not keep the object alive.
    system_.Log().Record("Direct3D", "Release", "Direct3D");
    delete this;
}

HRESULT FakeDirect3D::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) {
    const HRESULT hr = system_.Log().Record("Direct3D", "EnumDevices", "");
    if (Failed(hr))
        return hr;
    if (!callback)
        return DDERR_INVALIDPARAMS;
    for (const FakeDeviceProfile& d : driver_.devices) {
        // The callback gets a copy, so its changes do not reach the profile.
        D3DDEVICEDESC7 desc = d.desc;
        if (callback(d.description.c_str(), d.name.c_str(), &desc, context) == D3DENUMRET_CANCEL) {
            break;
        }
    }
    // The profile's result is returned even when the callback cancelled or the device list is
    // empty.
    return driver_.enumDevicesResult;
}

HRESULT FakeDirect3D::EnumZBufferFormats(const GUID& deviceGuid,
                                         LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) {
    const HRESULT hr =
        system_.Log().Record("Direct3D", "EnumZBufferFormats", FakeGuidText(deviceGuid));
    if (Failed(hr))
        return hr;
    if (!callback || !FindDevice(driver_, deviceGuid))
        return DDERR_INVALIDPARAMS;
    for (const DDPIXELFORMAT& f : driver_.zFormats) {
        // Copied for the same reason as the device description.
        DDPIXELFORMAT format = f;
        if (callback(&format, context) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

HRESULT FakeDirect3D::CreateDevice(const GUID& deviceGuid, IDirectDrawSurface7* renderTarget,
                                   IDirect3DDevice7** device) {
    const HRESULT hr =
        system_.Log().Record("Direct3D", "CreateDevice",
                             FakeGuidText(deviceGuid) + ", " + FakeSurfaceLabel(renderTarget));
    // From here on every failure with a non-null device leaves null in it, injected ones included.
    if (!device)
        return DDERR_INVALIDPARAMS;
    *device = nullptr;
    if (Failed(hr))
        return hr;
    const FakeDeviceProfile* profile = FindDevice(driver_, deviceGuid);
    // The cast gives null both for a null target and for a surface of another class, so one test
    // below refuses both.
    const auto* target = dynamic_cast<MemorySurface*>(renderTarget);
    if (!profile || !target || (target->Caps().dwCaps & DDSCAPS_3DDEVICE) == 0) {
        return DDERR_INVALIDPARAMS;
    }
    *device = new FakeDirect3DDevice(system_, profile->desc, renderTarget);
    return D3D_OK;
}
