// The real window the render device draws into: a QWindow with an OpenGL surface, usable on its
// own or embedded in a widget window (QWidget::createWindowContainer). Its size and position are
// kept in atomics because the loop thread asks for them while the GUI thread moves the window.
#pragma once

#include <QWindow>
#include <atomic>
#include <functional>

#include "platform/graphics/PlatformWindow.h"

class QtPlatformWindow : public QWindow, public IPlatformWindow {
public:
    explicit QtPlatformWindow(QScreen* screen = nullptr);
    explicit QtPlatformWindow(QWindow* parent);

    RECT GetClientRect() const override;
    POINT ClientToScreen(POINT client) const override;
    // A modal box with one OK button when a widget application runs, else a line on stderr.
    void ShowMessageBox(const char* text, const char* caption) override;
    // Queues a call of the close-request handler on the GUI thread; without a handler the
    // request is dropped. A request still queued when the window goes is dropped with it.
    void PostCloseRequest() override;
    // Set on the GUI thread by whoever owns the run (the main frame's window).
    void SetCloseRequestHandler(std::function<void()> handler);

    // Exposed windows can be presented to; swapping an unexposed one is undefined in Qt.
    bool IsExposedNow() const { return exposed_.load(); }
    // The window's framebuffer in device pixels.
    int FramebufferWidth() const { return framebufferWidth_.load(); }
    int FramebufferHeight() const { return framebufferHeight_.load(); }
    // Sizes the client area (top-level windows only; an embedded one follows its container).
    void SetClientSize(int width, int height);
    // Full screen on the window's screen, in the window manager's full-screen state where one
    // runs. Without a window manager showFullScreen alone keeps the old size, so the window is
    // given the screen's geometry before it is shown.
    void ShowFullScreenOnScreen(QScreen* screen);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void Setup();
    void UpdateGeometry();

    std::atomic<int> width_{0};
    std::atomic<int> height_{0};
    std::atomic<int> screenX_{0};
    std::atomic<int> screenY_{0};
    std::atomic<int> framebufferWidth_{0};
    std::atomic<int> framebufferHeight_{0};
    std::atomic<bool> exposed_{false};
    std::function<void()> closeRequestHandler_;  // used on the GUI thread only
};
