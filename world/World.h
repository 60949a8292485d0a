// The run-time controller of one run of the 3D view: it owns the scene and the loop thread,
// which advances the simulation in fixed 20 ms ticks and draws one frame per pass, as fast as
// the display allows.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/system/MonotonicTickClock.h"

class CScene;
class IDirectDrawSurface7;
class IGraphicsContext;
class IPlatformWindow;
struct TextureEntry;

// Milliseconds of simulated time per tick: 50 ticks per second whatever the frame rate.
constexpr uint32_t TickLength = 20;
// How long the loop sleeps between passes while the view is suspended, and how often it looks
// again: short enough to resume at once, long enough to cost no processor time.
constexpr uint32_t InactivePassSleepMs = 2;

class CWorld {
public:
    // Reloads the engine settings file (theSettings), so each run starts from its current
    // contents. frameWindow receives the close request when a tick asks to end the run (null:
    // the request goes nowhere). The first form reads the system's monotonic clock.
    explicit CWorld(IPlatformWindow* frameWindow);
    CWorld(IPlatformWindow* frameWindow, ITickClock& clock);
    // Stops the run if it is still going: no thread outlives its world.
    virtual ~CWorld();

    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // Loads the font image, builds the scene and starts the loop thread. Always true. Without
    // the thread (startLoopThread false) the caller drives Tick, RenderFrame or RunPass on its
    // own thread, which keeps the drawing context: snapshots and tests step a run this way.
    bool Start(bool startLoopThread = true);
    // Ends the loop thread, then tears the scene down and deletes it. Harmless when Start was
    // never called or the run is already stopped.
    void Stop();
    // Resets the loop state and starts the loop thread; false when it could not be created.
    // The drawing context goes to the new thread.
    bool StartLoop();
    // Stops the loop thread and waits for its end; the drawing context comes back to the
    // calling thread. False when there was no thread to stop.
    bool StopLoop();

    // One simulation tick; on the loop thread.
    void Tick();
    // Draws and presents one frame; on the loop thread.
    void RenderFrame();
    // One pass of the loop: as many ticks as the clock demands, then one frame. False when
    // the world is inactive (suspended): nothing ran and the tick clock was restarted. The loop
    // thread repeats it while running; tests call it directly to step the loop by hand.
    bool RunPass();

    // Writes text into surface with the bitmap font, one 8 x 9 glyph every 8 pixels from the
    // top-left corner (x, y). Without a font image nothing is drawn.
    void DrawText(IDirectDrawSurface7* surface, int x, int y, const char* text);

    // Frames drawn since the world was made; readable from any thread (for frame-rate
    // measurements over longer spans than the one-second window).
    uint64_t FramesDrawn() const { return framesDrawn_.load(std::memory_order_relaxed); }
    // Called on the loop thread once a frame has been presented, with its number (the
    // FramesDrawn it brought about); set before the loop starts. For measurements that must
    // know exactly which frames a span of time holds.
    std::function<void(uint64_t frame)> onFramePresented;

    TextureEntry* charsetImage = nullptr;  // owned by the render device's image table
    // Set by the window thread without the lock, read by the loop thread every pass.
    std::atomic<bool> active{false};
    std::atomic<bool> running{false};
    CScene* scene = nullptr;  // owned; null before Start and after Stop

private:
    void LoopThread();
    // The picture key's part of a frame: the picture when one was asked for, then its report.
    void TakeRequestedPicture();
    IGraphicsContext* DrawingContext() const;

    IPlatformWindow* frameWindow_;
    MonotonicTickClock systemClock_;
    ITickClock& clock_;
    IGraphicsContext* loopContext_ = nullptr;  // handed to the loop thread while it runs
    std::atomic<uint64_t> framesDrawn_{0};
};

// The process-wide world of the running view; set and cleared by the main frame.
extern CWorld* theWorld;

// Taken by the loop thread around the scene part of every tick and around every whole frame.
extern std::mutex WorldLock;

// The loop state. StartLoop sets it before the thread starts; after that only the loop thread
// writes it.
extern uint32_t LastTickTime;     // ms up to which ticks have run; 0: not started
extern uint32_t FpsWindowStart;   // ms at which the frame-rate window began; 0: not started
extern uint32_t FrameCounter;     // frames drawn in the current window
extern uint32_t FramesPerSecond;  // frames of the last completed window: the number shown
extern std::thread LoopThreadHandle;
