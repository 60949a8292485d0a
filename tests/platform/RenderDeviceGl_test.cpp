// The render device on the real OpenGL layer: set-up through the display table, projection of
// a point on the view axis, presentation, and the loop thread's present that finds the context
// lost and restores the surfaces, textures and images.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "GlTestRig.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/qt/QtDirectDraw.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "tests/render/ResourceFixtures.h"

using fixtures::Bytes;

namespace {

TEST(RenderDeviceGl, PointOnTheViewAxisProjectsToTheViewportCentre) {
    QtGraphicsSystem graphics;
    CDisplayEnumerator enumerator(graphics);
    enumerator.Enumerate();
    ASSERT_GT(DisplayDriverCount, 0);
    QtPlatformWindow window;
    CRenderDevice device(graphics);
    ASSERT_TRUE(device.Init(&window, 801, 600, 32, true));
    D3DMATRIX projection;
    projection.m[0] = 1.0f;
    projection.m[5] = 1.335f;
    projection.m[10] = 1.01f;
    projection.m[11] = 1.0f;
    projection.m[14] = -1.01f;
    device.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    for (float depth : {2.0f, 10.0f, 90.0f}) {
        const Vec3 p = device.ProjectToScreen(0.0f, 0.0f, depth);
        EXPECT_FLOAT_EQ(p.x, 400.0f);  // 801 / 2 rounded down
        EXPECT_FLOAT_EQ(p.y, 300.0f);
    }
    window.show();
    EXPECT_TRUE(device.Present());
    device.Shutdown();
}

constexpr uint32_t kMagenta = 0xFF00FF;  // the transparent colour
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;  // the frame's background
constexpr int kSize = 64;
constexpr DWORD kGlyphX = 40, kGlyphY = 50;  // over the texture's unkeyed half

// A window-mode render device with a texture whose left texel is the transparent colour and an
// image whose left pixel is black (keyed when blitted), as the scene and the font use them.
class LoopThreadRestore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(archive.Open(dir.Write(
            "Resources.dat",
            fixtures::WriteArchive({
                {"Data/Textures/TransCol.bmp",
                 fixtures::WriteRgbBmp(1, 1, [](int, int) { return kMagenta; })},
                {"Data/Textures/Key.bmp",
                 fixtures::WriteRgbBmp(2, 1, [](int x, int) { return x == 0 ? kMagenta : kRed; })},
                {"Data/Gfx/Glyph.bmp",
                 fixtures::WriteRgbBmp(2, 1, [](int x, int) { return x == 0 ? 0u : kGreen; })},
            }))));
        theArchive = &archive;
        CDisplayEnumerator enumerator(graphics);
        enumerator.Enumerate();
        ASSERT_GT(DisplayDriverCount, 0);
        SelectedDriver = SelectedDevice = 0;
        ASSERT_TRUE(device.Init(&window, kSize, kSize, 32, true));
        device.textureDirectory = "Data/Textures/";
        device.LoadTransparentColor("TransCol.bmp");
        texture = device.GetTexture("Key.bmp");
        glyph = device.LoadImageSurface("Data/Gfx/Glyph.bmp");
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(glyph, nullptr);
        void* object = nullptr;
        ASSERT_EQ(device.directDraw->QueryInterface(IID_IGraphicsContext, &object), DD_OK);
        context = static_cast<IGraphicsContext*>(object);
        window.show();
    }
    void TearDown() override {
        device.Shutdown();
        theArchive = nullptr;
    }

    // One frame as the scene draws it: background, the keyed texture over the whole target,
    // a keyed glyph; then the present step. The scene goes on when a step fails.
    bool DrawAndPresent() {
        IDirect3DDevice7* d = device.device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        if (Succeeded(d->BeginScene())) {
            d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
            d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
            d->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
            d->SetTexture(0, texture->surface);
            const auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
            d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0);
            d->SetTexture(0, nullptr);
            d->EndScene();
        }
        device.backBuffer->BltFast(kGlyphX, kGlyphY, glyph->surface, nullptr,
                                   DDBLTFAST_SRCCOLORKEY);
        return device.Present();
    }
    // The back buffer's pixel, 0x00RRGGBB.
    uint32_t Pixel(DWORD x, DWORD y) {
        DDSURFACEDESC2 desc;
        if (Failed(device.backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT)))
            return 0xDEADBEEF;
        uint32_t v = 0;
        std::memcpy(&v, static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, 4);
        device.backBuffer->Unlock(nullptr);
        return v & 0xFFFFFF;
    }
    // Spoils the CPU copies of the texture and the image, so only a reload puts them right.
    void Spoil(TextureEntry* entry) {
        DDSURFACEDESC2 desc;
        ASSERT_EQ(entry->surface->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
        for (int x = 0; x < 2; ++x)
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + x * 4, &kSpoilt, 4);
        entry->surface->Unlock(nullptr);
    }
    static constexpr uint32_t kSpoilt = 0x777777;

    TempDir dir;
    CResourceArchive archive;
    QtGraphicsSystem graphics;
    QtPlatformWindow window;
    CRenderDevice device{graphics};
    TextureEntry* texture = nullptr;
    TextureEntry* glyph = nullptr;
    IGraphicsContext* context = nullptr;
};

struct Seen {
    bool attached = false;
    std::vector<bool> presents;
    uint32_t keyed = 0, texel = 0, glyphKeyed = 0, glyphInk = 0;
};

// Runs the loop thread's part: takes the context, runs body, hands the context back.
template <typename Body>
Seen OnLoopThread(IGraphicsContext* context, Body body) {
    Seen seen;
    std::thread loop([&] {
        seen.attached = context->Attach();
        body(seen);
        context->Detach();
    });
    loop.join();
    EXPECT_TRUE(context->Attach());
    return seen;
}

TEST_F(LoopThreadRestore, PresentAfterALossRestoresAndReloadsEverythingOnTheLoopThread) {
    context->Detach();
    const Seen seen = OnLoopThread(context, [&](Seen& s) {
        s.presents.push_back(DrawAndPresent());
        Spoil(texture);
        Spoil(glyph);
        dynamic_cast<QtDirectDraw*>(device.directDraw)->Context().SimulateLoss();
        s.presents.push_back(DrawAndPresent());  // finds the loss, restores, drops the frame
        s.presents.push_back(DrawAndPresent());
        s.keyed = Pixel(5, 5);
        s.texel = Pixel(kSize - 5, 5);
        s.glyphKeyed = Pixel(kGlyphX, kGlyphY);
        s.glyphInk = Pixel(kGlyphX + 1, kGlyphY);
    });
    EXPECT_TRUE(seen.attached);
    EXPECT_EQ(seen.presents, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(seen.keyed, kBlue) << "the keyed texel must stay transparent";
    EXPECT_EQ(seen.texel, kRed);
    EXPECT_EQ(seen.glyphKeyed, kRed) << "the glyph's black must stay transparent";
    EXPECT_EQ(seen.glyphInk, kGreen);
}

TEST_F(LoopThreadRestore, FailedRestoreIsTriedAgainByALaterPresentWhichThenShows) {
    context->Detach();
    const Seen seen = OnLoopThread(context, [&](Seen& s) {
        dynamic_cast<QtDirectDraw*>(device.directDraw)->Context().SimulateLoss(1);
        s.presents.push_back(DrawAndPresent());  // the restore fails
        s.presents.push_back(DrawAndPresent());  // the restore works, the frame is dropped
        s.presents.push_back(DrawAndPresent());
        s.keyed = Pixel(5, 5);
        s.texel = Pixel(kSize - 5, 5);
        s.glyphInk = Pixel(kGlyphX + 1, kGlyphY);
    });
    EXPECT_TRUE(seen.attached);
    EXPECT_EQ(seen.presents, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(seen.keyed, kBlue);
    EXPECT_EQ(seen.texel, kRed);
    EXPECT_EQ(seen.glyphInk, kGreen);
}

}  // namespace
