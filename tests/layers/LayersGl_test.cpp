// The layers on the real OpenGL device: a bond line, a sheet band, a helix band and a probe
// tube put their own colours on screen, and switching a layer off takes its colour away.
#include <gtest/gtest.h>

#include <cstring>

#include "config/EngineSettings.h"
#include "layers/MoleculeLayers.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/QtPlatformWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "tests/layers/LayerFixtures.h"
#include "tests/support/TempDir.h"

namespace {

// The frame has 200 * 150 = 30000 pixels; the thresholds in the test are pixel counts out of
// these.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

// Pixels per colour. The ranges in Count exclude each other, so a pixel adds to one field at most,
// and a dark or mixed one to none.
struct Counts {
    int yellow = 0, red = 0, blue = 0, green = 0;
};

class LayersGl : public ::testing::Test {
protected:
    void SetUp() override {
        CDisplayEnumerator enumerator(graphics_);
        enumerator.Enumerate();
        // A failure here leaves SetUp before device_ exists, which is why TearDown tests the
        // pointer.
        ASSERT_GT(DisplayDriverCount, 0);
        device_ = std::make_unique<CRenderDevice>(graphics_);
        ASSERT_TRUE(device_->Init(&window_, kWidth, kHeight, 32, true));
        device_->ApplyRenderSettings(settings_);
        IDirect3DDevice7* d = device_->device;
        const Mat4 projection = Mat4Perspective(10.0f, -10.0f, 0.75f, 0.8f);
        // The eye sits at the origin looking along +z with y up, so the coordinates in Build can
        // be read as places on screen: negative x left, positive y up.
        const Mat4 view = Mat4LookAt(Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}, 0.0f);
        d->SetTransform(D3DTRANSFORMSTATE_PROJECTION,
                        reinterpret_cast<const D3DMATRIX*>(&projection));
        d->SetTransform(D3DTRANSFORMSTATE_VIEW, reinterpret_cast<const D3DMATRIX*>(&view));
        // The head light shines along the view.
        device_->SetDirectionalLight(0, ColorValue{1, 1, 1, 1}, ColorValue{1, 1, 1, 1},
                                     ColorValue{0, 0, 0, 0}, Vec3{0, 0, 1});
        Build();
    }
    void TearDown() override {
        if (device_)
            device_->Shutdown();
    }

    // A bond across the top, a pleated sheet on the left, a pleated helix on the right, all
    // at depth 50, well before the fog.
    void Build() {
        // Both ends are pure yellow, so the line keeps one colour along its whole length.
        m_.Atom(1, {-4, 3, 50}, 0x00FFFF00);
        m_.Atom(2, {4, 3, 50}, 0x00FFFF00);
        m_.Bond(1, 2);
        // A band's width runs along the axis from its first to its last C-alpha, here +x. On a
        // straight row the band would have no area; the zigzag gives it some, and its equal ends
        // keep the axis level.
        const float zig[5] = {0.0f, -1.5f, 0.0f, -1.5f, 0.0f};
        // These become C-alphas 0 to 4, with x from -5 to -1.8.
        for (int k = 0; k < 5; ++k)
            m_.CAlpha(10 + k, 10 + k, {-5.0f + 0.8f * static_cast<float>(k), zig[k] - 1.0f, 50});
        // These become C-alphas 5 to 9, with x from 1.5 to 4.7, clear of the sheet.
        for (int k = 0; k < 5; ++k)
            m_.CAlpha(20 + k, 30 + k, {1.5f + 0.8f * static_cast<float>(k), zig[k] - 1.0f, 50});
        // Indices into the C-alpha list, not the serials 10 to 14 and 20 to 24.
        m_.Sheet(0, 4);
        m_.Helix(5, 9);
    }

    // Draws one frame with the chosen layers and counts its colours. The bands take their red and
    // blue from the settings, the bond and tube theirs from the colours given here.
    Counts Frame(bool bonds, bool sheets, bool helices, bool tube) {
        IDirect3DDevice7* d = device_->device;
        // Black falls in none of the counted ranges, and clearing colour and depth keeps the
        // previous frame out of this one's counts.
        EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
        EXPECT_EQ(d->BeginScene(), D3D_OK);
        CMoleculeLayers layers(m_.molecule, *device_);
        const Mat4 world = Mat4Identity();
        d->SetTransform(D3DTRANSFORMSTATE_WORLD, reinterpret_cast<const D3DMATRIX*>(&world));
        const CameraView camera{Vec3{0, 0, 0}, Vec3{0, 0, 1}, Mat4Identity()};
        if (bonds)
            layers.DrawBonds();
        if (helices)
            layers.DrawHelices(world, camera, settings_);
        if (sheets)
            layers.DrawSheets(world, camera, settings_);
        // At y = -5 the tube lies below both bands, whose lowest C-alphas are at y = -2.5, so it
        // hides neither.
        if (tube)
            layers.DrawTube(Vec3{-3, -5, 50}, Vec3{3, -5, 50}, 0.6f, 60, 0x0000FF00, 0x0000FF00);
        EXPECT_EQ(d->EndScene(), D3D_OK);
        return Count();
    }

    Counts Count() {
        Counts c;
        DDSURFACEDESC2 desc;
        // The counts returned here are all zero, which would satisfy the checks for absent
        // colours; the added failure makes the test fail regardless.
        if (Failed(device_->backBuffer->Lock(nullptr, &desc, 0))) {
            ADD_FAILURE() << "cannot read the back buffer";
            return c;
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint32_t p;
                // Rows are lPitch bytes apart, which may be more than 4 * 200 = 800, so the
                // address must come from the pitch and not from the width.
                std::memcpy(
                    &p, static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch + 4 * x, 4);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // Each comparison adds 0 or 1. The margins allow for shading: (200, 190, 40)
                // counts as yellow, while (255, 100, 0) counts as nothing.
                c.yellow += r > 160 && g > 160 && b < 80;
                c.red += r > 160 && g < 60 && b < 60;
                c.blue += b > 160 && r < 60 && g < 60;
                c.green += g > 160 && r < 60 && b < 60;
            }
        }
        device_->backBuffer->Unlock(nullptr);
        return c;
    }

    // Must stay before settings_, whose initialiser asks it for a path.
    TempDir dir_;
    EngineSettings settings_{dir_.File("Engine.ini")};
    QtGraphicsSystem graphics_;
    QtPlatformWindow window_;
    std::unique_ptr<CRenderDevice> device_;
    fixtures::MoleculeMaker m_;
};

TEST_F(LayersGl, EachLayerPutsItsColourOnScreen) {
    const Counts all = Frame(true, true, true, true);
    EXPECT_GT(all.yellow, 20) << "bond line";
    EXPECT_GT(all.red, 50) << "sheet band";
    EXPECT_GT(all.blue, 50) << "helix band";
    EXPECT_GT(all.green, 50) << "tube";
    // The control frame: it shows that the background adds to no count and that nothing is left
    // over from the frame before.
    const Counts none = Frame(false, false, false, false);
    EXPECT_EQ(none.yellow + none.red + none.blue + none.green, 0);
    // One layer at a time: only its own colour.
    const Counts sheet = Frame(false, true, false, false);
    EXPECT_GT(sheet.red, 50);
    EXPECT_EQ(sheet.yellow + sheet.blue + sheet.green, 0);
    const Counts helix = Frame(false, false, true, false);
    EXPECT_GT(helix.blue, 50);
    EXPECT_EQ(helix.yellow + helix.red + helix.green, 0);
}

}  // namespace
