// Handing the GL context to another thread and back, as the loop thread will.
#include "platform/qt/GlContext.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QPointer>
#include <QThread>
#include <thread>

#include "GlTestRig.h"
#include "platform/qt/QtDirectDraw.h"

namespace {

TEST(GlContext, AnotherThreadDrawsAfterAttachAndHandsBack) {
    GlTestRig rig;
    ASSERT_TRUE(rig.ok) << rig.error;
    GlContext& context = dynamic_cast<QtDirectDraw*>(rig.directDraw)->Context();
    rig.ClearTo(0x0000FF);
    context.Detach();
    // Detached: this thread cannot draw until it takes the context back.
    EXPECT_EQ(rig.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF, 1.0f, 0), DDERR_GENERIC);

    bool attached = false;
    uint32_t seen = 0;
    std::thread loop([&] {
        attached = context.Attach();
        rig.device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
        rig.ClearTo(0x000000);
        rig.device->BeginScene();
        const auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFF00FF00);
        rig.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0);
        rig.device->EndScene();
        seen = rig.Pixel(5, 5);
        context.Detach();
    });
    loop.join();
    EXPECT_TRUE(attached);
    EXPECT_EQ(seen, 0x00FF00u);
    ASSERT_TRUE(context.Attach());
    EXPECT_EQ(rig.Pixel(5, 5), 0x00FF00u);
}

// A lost context is made again by whichever thread restores the surfaces: the loop thread.
// Its context group must come back with it, or destroying the context on the window thread
// leaves the group to the loop thread's event loop, which does not exist: it is never deleted.
TEST(GlContext, ContextMadeAgainOnTheLoopThreadIsDeletedWithItsGroup) {
    QPointer<QOpenGLContextGroup> group;
    {
        GlTestRig rig;
        ASSERT_TRUE(rig.ok) << rig.error;
        GlContext& context = dynamic_cast<QtDirectDraw*>(rig.directDraw)->Context();
        context.Detach();
        bool restored = false;
        std::thread loop([&] {
            context.Attach();
            context.SimulateLoss();
            restored = rig.backBuffer->Restore() == DD_OK;
            context.Detach();
        });
        loop.join();
        ASSERT_TRUE(restored);
        ASSERT_TRUE(context.Attach());
        group = context.Native()->shareGroup();
        ASSERT_FALSE(group.isNull());
        EXPECT_EQ(group->thread(), QThread::currentThread());
    }
    EXPECT_TRUE(group.isNull()) << "the context group outlived its context";
}

TEST(GlContext, AHeldContextCannotBeTakenByAnotherThread) {
    GlTestRig rig;
    ASSERT_TRUE(rig.ok);
    GlContext& context = dynamic_cast<QtDirectDraw*>(rig.directDraw)->Context();
    bool taken = true;
    std::thread other([&] { taken = context.Attach(); });
    other.join();
    EXPECT_FALSE(taken);
    EXPECT_TRUE(context.EnsureCurrent());
}

}  // namespace
