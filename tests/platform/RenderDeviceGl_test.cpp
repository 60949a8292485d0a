// The render device on the real OpenGL layer: set-up through the display table, projection of
// a point on the view axis, presentation.
#include <gtest/gtest.h>

#include "GlTestRig.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"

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

}  // namespace
