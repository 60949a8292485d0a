// Leaving out the chunks that cannot show must not change the picture. The fixture scene has
// clusters of bonds, crosses, backbone, helix and sheet bands and water in view, beside the view,
// behind the eye, past the fog's end, and one cluster reaching into view from outside; it is drawn
// on the real OpenGL device with the culling on and off.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/EngineSettings.h"
#include "layers/MoleculeLayers.h"
#include "platform/qt/GlDevice.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/QtPlatformWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "tests/layers/LayerFixtures.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr uint32_t kFog = 0x000030;  // the shipped fog and background colour

class LayerCullingGl : public ::testing::Test {
protected:
    void SetUp() override {
        CDisplayEnumerator enumerator(graphics_);
        enumerator.Enumerate();
        ASSERT_GT(DisplayDriverCount, 0);
        device_ = std::make_unique<CRenderDevice>(graphics_);
        ASSERT_TRUE(device_->Init(&window_, kWidth, kHeight, 32, true));
        ASSERT_TRUE(settings_.RENDER_FOG);
        ASSERT_EQ(settings_.FOG_COLOR, kFog);
        device_->ApplyRenderSettings(settings_);  // fog from 200 to 600
        IDirect3DDevice7* d = device_->device;
        const Mat4 projection = Mat4Perspective(1.0f, 2000.0f, 0.75f, 0.75f);
        const Mat4 view = Mat4LookAt(Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}, 0.0f);
        d->SetTransform(D3DTRANSFORMSTATE_PROJECTION,
                        reinterpret_cast<const D3DMATRIX*>(&projection));
        d->SetTransform(D3DTRANSFORMSTATE_VIEW, reinterpret_cast<const D3DMATRIX*>(&view));
        device_->SetDirectionalLight(0, ColorValue{1, 1, 1, 1}, ColorValue{1, 1, 1, 1},
                                     ColorValue{0, 0, 0, 0}, Vec3{0, 0, 1});
        Build();
    }
    void TearDown() override {
        if (device_)
            device_->Shutdown();
    }

    // Each cluster fills chunks of its own: more atoms than a chunk takes, in slot order.
    void Cluster(Vec3 at, uint32_t color) {
        const auto firstCAlpha = static_cast<int32_t>(m_.molecule.cAlphas.size());
        for (int k = 0; k < 48; ++k) {
            const Vec3 a{at.x + static_cast<float>(k % 8) * 2.0f, at.y + static_cast<float>(k / 8),
                         at.z};
            m_.Atom(next_, a, color);
            m_.Atom(next_ + 1, Vec3{a.x + 1.2f, a.y + 0.4f, a.z + 0.5f}, color);
            m_.Bond(next_, next_ + 1);
            m_.Atom(next_ + 2, Vec3{a.x + 0.5f, a.y - 0.5f, a.z}, color, -1);  // a cross
            // Zigzag across each row, so that the bands along the rows have an area.
            const float zig = k % 2 == 0 ? 0.9f : -0.9f;
            m_.CAlpha(next_ + 3, residue_++, Vec3{a.x, a.y + 0.5f + zig, a.z + 1.0f}, color);
            m_.Water(next_ + 4, Vec3{a.x + 1.0f, a.y + 0.7f, a.z - 1.0f});
            next_ += 5;
        }
        residue_ += 5;  // the next cluster's backbone is a chain of its own
        m_.Helix(firstCAlpha, firstCAlpha + 7);  // along the first row
        m_.Sheet(firstCAlpha + 8, firstCAlpha + 15);
    }

    void Build() {
        Cluster({-12, -3, 60}, 0x00FFFF00);  // in view
        Cluster({-300, 0, 60}, 0x00FF0000);  // far to the left
        Cluster({0, 0, -80}, 0x0000FF00);    // behind the eye
        Cluster({-8, 0, 900}, 0x00FFFFFF);   // past the fog's end, inside the far plane
        Cluster({-40, 10, 80}, 0x0000FFFF);  // from outside the left edge into view
        Cluster({-6, -4, 400}, 0x00FF00FF);  // in the fog, not past its end
    }

    struct Frame {
        std::vector<uint32_t> pixels;
        uint64_t vertices = 0;  // what the device handed to GL
    };

    Frame Draw(bool culling) {
        IDirect3DDevice7* d = device_->device;
        auto* gl = dynamic_cast<GlDevice*>(d);
        const uint64_t before = gl ? gl->GlVertices() : 0;
        EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFog, 1.0f, 0), D3D_OK);
        EXPECT_EQ(d->BeginScene(), D3D_OK);
        CMoleculeLayers layers(m_.molecule, *device_);
        CullingChoice choice;
        choice.enabled = culling;
        choice.backgroundKnown = true;
        choice.background = kFog;
        layers.SetCulling(choice);
        const Mat4 world = Mat4Identity();
        d->SetTransform(D3DTRANSFORMSTATE_WORLD, reinterpret_cast<const D3DMATRIX*>(&world));
        layers.DrawBonds();
        layers.DrawBackbone();
        const CameraView camera{Vec3{0, 0, 0}, Vec3{0, 0, 1}, Mat4Identity()};
        layers.DrawHelices(world, camera, settings_);
        layers.DrawSheets(world, camera, settings_);
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        layers.DrawWater(world, Quat{1, 0, 0, 0}, camera);
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        EXPECT_EQ(d->EndScene(), D3D_OK);
        Frame frame;
        frame.vertices = gl ? gl->GlVertices() - before : 0;
        DDSURFACEDESC2 desc;
        if (Failed(device_->backBuffer->Lock(nullptr, &desc, 0))) {
            ADD_FAILURE() << "cannot read the back buffer";
            return frame;
        }
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch;
            for (int x = 0; x < kWidth; ++x) {
                uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                frame.pixels.push_back(p & 0x00FFFFFFu);
            }
        }
        device_->backBuffer->Unlock(nullptr);
        return frame;
    }

    TempDir dir_;
    EngineSettings settings_{dir_.File("Engine.ini")};
    QtGraphicsSystem graphics_;
    QtPlatformWindow window_;
    std::unique_ptr<CRenderDevice> device_;
    fixtures::MoleculeMaker m_;
    int32_t next_ = 1;
    int32_t residue_ = 1;
};

TEST_F(LayerCullingGl, LeavingOutWhatCannotShowKeepsThePicture) {
    const Frame all = Draw(false);
    const Frame culled = Draw(true);
    ASSERT_EQ(all.pixels.size(), culled.pixels.size());
    int differing = 0, shown = 0;
    for (size_t i = 0; i < all.pixels.size(); ++i) {
        differing += all.pixels[i] != culled.pixels[i];
        shown += all.pixels[i] != kFog;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(shown, 500);  // the clusters in view are on screen
    ASSERT_GT(all.vertices, 0u);
    // The bonds, crosses, backbone and bands of three clusters are left out (but for chunks shared
    // with their neighbours); water squares outside the view angle were never drawn.
    EXPECT_LT(culled.vertices, all.vertices * 3 / 4);
}

}  // namespace
