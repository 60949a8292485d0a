// The recording in-memory display system for tests. It reports the crafted drivers it is given,
// makes fake display objects, 3D interfaces, devices, clippers and MemorySurface-based surfaces,
// records every call in one log and fails any call on request. It must outlive what it made.
//
// Typical use:
//   FakeGraphicsSystem fake;                  // one default driver, see FakeDefaultDriver
//   fake.Log().FailCall("Flip", DDERR_WASSTILLDRAWING, 1, 3);
//   ... run the code under test against fake ...
//   fake.Surface("primary")->..., fake.Device()->RenderState(...), fake.Log().Lines()
#pragma once

#include <string>
#include <vector>

#include "platform/fake/FakeCallLog.h"
#include "platform/fake/FakeDriverProfile.h"
#include "platform/graphics/GraphicsSystem.h"

class FakeSurface;
class FakeDirect3DDevice;
class IGraphicsContext;

class FakeGraphicsSystem : public IGraphicsSystem {
public:
    FakeGraphicsSystem();  // one driver: FakeDefaultDriver()
    explicit FakeGraphicsSystem(std::vector<FakeDriverProfile> driverProfiles);
    ~FakeGraphicsSystem() override;

    FakeGraphicsSystem(const FakeGraphicsSystem&) = delete;
    FakeGraphicsSystem& operator=(const FakeGraphicsSystem&) = delete;

    HRESULT DirectDrawEnumerate(LPDDENUMCALLBACKA callback, void* context) override;
    HRESULT DirectDrawCreateEx(const GUID* guid, IDirectDraw7** directDraw,
                               const GUID& iid) override;

    // May be changed before the code under test runs.
    std::vector<FakeDriverProfile> drivers;
    // What the display objects hand out for IID_IGraphicsContext (not owned); null: they answer
    // E_NOINTERFACE, as a display layer without a context of its own does.
    IGraphicsContext* graphicsContext = nullptr;

    FakeCallLog& Log() { return log_; }

    // Live surfaces, in creation order. Labels: "primary", "backbuffer" (the flipping chain's
    // or the windowed 3D off-screen surface), "zbuffer", "texture1", "texture2", ...,
    // "offscreen1", ...; a second surface of a kind gets a number ("primary2").
    const std::vector<FakeSurface*>& Surfaces() const { return surfaces_; }
    FakeSurface* Surface(const std::string& label) const;  // null when none lives
    // Marks every live surface lost, or one, as when the display is taken away.
    void LoseSurfaces();
    void LoseSurface(const std::string& label);
    // The most recently created device still alive, or null.
    FakeDirect3DDevice* Device() const { return device_; }
    // Fake objects of any kind not yet released (surfaces count once, chain members too).
    int LiveObjects() const { return liveObjects_; }

    // ---- for the fake objects ----
    void ObjectCreated() { ++liveObjects_; }
    void ObjectReleased() { --liveObjects_; }
    void SurfaceCreated(FakeSurface* surface);
    void SurfaceDestroyed(FakeSurface* surface);
    void DeviceCreated(FakeDirect3DDevice* device) { device_ = device; }
    void DeviceDestroyed(FakeDirect3DDevice* device);
    // The next label for a surface of the given kind ("primary", "texture", ...).
    std::string NextLabel(const std::string& kind);

private:
    FakeCallLog log_;
    std::vector<FakeSurface*> surfaces_;
    FakeDirect3DDevice* device_ = nullptr;
    int liveObjects_ = 0;
    std::vector<std::pair<std::string, int>> labelCounts_;
};
