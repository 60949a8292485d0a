// The world on the real OpenGL layer: the loop thread draws the scene with the built archive's
// font and cube, and the drawing context comes back to the window thread when the loop ends,
// so the back buffer can be read and the device shut down here.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <mutex>
#include <thread>

#include "config/EngineSettings.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/QtPlatformWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "tests/render/ResourceFixtures.h"
#include "world/HudText.h"
#include "world/RunParameters.h"
#include "world/Scene.h"
#include "world/SceneObject.h"
#include "world/SceneState.h"
#include "world/World.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Puts one head-up text up in every frame, as the scene objects do, and counts the frames.
class TextWriter : public CSceneObject {
public:
    bool Draw() override {
        AddHudText("TESSALINE", 8, 8);
        ++frames;
        return true;
    }
    int frames = 0;
};

// How many pixels of the back buffer's rectangle differ from colour (0x00RRGGBB, 32 bits).
int PixelsOtherThan(IDirectDrawSurface7* surface, RECT area, uint32_t colour) {
    DDSURFACEDESC2 desc;
    if (Failed(surface->Lock(nullptr, &desc, DDLOCK_WAIT)))
        return -1;
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        for (int x = area.left; x < area.right; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, 4);
            if ((pixel & 0xFFFFFFu) != colour)
                ++count;
        }
    }
    surface->Unlock(nullptr);
    return count;
}

TEST(WorldGl, TheLoopThreadDrawsAndHandsTheContextBack) {
    CResourceArchive archive;
    ASSERT_TRUE(archive.Open(TESSALINE_RESOURCES)) << archive.error;
    theArchive = &archive;
    TempDir dir;
    EngineSettings settings((dir.Path() / "Engine.ini").string());
    theSettings = &settings;

    QtGraphicsSystem graphics;
    CDisplayEnumerator enumerator(graphics);
    ASSERT_TRUE(enumerator.Enumerate());
    QtPlatformWindow window;
    window.SetClientSize(kWidth, kHeight);
    window.show();
    CRenderDevice device(graphics);
    ASSERT_TRUE(device.Init(&window, kWidth, kHeight, 32, true));
    device.textureDirectory = "Data/Textures/";
    theRenderDevice = &device;
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    ScreenBitDepth = 32;
    Windowed = true;

    {
        CWorld world(&window);
        theWorld = &world;
        ASSERT_TRUE(world.Start());
        ASSERT_NE(world.charsetImage, nullptr);
        auto* writer = new TextWriter;
        {
            std::lock_guard<std::mutex> lock(WorldLock);
            AddSceneObject(writer);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int frames = 0;
        while (frames < 5 && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::lock_guard<std::mutex> lock(WorldLock);
            frames = writer->frames;
        }
        EXPECT_GE(frames, 5);
        world.Stop();
        theWorld = nullptr;
    }

    // The context is back here: the last frame can be read.
    const uint32_t background = settings.BACK_COLOR;
    EXPECT_GT(PixelsOtherThan(device.backBuffer, RECT{8, 8, 8 + 9 * 8, 17}, background), 20);
    EXPECT_GT(PixelsOtherThan(device.backBuffer, RECT{kWidth / 2, kHeight / 2, kWidth, kHeight},
                              background),
              20)
        << "the indicator cube";
    // Below the vessel's five information lines and left of the vessel in the middle, nothing.
    EXPECT_EQ(
        PixelsOtherThan(device.backBuffer, RECT{0, 80, kWidth / 2 - 30, kHeight / 2}, background),
        0);
    device.Shutdown();
    theRenderDevice = nullptr;
    theSettings = nullptr;
    theArchive = nullptr;
}

}  // namespace
