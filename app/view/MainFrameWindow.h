// The Qt side of the main frame: in a window, a fixed-size frame with the menu "&Options" >
// "&Quit" (and "&?" > "&Help", "&About" when the program offers them) whose client area is the GL
// window at exactly the chosen size; in full screen, the GL window alone, which the render device
// spreads over the screen. It forwards activation, focus, menus, clicks and close requests to
// CMainFrame and clears the live input whenever the window loses the user, so no key stays down
// while the releases go elsewhere.
#pragma once

#include <QMetaObject>
#include <functional>
#include <memory>
#include <string>

class CMainFrame;
class FrameWidget;
class LiveInput;
class QString;
class QWindow;
class ViewSurface;

// What the windowed menu's "&?" items do, on the GUI thread; a menu without either has no
// "&?" at all.
struct ViewMenuCommands {
    std::function<void()> help;
    std::function<void()> about;
};

class MainFrameWindow {
public:
    // windowed: with the frame and its menu; otherwise the bare surface, full screen.
    // verticalSync false: presents do not wait for the display (the benchmark).
    MainFrameWindow(LiveInput& live, bool windowed, int width, int height, bool verticalSync = true,
                    const ViewMenuCommands& menu = {});
    ~MainFrameWindow();

    MainFrameWindow(const MainFrameWindow&) = delete;
    MainFrameWindow& operator=(const MainFrameWindow&) = delete;

    // The window's title names the molecule file as "NAME - Tessaline" (its name without the
    // folders); without a file it is "Tessaline".
    void SetDocumentTitle(const std::string& file);

    // The window the render device draws into and the devices own their messages by.
    ViewSurface& Surface() { return *surface_; }

    // From now on the window's events go to frame. onClosed runs once, after the frame has
    // released the run (the program ends there until a launcher takes over).
    void Attach(CMainFrame& frame, std::function<void()> onClosed);
    // Files dragged onto the window are taken, and onDrop is told the first of them.
    void AcceptFileDrops(std::function<void(const QString& file)> onDrop);
    // StartUp is running: a close arriving meanwhile waits for its end.
    void SetStartingUp(bool startingUp);
    // Windowed: centred on the screen and shown. Full screen is shown by the render device.
    void Show();
    // What every close request comes to: the frame's close, then the windows go.
    void Close();
    bool IsClosed() const { return closed_; }

private:
    void AddMenus(const ViewMenuCommands& commands);
    void FocusWindowChanged(QWindow* focus);
    bool IsOurs(QWindow* window) const;
    // Keys held down when the view first gets the keyboard were pressed in another window
    // (the launcher's, a terminal's); they read down from the first read on, as a keyboard
    // held before a program starts does. Only the first time: a key held when the keyboard
    // comes back from the view's own menu (the Escape that closed it) was the menu's.
    void TakeKeysAlreadyHeld();

    LiveInput& live_;
    bool windowed_;
    int width_;
    int height_;
    std::unique_ptr<FrameWidget> frame_;  // windowed only
    ViewSurface* surface_ = nullptr;      // owned by frame_'s container, or by this when alone
    std::unique_ptr<ViewSurface> ownSurface_;
    CMainFrame* mainFrame_ = nullptr;
    std::function<void()> onClosed_;
    bool startingUp_ = false;
    bool closePending_ = false;
    bool closed_ = false;
    bool hasUser_ = false;
    bool hadUser_ = false;
    QMetaObject::Connection focusConnection_;
};
