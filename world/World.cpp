#include "world/World.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "config/EngineSettings.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformWindow.h"
#include "render/RenderDevice.h"
#include "world/BitmapFont.h"
#include "world/FramePictures.h"
#include "world/HudLayout.h"
#include "world/RunParameters.h"
#include "world/Scene.h"
#include "world/SceneState.h"

CWorld* theWorld = nullptr;
std::mutex WorldLock;

uint32_t LastTickTime = 0;
uint32_t FpsWindowStart = 0;
uint32_t FrameCounter = 0;
uint32_t FramesPerSecond = 0;
std::thread LoopThreadHandle;
IFramePictures* theFramePictures = nullptr;
bool PictureRequested = false;

CWorld::CWorld(IPlatformWindow* frameWindow) : CWorld(frameWindow, systemClock_) {}

CWorld::CWorld(IPlatformWindow* frameWindow, ITickClock& clock)
    : frameWindow_(frameWindow), clock_(clock) {
    // Every run starts from the file's current contents; a file that cannot be read leaves
    // the settings as they were.
    if (theSettings)
        theSettings->Load();
}

CWorld::~CWorld() {
    Stop();
}

bool CWorld::Start(bool startLoopThread) {
    if (theRenderDevice)
        charsetImage = theRenderDevice->LoadImageSurface(kCharsetImageName);
    scene = new CScene;
    scene->Build();
    // Cleared before the thread starts: once it runs, only the loop thread touches the flag.
    ShowFps = false;
    if (startLoopThread)
        StartLoop();
    return true;
}

void CWorld::Stop() {
    StopLoop();
    if (scene) {
        scene->Teardown();
        delete scene;
        scene = nullptr;
    }
}

IGraphicsContext* CWorld::DrawingContext() const {
    if (!theRenderDevice || !theRenderDevice->directDraw)
        return nullptr;
    void* context = nullptr;
    // A display layer without a context of its own answers E_NOINTERFACE: nothing to hand.
    if (Failed(theRenderDevice->directDraw->QueryInterface(IID_IGraphicsContext, &context)))
        return nullptr;
    return static_cast<IGraphicsContext*>(context);
}

bool CWorld::StartLoop() {
    // A loop already running keeps its thread: there is only one handle.
    if (LoopThreadHandle.joinable())
        return false;
    FramesPerSecond = 0;
    FpsWindowStart = 0;
    FrameCounter = 0;
    LastTickTime = 0;
    active = true;
    running = true;
    loopContext_ = DrawingContext();
    if (loopContext_)
        loopContext_->Detach();
    try {
        LoopThreadHandle = std::thread(&CWorld::LoopThread, this);
    } catch (const std::system_error&) {
        // No thread, no ticks and no frames: the window stays as it is until it is closed.
        running = false;
        active = false;
        if (loopContext_)
            loopContext_->Attach();
        loopContext_ = nullptr;
        return false;
    }
    return true;
}

bool CWorld::StopLoop() {
    active = false;
    running = false;
    if (!LoopThreadHandle.joinable())
        return false;
    // Never from the loop thread itself: it would wait for its own end.
    if (LoopThreadHandle.get_id() == std::this_thread::get_id())
        return false;
    LoopThreadHandle.join();
    if (loopContext_)
        loopContext_->Attach();
    loopContext_ = nullptr;
    return true;
}

void CWorld::LoopThread() {
    if (loopContext_)
        loopContext_->Attach();
    while (running) {
        if (!RunPass()) {
            // Suspended: look again shortly, without spending the processor on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(InactivePassSleepMs));
        }
    }
    // Released here so that the stopping thread can take the context back.
    if (loopContext_)
        loopContext_->Detach();
}

bool CWorld::RunPass() {
    if (!active) {
        // Time spent suspended produces no catch-up ticks.
        LastTickTime = 0;
        return false;
    }
    const uint32_t now = clock_.GetTickCount();
    if (LastTickTime == 0)
        LastTickTime = now;
    if (FpsWindowStart == 0)
        FpsWindowStart = now;
    const int32_t elapsed = static_cast<int32_t>(now - LastTickTime);
    if (elapsed >= static_cast<int32_t>(TickLength)) {
        // No upper bound: a loop held up for a second catches up all 50 ticks at once.
        const int32_t ticks = elapsed / static_cast<int32_t>(TickLength);
        for (int32_t i = 0; i < ticks; ++i) {
            Tick();
            LastTickTime += TickLength;
        }
    }
    RenderFrame();
    // A window lasts at least 1001 ms; the count of its frames is shown as it is.
    if (clock_.GetTickCount() - FpsWindowStart > 1000) {
        FramesPerSecond = FrameCounter;
        FrameCounter = 0;
        FpsWindowStart = clock_.GetTickCount();
    }
    return true;
}

void CWorld::Tick() {
    if (!scene)
        return;
    bool ok;
    {
        std::lock_guard<std::mutex> lock(WorldLock);
        ok = scene->Tick();
    }
    // The close happens on the window thread; ticks and frames go on until it stops the loop.
    if (!ok && frameWindow_)
        frameWindow_->PostCloseRequest();
}

void CWorld::RenderFrame() {
    std::lock_guard<std::mutex> lock(WorldLock);
    ++FrameCounter;
    const uint64_t frame = framesDrawn_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (scene)
        scene->Draw(charsetImage);
    if (!theRenderDevice)
        return;
    if (ShowFps) {
        char text[32];
        std::snprintf(text, sizeof text, "FPS: %u", FramesPerSecond);
        const POINT at = FpsTextPosition(ScreenHeight);
        DrawText(theRenderDevice->backBuffer, at.x, at.y, text);
    }
    TakeRequestedPicture();
    // Present failures are the device's business (it restores lost surfaces itself).
    theRenderDevice->Present();
    if (onFramePresented)
        onFramePresented(frame);
}

void CWorld::TakeRequestedPicture() {
    IDirectDrawSurface7* backBuffer = theRenderDevice->backBuffer;
    if (PictureRequested && theFramePictures) {
        SurfacePicture picture;
        // A back buffer that cannot be read (lost, say) gives no picture; the key may be
        // pressed again.
        if (ReadSurfacePicture(backBuffer, &picture))
            theFramePictures->Take(std::move(picture));
    }
    PictureRequested = false;
    // After the picture, so that the report is on the screen and not in the next picture.
    if (theFramePictures) {
        const std::string line = theFramePictures->HeadUpLine();
        if (!line.empty()) {
            const POINT at = PictureReportPosition(ScreenHeight);
            DrawText(backBuffer, at.x, at.y, FitReportLine(line, ScreenWidth).c_str());
        }
    }
}

void CWorld::DrawText(IDirectDrawSurface7* surface, int x, int y, const char* text) {
    DrawFontText(charsetImage, surface, x, y, text);
}
