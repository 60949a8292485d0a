// The window of the 3D view and the owner of one run: its start-up creates the archive, the
// render device, the input devices, the sound device and the world in this order; its close
// releases them again, the world first. In between it suspends the world whenever the window
// loses the user and resumes it, input re-acquired, when the user comes back.
//
// The window itself (a Qt window in the program, a fake in tests) calls the handlers below on
// its own thread; the frame reaches the window only through IPlatformWindow.
#pragma once

class IGraphicsSystem;
class IInputSystem;
class IPlatformWindow;
class ISoundSystem;
class ITickClock;

// The platform services a run is built on. They outlive the frame.
struct RunServices {
    IGraphicsSystem& graphics;
    IInputSystem& input;
    ISoundSystem& sound;
    ITickClock& clock;  // the world's tick clock
};

class CMainFrame {
public:
    static constexpr const char* kArchiveName = "Resources.dat";
    static constexpr const char* kTextureDirectory = "Data/Textures/";

    // The run's objects are all null until StartUp creates them.
    CMainFrame(IPlatformWindow& window, const RunServices& services);
    // Releases whatever a close has not released yet.
    virtual ~CMainFrame();

    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The start-up sequence, once, right after the window exists; ScreenWidth, ScreenHeight,
    // ScreenBitDepth and Windowed say what to set up. False when the run cannot start; a close
    // request then ends it (the archive's failure posts one itself, the others leave it to the
    // caller). What was created stays until the close releases it.
    bool StartUp();
    // The close sequence: stops and deletes the world, then releases the render device, the
    // input devices, the sound device and the archive. A second close finds nothing to do.
    void OnClose();
    bool IsClosed() const { return closed_; }

    // false: StartUp builds the run without the loop thread, and the caller steps the world
    // itself on the window thread, which keeps the drawing context (scripted runs).
    bool loopThread = true;

    // true: the world stops ticking; false: input re-acquired, then the world runs again.
    void SetSuspended(bool suspended);
    void ReacquireInput();

    // Window events.
    void OnActivate(bool activated);  // activated: active or click-active; else inactive
    void OnEnterMenuLoop();
    void OnExitMenuLoop();
    void OnLButtonDown();
    void OnSetFocus();
    void OnAppExit();  // the Quit menu item: a close request to the frame

private:
    IPlatformWindow& window_;
    RunServices services_;
    bool closed_ = false;
};

// The main frame of the running view.
extern CMainFrame* theMainFrame;
