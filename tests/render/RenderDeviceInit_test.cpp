// Setting up and releasing the drawing target against the fake display system: the calls made
// in full screen and in a window, the failure of each step with its message, the depth format
// chosen, the desktop depth test, and the release order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/FakeDirect3DDevice.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeSurface.h"
#include "platform/fake/FakeWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"

namespace {

// Expected when a display call fails, when no usable depth format is found and when the selection
// lies outside the table. The tests compare the whole text, so a change of wording in Init has to
// be made here too.
constexpr char kInitFailed[] = "DirectDraw Init FAILED";
constexpr char kHighColor[] = "You need at least High Color Mode";

// A fake system whose drivers were enumerated into the display table, as the launcher does.
class RenderDeviceInit : public ::testing::Test {
protected:
    // Replaces the whole fake system, so a device made on the previous one must be finished before
    // this is called. The loops below therefore build their device inside the body, after this
    // call.
    void Enumerate(std::vector<FakeDriverProfile> drivers = {FakeDefaultDriver()}) {
        fake_ = std::make_unique<FakeGraphicsSystem>(std::move(drivers));
        // The enumerator may go out of scope here because its results stay in the global table
        // (DisplayDrivers, DisplayDriverCount), where the tests read them.
        CDisplayEnumerator enumerator(*fake_);
        enumerator.Enumerate();
        // Without this the enumeration's own calls would stand in front of those of Init, and the
        // exact call lists below would not match.
        fake_->Log().Clear();
    }
    void SetUp() override { Enumerate(); }

    FakeGraphicsSystem& fake() { return *fake_; }
    // Returns the texts in the order shown and checks each caption on the way. EXPECT is needed
    // here, since ASSERT returns without a value and does not compile in a function that returns
    // one.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const FakeMessageBox& m : window_.MessageBoxes()) {
            EXPECT_EQ(m.caption, "ERROR");
            texts.push_back(m.text);
        }
        return texts;
    }

    std::unique_ptr<FakeGraphicsSystem> fake_;
    // Keeps the message boxes it was asked to show, so tests that run several cases assign a new
    // window before each one.
    FakeWindow window_{640, 480, POINT{100, 50}};
};

TEST_F(RenderDeviceInit, FullScreenCallsInOrder) {
    CRenderDevice device(fake());
    ASSERT_TRUE(device.Init(&window_, 800, 600, 16, false));
    // The comparison covers the whole log, so an added, dropped or moved call fails the test.
    // Exclusive mode must come before the mode change, and the depth buffer is attached to the
    // back buffer before the 3D device is created on it.
    const std::vector<std::string> expected = {
        "DirectDrawCreateEx(null, IID_IDirectDraw7)",
        "SetCooperativeLevel(window, EXCLUSIVE|FULLSCREEN)",
        "SetDisplayMode(800, 600, 16, 0, 0x0)",
        "CreateSurface(caps=PRIMARYSURFACE|FLIP|COMPLEX|3DDEVICE, backbuffers=1)",
        "GetAttachedSurface(primary, BACKBUFFER)",
        "QueryInterface(IID_IDirect3D7)",
        "EnumZBufferFormats(HAL)",
        "CreateSurface(caps=ZBUFFER, width=800, height=600, format=Z16)",
        "AddAttachedSurface(backbuffer, zbuffer)",
        "CreateDevice(HAL, backbuffer)",
        "GetCaps()",
        "SetViewport(0, 0, 800, 600, 0, 1)",
    };
    EXPECT_EQ(fake().Log().Lines(), expected);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(device.lastResult, D3D_OK);
    EXPECT_EQ(device.GetSurfaceSize(device.backBuffer).width, 800);
    EXPECT_EQ(device.GetSurfaceBitDepth(device.backBuffer), 16);
    EXPECT_EQ(device.deviceDesc.dwMaxTextureWidth, 2048u);
    EXPECT_EQ(device.clipper, nullptr);
    device.Shutdown();
    // Counted while the device object still exists, so it is Shutdown and not the destructor that
    // has to release everything.
    EXPECT_EQ(fake().LiveObjects(), 0);
}

TEST_F(RenderDeviceInit, WindowCallsInOrderWithABackBufferOfTheRequestedSize) {
    CRenderDevice device(fake());
    ASSERT_TRUE(device.Init(&window_, 640, 480, 32, true));
    // Differs from full screen in three ways: no mode is set, a clipper is tied to the window, and
    // the back buffer is an offscreen surface of its own instead of one attached to the primary.
    // The primary is described before the clipper is made, which lets a desktop of too few colours
    // end Init early.
    const std::vector<std::string> expected = {
        "DirectDrawCreateEx(null, IID_IDirectDraw7)",
        "SetCooperativeLevel(window, NORMAL)",
        "CreateSurface(caps=PRIMARYSURFACE)",
        "GetSurfaceDesc(primary)",
        "CreateClipper(0x0)",
        "SetHWnd(0x0, window)",
        "SetClipper(primary, Clipper)",
        "CreateSurface(caps=OFFSCREENPLAIN|3DDEVICE, width=640, height=480)",
        "QueryInterface(IID_IDirect3D7)",
        "EnumZBufferFormats(HAL)",
        "CreateSurface(caps=ZBUFFER, width=640, height=480, format=Z16)",
        "AddAttachedSurface(backbuffer, zbuffer)",
        "CreateDevice(HAL, backbuffer)",
        "GetCaps()",
        "SetViewport(0, 0, 640, 480, 0, 1)",
    };
    EXPECT_EQ(fake().Log().Lines(), expected);
    // The desktop (1280x1024) keeps its mode; only the back buffer has the chosen size.
    const SurfaceSize primary = device.GetSurfaceSize(device.primary);
    const SurfaceSize back = device.GetSurfaceSize(device.backBuffer);
    EXPECT_EQ(primary.width, 1280);
    EXPECT_EQ(primary.height, 1024);
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 480);
    // The viewport follows the 640x480 back buffer and not the 1280x1024 primary.
    EXPECT_EQ(fake().Device()->Viewport().dwWidth, 640u);
    EXPECT_EQ(fake().Log().Count("SetDisplayMode"), 0);
    device.Shutdown();
}

TEST_F(RenderDeviceInit, WindowModeIgnoresTheRequestedDepth) {
    CRenderDevice device(fake());
    // 24 bits is no mode of the driver; in a window it does not matter.
    ASSERT_TRUE(device.Init(&window_, 320, 200, 24, true));
    // The back buffer is requested without a pixel format, so it takes the 32 bits of the desktop
    // and not the 24 passed to Init.
    EXPECT_EQ(device.GetSurfaceBitDepth(device.backBuffer), 32) << "the desktop's depth";
    device.Shutdown();
}

// One call to break and what Init should then show. The mode matters for the count: the second
// CreateSurface is the z-buffer in full screen but the back buffer in a window, where the z-buffer
// is the third.
struct StepFailure {
    const char* call;  // what fails, as the fake names it
    int nth;           // the how-manieth call of that name
    bool windowed;
    bool message;  // "DirectDraw Init FAILED" shown
};

TEST_F(RenderDeviceInit, EachFailingStepEndsInitAndShutdownReleasesWhatWasMade) {
    // QueryInterface is the one step here that fails without a message. GetCaps is absent because
    // its failure does not end Init, which DeviceCapsFailureDoesNotStopInit checks.
    const StepFailure cases[] = {
        {"DirectDrawCreateEx", 1, false, true}, {"SetCooperativeLevel", 1, false, true},
        {"SetCooperativeLevel", 1, true, true}, {"SetDisplayMode", 1, false, true},
        {"CreateSurface", 1, false, true},  // primary with its back buffer
        {"GetAttachedSurface", 1, false, true}, {"CreateSurface", 1, true, true},  // primary
        {"CreateClipper", 1, true, true},       {"SetHWnd", 1, true, true},
        {"SetClipper", 1, true, true},          {"CreateSurface", 2, true, true},  // back buffer
        {"QueryInterface", 1, false, false},    {"QueryInterface", 1, true, false},
        {"EnumZBufferFormats", 1, false, true}, {"CreateSurface", 2, false, true},  // z-buffer
        {"CreateSurface", 3, true, true},                                           // z-buffer
        {"AddAttachedSurface", 1, false, true}, {"CreateDevice", 1, false, true},
        {"CreateDevice", 1, true, true},        {"SetViewport", 1, false, true},
        {"SetViewport", 1, true, true},
    };
    for (const StepFailure& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.nth) +
                     (c.windowed ? " window" : " full screen"));
        // A new system for each row, so neither the calls counted nor the failure set for the row
        // before can reach this one. The failure has to be set after this, as it belongs to the
        // new system's log.
        Enumerate();
        window_ = FakeWindow(640, 480);
        fake().Log().FailCall(c.call, DDERR_OUTOFMEMORY, c.nth);
        CRenderDevice device(fake());
        EXPECT_FALSE(device.Init(&window_, 640, 480, 16, c.windowed));
        EXPECT_EQ(Messages(),
                  c.message ? std::vector<std::string>{kInitFailed} : std::vector<std::string>{});
        // lastResult is left unchecked for a failed format enumeration. The name is wrapped in a
        // std::string because comparing two char pointers would compare addresses.
        if (std::string(c.call) != "EnumZBufferFormats") {
            EXPECT_EQ(device.lastResult, DDERR_OUTOFMEMORY);
        }
        // Shutdown must cope with Init having stopped at whichever step the row names, from no
        // display object at all up to a finished device whose viewport was refused.
        device.Shutdown();
        EXPECT_EQ(fake().LiveObjects(), 0);
        EXPECT_EQ(device.directDraw, nullptr);
        device.Shutdown();  // a second time does nothing
    }
}

TEST_F(RenderDeviceInit, DeviceCapsFailureDoesNotStopInit) {
    // The prefix limits the failure to the GetCaps call of the 3D device.
    fake().Log().FailCall("Device.GetCaps", DDERR_GENERIC);
    CRenderDevice device(fake());
    EXPECT_TRUE(device.Init(&window_, 640, 480, 16, false));
    device.Shutdown();
}

// The order of the list decides, not the depth: 24 is taken ahead of a later 16, and 32 ahead of
// 16, although the display mode has 16 bits. A format with stencil bits is passed over, and a list
// without a plain one makes Init fail.
TEST_F(RenderDeviceInit, TakesTheFirstDepthFormatWithoutStencil) {
    struct Case {
        const char* title;
        std::vector<DDPIXELFORMAT> formats;
        const char* created;  // the z-buffer's CreateSurface line; null: Init fails
    };
    const Case cases[] = {
        {"stencil formats only",
         {FakeDepthStencilFormat(24, 8), FakeDepthStencilFormat(15, 1)},
         nullptr},
        {"no formats", {}, nullptr},
        {"plain after stencil",
         {FakeDepthStencilFormat(24, 8), FakeDepthFormat(24), FakeDepthFormat(16)},
         "CreateSurface(caps=ZBUFFER, width=640, height=480, format=Z24)"},
        {"plain first",
         {FakeDepthFormat(32), FakeDepthFormat(16)},
         "CreateSurface(caps=ZBUFFER, width=640, height=480, format=Z32)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FakeDriverProfile d = FakeDefaultDriver();
        d.zFormats = c.formats;
        // The profile must be complete before this call, since the new fake system is built from
        // it.
        Enumerate({d});
        window_ = FakeWindow(640, 480);
        CRenderDevice device(fake());
        const bool ok = device.Init(&window_, 640, 480, 16, false);
        if (c.created) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(fake().Log().Contains(c.created));
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(Messages(), std::vector<std::string>{kInitFailed});
            // The one surface counted is the primary with its back buffer, made before the depth
            // formats are enumerated.
            EXPECT_EQ(fake().Log().Count("CreateSurface"), 1) << "no z-buffer is made";
        }
        device.Shutdown();
        EXPECT_EQ(fake().LiveObjects(), 0);
    }
}

TEST_F(RenderDeviceInit, WindowOnADesktopBelowSixteenBitsFails) {
    // 15 is the highest depth that must still be refused. The 16 passed to Init does not help,
    // because a window has to live with the desktop's depth.
    for (DWORD depth : {8u, 15u}) {
        SCOPED_TRACE(depth);
        FakeDriverProfile d = FakeDefaultDriver();
        d.desktopBitDepth = depth;
        Enumerate({d});
        window_ = FakeWindow(640, 480);
        CRenderDevice device(fake());
        EXPECT_FALSE(device.Init(&window_, 640, 480, 16, true));
        EXPECT_EQ(Messages(), std::vector<std::string>{kHighColor});
        // The depth test comes after the primary exists but before the clipper, so Shutdown still
        // has the display object and the primary to release.
        EXPECT_EQ(fake().Log().Count("CreateClipper"), 0);
        device.Shutdown();
        EXPECT_EQ(fake().LiveObjects(), 0);
    }
}

TEST_F(RenderDeviceInit, UsesTheSelectedDriverAndDevice) {
    FakeDriverProfile second = FakeDefaultDriver();
    // With a GUID of its own the driver must be opened by that GUID, whereas the default driver is
    // opened with null, as the call lists above show.
    second.hasGuid = true;
    second.guid = GUID{0x0BADCAFE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    FakeDeviceProfile tnl = FakeHalDevice("TnL");
    tnl.desc.deviceGUID = IID_IDirect3DTnLHalDevice;
    // Three devices are offered but the table keeps two, HAL at 0 and TnL at 1. An index into this
    // list instead of the table would pick the emulation device.
    second.devices = {FakeHalDevice(), FakeRgbEmulationDevice(), tnl};
    Enumerate({FakeDefaultDriver(), second});
    ASSERT_EQ(DisplayDriverCount, 2);
    SelectedDriver = 1;
    SelectedDevice = 1;  // the emulation device is not in the table, so this is TnL

    CRenderDevice device(fake());
    ASSERT_TRUE(device.Init(&window_, 640, 480, 16, false));
    // These three calls carry the selection: the driver's GUID in the first, the device's GUID in
    // the other two.
    const std::vector<std::string> lines =
        fake().Log().LinesOf({"DirectDrawCreateEx", "EnumZBufferFormats", "CreateDevice"});
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "DirectDrawCreateEx({0BADCAFE-0001-0002-0304-05060708090A}, "
                         "IID_IDirectDraw7)",
                         "EnumZBufferFormats(TnLHAL)",
                         "CreateDevice(TnLHAL, backbuffer)",
                     }));
    device.Shutdown();
}

// Records past the filled part keep what an earlier enumeration left there: two drivers of two
// devices each are enumerated first, then one driver of one device.
TEST_F(RenderDeviceInit, SelectionPastTheFilledRecordsFailsWithoutTouchingTheDisplay) {
    struct Case {
        const char* name;
        int driver;
        int device;
    };
    // With one driver of one device, index 0 is the sole valid value for either selection, so 1 is
    // the first past the end and -1 the first below the start.
    for (const Case& c : {Case{"driver past the count", 1, 0}, Case{"device past the count", 0, 1},
                          Case{"negative driver", -1, 0}, Case{"negative device", 0, -1}}) {
        SCOPED_TRACE(c.name);
        FakeDriverProfile two = FakeDefaultDriver();
        two.devices = {FakeHalDevice(), FakeHalDevice("TnL")};
        Enumerate({two, two});
        Enumerate();
        // Confirms that the second enumeration lowered the counts. Otherwise index 1 would be a
        // valid choice and the cases would prove nothing.
        ASSERT_EQ(DisplayDriverCount, 1);
        ASSERT_EQ(DisplayDrivers[0].deviceCount, 1);
        SelectedDriver = c.driver;
        SelectedDevice = c.device;
        // A window of its own for each case, so that exactly one message box can be expected.
        FakeWindow window{640, 480, POINT{100, 50}};

        CRenderDevice device(fake());
        EXPECT_FALSE(device.Init(&window, 640, 480, 16, false));
        ASSERT_EQ(window.MessageBoxes().size(), 1u);
        EXPECT_EQ(window.MessageBoxes()[0].text, kInitFailed);
        // The selection is tested before the first display call, so no display object exists when
        // Init gives up.
        EXPECT_TRUE(fake().Log().LinesOf({"DirectDrawCreateEx"}).empty());
        device.Shutdown();
    }
    // The selection is global and outlives the fixture, so it is set back for the tests that
    // follow.
    SelectedDriver = SelectedDevice = 0;
}

TEST_F(RenderDeviceInit, ShutdownReleasesInOrder) {
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "window" : "full screen");
        Enumerate();
        CRenderDevice device(fake());
        ASSERT_TRUE(device.Init(&window_, 640, 480, 16, windowed));
        // One texture and one image, as the texture loader would leave them.
        for (TextureEntry** slot : {&device.textureTable[7], &device.imageTable[2]}) {
            DDSURFACEDESC2 desc;
            desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
            desc.ddsCaps.dwCaps =
                slot == &device.textureTable[7] ? DDSCAPS_TEXTURE : DDSCAPS_OFFSCREENPLAIN;
            desc.dwWidth = desc.dwHeight = 8;
            IDirectDrawSurface7* surface = nullptr;
            ASSERT_EQ(device.directDraw->CreateSurface(&desc, &surface), DD_OK);
            *slot = new TextureEntry{"name", surface};
        }
        fake().Log().Clear();
        device.Shutdown();
        // Users go before what they use: textures and images, then the 3D device and its
        // interface, then the surfaces drawn to, and last the display object that made them. A
        // clipper, present in a window only, goes between Direct3D and the z-buffer.
        std::vector<std::string> expected = {"Release(texture1)", "Release(offscreen1)",
                                             "Release(Device)", "Release(Direct3D)"};
        if (windowed)
            expected.push_back("Release(Clipper)");
        for (const char* s : {"Release(zbuffer)", "Release(backbuffer)", "Release(primary)",
                              "Release(DirectDraw)"}) {
            expected.push_back(s);
        }
        EXPECT_EQ(fake().Log().Lines(), expected);
        EXPECT_EQ(fake().LiveObjects(), 0);
        EXPECT_EQ(device.textureTable[7], nullptr);
        EXPECT_EQ(device.imageTable[2], nullptr);

        fake().Log().Clear();
        device.Shutdown();
        EXPECT_TRUE(fake().Log().Lines().empty()) << "a second Shutdown releases nothing";
    }
}

}  // namespace
