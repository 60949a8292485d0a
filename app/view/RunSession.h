// One run of the view, made the same way wherever it is started (the launcher's Start or a
// command-line run): the main frame's window in the chosen display mode, the main frame on the
// platform's services, its start-up, and at the end the close, after which whoever started the
// run is told. The run parameters (ScreenWidth, ScreenHeight, ScreenBitDepth, Windowed,
// PdbFileName) and the display table are set before a session is made.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "app/view/MainFrameWindow.h"
#include "platform/input/LiveInput.h"
#include "platform/sdl/SdlInputSystem.h"
#include "platform/sdl/SdlSoundSystem.h"

class CMainFrame;
class PictureKey;
class IGraphicsSystem;
class ITickClock;

// The platform services runs are built on: the display, the live keyboard and mouse with the
// SDL joystick, the sound output. They outlive every run made on them, so a program that runs
// the view again and again keeps one set.
struct RunPlatform {
    explicit RunPlatform(IGraphicsSystem& graphicsSystem) : graphics(graphicsSystem) {}
    RunPlatform(const RunPlatform&) = delete;
    RunPlatform& operator=(const RunPlatform&) = delete;

    IGraphicsSystem& graphics;
    LiveInput live;
    SdlInputSystem input{live};
    SdlSoundSystem sound;
};

struct RunOptions {
    // false: presents do not wait for the display's refresh (measuring).
    bool verticalSync = true;
    // false: no loop thread; the caller ticks the world on the window thread (scripted runs).
    bool loopThread = true;
    // false: messages go to standard error only (a run nobody sees).
    bool messageBoxes = true;
    // true: F12 writes the frame as shown into the pictures folder (runs a user watches).
    bool pictureKey = true;
    // The windowed menu's "&?" items; without them the menu has "&Options" alone.
    ViewMenuCommands menu;
    // A file dragged onto the view (the file system's bytes), once it has been read as a run
    // reads it: one that cannot be flown is said in a box and the run goes on, without a
    // call. Without this the view takes no drops.
    std::function<void(const std::string& file)> fileDropped;
};

class RunSession {
public:
    // Makes the window from the run parameters and the main frame on it. onClosed runs once,
    // after the close has released the run and hidden the window; the session may be deleted
    // from then on, but not from within onClosed itself (queue that).
    RunSession(RunPlatform& platform, ITickClock& clock, const RunOptions& options,
               std::function<void()> onClosed);
    // Releases whatever a close has not released yet, without telling anyone.
    ~RunSession();

    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // The main frame's start-up. When it fails, a close request is posted to the window, so
    // the run closes (and onClosed runs) once the event loop gets to it; a close asked for
    // during the start-up is carried out at its end.
    bool StartUp();
    // Windowed: centred and shown; full screen is already shown by the render device.
    void Show();
    // The close sequence now (a scripted run ending, for instance); a second close does nothing.
    void Close();
    bool IsClosed() const { return window_->IsClosed(); }

    MainFrameWindow& Window() { return *window_; }

private:
    // A dropped file: checked, then passed on or refused with its reason.
    void TakeDroppedFile(const std::string& file,
                         const std::function<void(const std::string&)>& dropped);

    // Declared in this order so the frame, which releases the run, goes before its window, and
    // the loop, which hands pictures over, has stopped before their keeper goes.
    std::unique_ptr<PictureKey> pictures_;
    std::unique_ptr<MainFrameWindow> window_;
    std::unique_ptr<CMainFrame> frame_;
    // What a drop's queued check is bound to: it is dropped if the session goes first.
    QObject dropContext_;
    bool checkingDrop_ = false;  // a dropped file's reason is being shown
};
