// The display object over the screens: drivers, devices, modes, z formats, full screen and
// window set-up, presentation and lost surfaces.
#include "platform/qt/QtDirectDraw.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <functional>
#include <string>
#include <vector>

#include "GlTestRig.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/MemorySurface.h"
#include "platform/qt/GlContext.h"

namespace {

// Drives the display object through its public interfaces against a real screen. The first tests
// create it bare and gather what it enumerates through callbacks that append to a vector passed as
// the context pointer. The later ones use GlTestRig, which sets up window, surfaces and device,
// and check presentation by Flip in full screen and by Blt in a window. The last tests reach
// behind the interfaces with dynamic_cast, to measure pixel memory, to simulate a lost context and
// to compare the context handed out.
struct Driver {
    bool hasGuid;
    std::string description;
};

// Returning true keeps the enumeration going. The description is copied into a string, so the
// entry does not depend on the caller's buffer after the callback returns.
bool CollectDriver(GUID* guid, const char* description, const char* /*name*/, void* context) {
    static_cast<std::vector<Driver>*>(context)->push_back(Driver{guid != nullptr, description});
    return true;
}

// Copies the whole descriptor, since the pointer is only good during the callback, and returns
// DDENUMRET_OK to be given the next mode.
HRESULT CollectMode(DDSURFACEDESC2* desc, void* context) {
    static_cast<std::vector<DDSURFACEDESC2>*>(context)->push_back(*desc);
    return DDENUMRET_OK;
}

HRESULT CollectDevice(const char* /*description*/, const char* name, D3DDEVICEDESC7* desc,
                      void* context) {
    static_cast<std::vector<std::pair<std::string, D3DDEVICEDESC7>>*>(context)->push_back(
        {name, *desc});
    return D3DENUMRET_OK;
}

HRESULT CollectFormat(DDPIXELFORMAT* format, void* context) {
    static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*format);
    return D3DENUMRET_OK;
}

// Pumps Qt events until done() holds or three seconds have passed. It returns the same way in both
// cases, so a test that depends on the state has to check it again afterwards.
void WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000) QCoreApplication::processEvents();
}

TEST(QtDirectDraw, PrimaryScreenIsTheFirstDriverWithoutGuid) {
    QtGraphicsSystem system;
    std::vector<Driver> drivers;
    system.DirectDrawEnumerate(CollectDriver, &drivers);
    ASSERT_FALSE(drivers.empty());
    EXPECT_LE(drivers.size(), 2u);
    EXPECT_FALSE(drivers[0].hasGuid);
    IDirectDraw7* dd = nullptr;
    ASSERT_EQ(system.DirectDrawCreateEx(nullptr, &dd, IID_IDirectDraw7), DD_OK);
    DDCAPS hw, emu;
    hw.dwSize = emu.dwSize = 380;
    dd->GetCaps(&hw, &emu);
    EXPECT_TRUE(hw.dwCaps2 & DDCAPS2_CANRENDERWINDOWED);
    // GetCaps has to leave dwSize as the caller filled it in.
    EXPECT_EQ(hw.dwSize, 380u);
    dd->Release();
    // The factory hands out IDirectDraw7 and nothing else; the Direct3D interface is reached by
    // QueryInterface on the display object, as the next test does.
    EXPECT_EQ(system.DirectDrawCreateEx(nullptr, &dd, IID_IDirect3D7), E_NOINTERFACE);
}

TEST(QtDirectDraw, OffersTheOpenGlRendererWithItsLimitsAndDepthFormats) {
    QtGraphicsSystem system;
    IDirectDraw7* dd = nullptr;
    system.DirectDrawCreateEx(nullptr, &dd, IID_IDirectDraw7);
    IDirect3D7* d3d = nullptr;
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)), DD_OK);
    std::vector<std::pair<std::string, D3DDEVICEDESC7>> devices;
    d3d->EnumDevices(CollectDevice, &devices);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].first, system.Renderer().renderer);
    const D3DDEVICEDESC7& desc = devices[0].second;
    EXPECT_EQ(desc.deviceGUID, IID_IDirect3DHALDevice);
    EXPECT_EQ(desc.dwDeviceRenderBitDepth, DDBD_16 | DDBD_32);
    EXPECT_GE(desc.dwMaxTextureWidth, 1u);
    EXPECT_EQ(desc.dwMinTextureWidth, 1u);
    std::vector<DDPIXELFORMAT> formats;
    d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, CollectFormat, &formats);
    // The formats are checked by position, so their order is part of what is tested: plain 16
    // bits, plain 24 bits, then the one with 8 stencil bits.
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(formats[0].dwFlags, DDPF_ZBUFFER);
    EXPECT_EQ(formats[0].dwZBufferBitDepth, 16u);
    EXPECT_EQ(formats[1].dwFlags, DDPF_ZBUFFER);
    EXPECT_EQ(formats[1].dwZBufferBitDepth, 24u);
    EXPECT_EQ(formats[2].dwFlags, DDPF_ZBUFFER | DDPF_STENCILBUFFER);
    EXPECT_EQ(formats[2].dwStencilBitDepth, 8u);
    d3d->Release();
    dd->Release();
}

TEST(QtDirectDraw, ModesAreCommonSizesThatFitTheScreenAtBothDepths) {
    QtGraphicsSystem system;
    IDirectDraw7* dd = nullptr;
    system.DirectDrawCreateEx(nullptr, &dd, IID_IDirectDraw7);
    std::vector<DDSURFACEDESC2> modes;
    dd->EnumDisplayModes(0, nullptr, &modes, CollectMode);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_FALSE(modes.empty());
    int at640 = 0;
    for (const DDSURFACEDESC2& m : modes) {
        EXPECT_LE(static_cast<int>(m.dwWidth), screen.width());
        EXPECT_LE(static_cast<int>(m.dwHeight), screen.height());
        const DWORD bits = m.ddpfPixelFormat.dwRGBBitCount;
        EXPECT_TRUE(bits == 16 || bits == 32);
        if (m.dwWidth == 640 && m.dwHeight == 480)
            ++at640;
    }
    // One entry at 16 bits and one at 32. The screen the test runs on must therefore be at least
    // 640 x 480.
    EXPECT_EQ(at640, 2);
    // No SetCooperativeLevel call came before, so changing the mode has to be refused.
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 32, 0, 0), DDERR_NOCOOPERATIVELEVELSET);
    dd->Release();
}

TEST(QtDirectDraw, FullScreenCoversTheScreenAndKeepsTheModeSizedBackBuffer) {
    GlTestRig rig(RigOptions{640, 480, 16, false, 16});
    ASSERT_TRUE(rig.ok) << rig.error;
    DDSURFACEDESC2 desc;
    rig.backBuffer->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.dwWidth, 640u);
    EXPECT_EQ(desc.dwHeight, 480u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    // The window takes the screen's size while the back buffer stays 640 x 480, so the picture has
    // to be scaled when it is presented unless the two happen to match.
    EXPECT_EQ(rig.window->geometry(), rig.window->screen()->geometry());
    WaitUntil([&] { return rig.window->IsExposedNow(); });
    rig.ClearTo(0x00FF00);
    EXPECT_EQ(rig.primary->Flip(nullptr, 0), DD_OK);
}

TEST(QtDirectDraw, WindowPresentShowsTheBackBufferTheRightWayUp) {
    GlTestRig rig(RigOptions{200, 100, 32, true, 16});
    ASSERT_TRUE(rig.ok) << rig.error;
    // Away from the screen's origin, client and screen coordinates differ, so the conversion below
    // matters.
    rig.window->setPosition(30, 40);
    rig.window->show();
    WaitUntil([&] { return rig.window->IsExposedNow(); });
    ASSERT_TRUE(rig.window->IsExposedNow());
    // Rows 0 to 49 are red and 50 to 99 blue. The samples at rows 10 and 90 lie well inside each
    // half, and an upside-down present would swap them.
    const D3DRECT top{0, 0, 200, 50}, bottom{0, 50, 200, 100};
    rig.device->Clear(1, &top, D3DCLEAR_TARGET, 0xFF0000, 1.0f, 0);
    rig.device->Clear(1, &bottom, D3DCLEAR_TARGET, 0x0000FF, 1.0f, 0);
    // A Blt to the primary takes its destination in screen coordinates, so both client corners are
    // converted first.
    const RECT client = rig.window->GetClientRect();
    const POINT a = rig.window->ClientToScreen(POINT{client.left, client.top});
    const POINT b = rig.window->ClientToScreen(POINT{client.right, client.bottom});
    RECT dest{a.x, a.y, b.x, b.y};
    RECT source{0, 0, 200, 100};
    DDBLTFX fx;
    fx.dwSize = 100;
    EXPECT_EQ(rig.primary->Blt(&dest, rig.backBuffer, &source, DDBLT_WAIT, &fx), DD_OK);
    QCoreApplication::processEvents();
    const QImage shot = rig.window->screen()->grabWindow(rig.window->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(100, 10).rgb() & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shot.pixelColor(100, 90).rgb() & 0xFFFFFF, 0x0000FFu);
}

// The window's primary is screen-sized (33 MB at 4K) but presented from the GPU: its CPU
// pixels exist only once something locks it.
TEST(QtDirectDraw, WindowPrimaryKeepsNoPixelsUntilSomethingReadsThem) {
    GlTestRig rig;
    ASSERT_TRUE(rig.ok) << rig.error;
    rig.window->show();
    rig.ClearTo(0xFF0000);
    RECT dest{0, 0, 64, 64};
    ASSERT_EQ(rig.primary->Blt(&dest, rig.backBuffer, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    auto* primary = dynamic_cast<MemorySurface*>(rig.primary);
    ASSERT_NE(primary, nullptr);
    EXPECT_GT(primary->Width() * primary->Height(), 64u * 64u);  // the screen's size
    EXPECT_EQ(primary->PixelMemoryBytes(), 0u);

    // The lock is what allocates, and it allocates the whole surface: pitch times height bytes.
    // The first pixel reads 0 although a red frame was just presented there, because a present
    // does not write to the primary's CPU pixels.
    DDSURFACEDESC2 desc;
    ASSERT_EQ(rig.primary->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(primary->PixelMemoryBytes(), static_cast<size_t>(desc.lPitch) * primary->Height());
    EXPECT_EQ(*static_cast<const uint32_t*>(desc.lpSurface), 0u);  // all zero, as before
    rig.primary->Unlock(nullptr);
}

TEST(QtDirectDraw, LostContextReportsSurfaceLostUntilRestored) {
    GlTestRig rig;
    ASSERT_TRUE(rig.ok) << rig.error;
    IDirectDrawSurface7* texture = rig.MakeTexture(1, 1, {0xFF0000}, false);
    // The texture is bound before the loss and the test does not bind it again, so the draw at the
    // end also shows that the binding outlives a restore.
    rig.device->SetTexture(0, texture);
    rig.device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    auto* context = dynamic_cast<QtDirectDraw*>(rig.directDraw);
    ASSERT_NE(context, nullptr);
    context->Context().SimulateLoss();

    // After the loss, surfaces, scene start, present and lock all have to answer
    // DDERR_SURFACELOST, so a caller notices whichever it tries first.
    EXPECT_EQ(rig.backBuffer->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(texture->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(rig.device->BeginScene(), DDERR_SURFACELOST);
    RECT dest{0, 0, 64, 64};
    EXPECT_EQ(rig.primary->Blt(&dest, rig.backBuffer, nullptr, DDBLT_WAIT, nullptr),
              DDERR_SURFACELOST);
    DDSURFACEDESC2 desc;
    EXPECT_EQ(rig.backBuffer->Lock(nullptr, &desc, 0), DDERR_SURFACELOST);

    // Each surface is restored by its own call, the primary and the z-buffer included.
    for (IDirectDrawSurface7* s : {rig.primary, rig.backBuffer, rig.zBuffer, texture}) {
        EXPECT_EQ(s->Restore(), DD_OK);
    }
    rig.ClearTo(0);
    ASSERT_EQ(rig.device->BeginScene(), D3D_OK);
    const auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    rig.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0);
    rig.device->EndScene();
    // White vertices times the red texel give red. The test writes no texels after the restore, so
    // the colour must come from a copy that survived the loss.
    EXPECT_TRUE(Near(rig.Color(32, 32), Rgb{255, 0, 0}, 0));  // texture uploaded again
    // Unbinding first means the device no longer refers to the texture when the test gives up its
    // own reference.
    rig.device->SetTexture(0, nullptr);
    texture->Release();
}

TEST(QtDirectDraw, GivesOutItsContextForHandingOver) {
    GlTestRig rig;
    ASSERT_TRUE(rig.ok);
    void* object = nullptr;
    ASSERT_EQ(rig.directDraw->QueryInterface(IID_IGraphicsContext, &object), DD_OK);
    // QueryInterface returns a void pointer, so the cast is right only if it was stored as an
    // IGraphicsContext pointer; comparing it with the address of Context() checks that.
    EXPECT_EQ(static_cast<IGraphicsContext*>(object),
              &dynamic_cast<QtDirectDraw*>(rig.directDraw)->Context());
    EXPECT_EQ(rig.directDraw->QueryInterface(IID_IDirectDraw7, &object), E_NOINTERFACE);
}

}  // namespace
