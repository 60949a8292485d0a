// The display layer with no display at all: Qt's offscreen platform and surfaceless EGL. The
// process forgets any display it was started with, so the test means the same under Xvfb.
#include "platform/qt/SurfacelessGl.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <cstdlib>
#include <memory>
#include <thread>

#include "GlTestRig.h"
#include "platform/qt/GlContext.h"
#include "platform/qt/GlRendererInfo.h"
#include "platform/qt/QtDirectDraw.h"

namespace {

GlContext& ContextOf(GlTestRig& rig) {
    return dynamic_cast<QtDirectDraw*>(rig.directDraw)->Context();
}

void DrawGreenQuad(GlTestRig& rig) {
    rig.device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    rig.ClearTo(0x000000);
    rig.device->BeginScene();
    const auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFF00FF00);
    rig.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0);
    rig.device->EndScene();
}

TEST(SurfacelessGl, TheRendererIsFoundWithoutADisplay) {
    ASSERT_TRUE(surfaceless::Active());
    const GlRendererInfo info = GlRendererInfo::Probe();
    EXPECT_TRUE(info.available);
    EXPECT_FALSE(info.renderer.empty());
    EXPECT_GT(info.maxTextureSize, 1);
}

// Fixed-function drawing needs the compatibility profile here as on X; the context reports the
// version Mesa gave, not only the one asked for.
TEST(SurfacelessGl, TheContextIsACompatibilityOne) {
    const std::unique_ptr<QOpenGLContext> context(GlContext::CreateNativeContext());
    ASSERT_TRUE(context);
    EXPECT_NE(context->format().profile(), QSurfaceFormat::CoreProfile);
    EXPECT_GE(context->format().majorVersion(), 3);
}

TEST(SurfacelessGl, BackBuffersOfBothDepthsAreDrawnAndRead) {
    for (int depth : {16, 32}) {
        SCOPED_TRACE(depth);
        RigOptions options;
        options.bitDepth = depth;
        GlTestRig rig(options);
        ASSERT_TRUE(rig.ok) << rig.error;
        DrawGreenQuad(rig);
        EXPECT_TRUE(Near(rig.Color(5, 5), Rgb{0, 255, 0}, 0));
        EXPECT_TRUE(Near(rig.Color(60, 60), Rgb{0, 255, 0}, 0));
    }
}

// The loop thread's hand-over, and a lost context made again there, as on X.
TEST(SurfacelessGl, TheContextMovesToAnotherThreadAndIsMadeAgainAfterALoss) {
    GlTestRig rig;
    ASSERT_TRUE(rig.ok) << rig.error;
    GlContext& context = ContextOf(rig);
    context.Detach();
    bool attached = false, restored = false;
    Rgb seen;
    std::thread loop([&] {
        attached = context.Attach();
        context.SimulateLoss();
        restored = rig.backBuffer->Restore() == DD_OK && rig.zBuffer->Restore() == DD_OK;
        DrawGreenQuad(rig);
        seen = rig.Color(5, 5);
        context.Detach();
    });
    loop.join();
    EXPECT_TRUE(attached);
    EXPECT_TRUE(restored);
    EXPECT_TRUE(Near(seen, Rgb{0, 255, 0}, 0));
    ASSERT_TRUE(context.Attach());
    EXPECT_TRUE(Near(rig.Color(5, 5), Rgb{0, 255, 0}, 0));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
    surfaceless::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
