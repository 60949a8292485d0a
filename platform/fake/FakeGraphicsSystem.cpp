/*
 * Plays the part of the graphics library's entry points: it reports the drivers a test has
 * described and makes a display object for the chosen one. It also keeps a list of surfaces,
 * filled by SurfaceCreated and emptied by SurfaceDestroyed, through which a test finds a surface
 * by label or makes it lost. The list holds plain pointers, so a surface has to be taken out
 * before its memory goes.
 */
#include "platform/fake/FakeGraphicsSystem.h"

#include <algorithm>

#include "platform/fake/FakeDirect3DDevice.h"
#include "platform/fake/FakeDirectDraw.h"
#include "platform/fake/FakeNames.h"
#include "platform/fake/FakeSurface.h"

namespace {

// A null guid picks the first driver without one, and a given guid is compared just with drivers
// that have one. The result points into the vector and is good until that changes.
const FakeDriverProfile* FindDriver(const std::vector<FakeDriverProfile>& drivers,
                                    const GUID* guid) {
    for (const FakeDriverProfile& d : drivers) {
        if (!guid && !d.hasGuid)
            return &d;
        if (guid && d.hasGuid && d.guid == *guid)
            return &d;
    }
    return nullptr;
}

}  // namespace

FakeGraphicsSystem::FakeGraphicsSystem() : FakeGraphicsSystem({FakeDefaultDriver()}) {}

FakeGraphicsSystem::FakeGraphicsSystem(std::vector<FakeDriverProfile> driverProfiles)
    : drivers(std::move(driverProfiles)) {}

FakeGraphicsSystem::~FakeGraphicsSystem() = default;

HRESULT FakeGraphicsSystem::DirectDrawEnumerate(LPDDENUMCALLBACKA callback, void* context) {
    const HRESULT hr = log_.Record("System", "DirectDrawEnumerate", "");
    if (Failed(hr))
        return hr;
    if (!callback)
        return DDERR_INVALIDPARAMS;
    // Copies: the callback may keep or change what it is given.
    const std::vector<FakeDriverProfile> reported = drivers;
    for (const FakeDriverProfile& d : reported) {
        GUID guid = d.guid;
        // A callback that returns false ends the list, and the call still succeeds.
        if (!callback(d.hasGuid ? &guid : nullptr, d.description.c_str(), d.name.c_str(),
                      context)) {
            break;
        }
    }
    return DD_OK;
}

HRESULT FakeGraphicsSystem::DirectDrawCreateEx(const GUID* guid, IDirectDraw7** directDraw,
                                               const GUID& iid) {
    HRESULT hr =
        log_.Record("System", "DirectDrawCreateEx", FakeGuidText(guid) + ", " + FakeGuidText(iid));
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (Failed(hr))
        return hr;
    if (!(iid == IID_IDirectDraw7))
        return E_NOINTERFACE;
    const FakeDriverProfile* driver = FindDriver(drivers, guid);
    if (!driver)
        return DDERR_INVALIDPARAMS;
    // The driver is known here but set up to fail, which gives a different error from an unknown
    // guid.
    if (!driver->canCreate)
        return DDERR_GENERIC;
    *directDraw = new FakeDirectDraw(*this, *driver);
    return DD_OK;
}

FakeSurface* FakeGraphicsSystem::Surface(const std::string& label) const {
    for (FakeSurface* s : surfaces_) {
        if (s->Label() == label)
            return s;
    }
    return nullptr;
}

void FakeGraphicsSystem::LoseSurfaces() {
    for (FakeSurface* s : surfaces_) s->SetLost(true);
}

void FakeGraphicsSystem::LoseSurface(const std::string& label) {
    if (FakeSurface* s = Surface(label))
        s->SetLost(true);
}

void FakeGraphicsSystem::SurfaceCreated(FakeSurface* surface) {
    surfaces_.push_back(surface);
    ObjectCreated();
}

void FakeGraphicsSystem::SurfaceDestroyed(FakeSurface* surface) {
    // remove moves the kept pointers to the front and erase cuts off the rest; a surface not in
    // the list changes nothing there.
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
    ObjectReleased();
}

void FakeGraphicsSystem::DeviceDestroyed(FakeDirect3DDevice* device) {
    // Forgets the device just if it is still the current one, so the late end of an older device
    // doesn't clear a newer one.
    if (device_ == device)
        device_ = nullptr;
}

std::string FakeGraphicsSystem::NextLabel(const std::string& kind) {
    for (auto& [name, count] : labelCounts_) {
        // The first label of a kind stored a count of 1, so the next gets 2: "primary" is followed
        // by "primary2", "texture1" by "texture2". Destroying a surface doesn't lower the count,
        // so its label isn't given out again.
        if (name == kind)
            return kind + std::to_string(++count);
    }
    labelCounts_.emplace_back(kind, 1);
    // Textures and plain off-screen surfaces are always numbered; the frame's surfaces only
    // from the second of a kind on.
    if (kind == "texture" || kind == "offscreen")
        return kind + "1";
    return kind;
}
