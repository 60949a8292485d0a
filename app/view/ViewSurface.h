// The OpenGL window of the view: the render device draws into it, and it turns the user's keys
// and mouse into the live input state the input devices read once a tick. Message boxes shown
// on it also go to standard error.
#pragma once

#include <QPointF>
#include <functional>

#include "platform/qt/QtPlatformWindow.h"

class LiveInput;

class ViewSurface : public QtPlatformWindow {
public:
    // live: fed from key and mouse events on the GUI thread. Without verticalSync a present
    // does not wait for the display's refresh (for measuring); it must be chosen before the
    // window exists.
    ViewSurface(LiveInput& live, QScreen* screen, bool verticalSync = true);

    // Off for a run nobody sees: messages then go to standard error only.
    void SetMessageBoxesShown(bool shown) { boxesShown_ = shown; }
    void ShowMessageBox(const char* text, const char* caption) override;

    // Called on the GUI thread.
    std::function<void()> onLeftButtonDown;
    std::function<void()> onCloseBox;  // the window's own close box (full screen: none)

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void MouseButton(QMouseEvent* event, bool down);

    LiveInput& live_;
    bool boxesShown_ = true;
    bool haveLastMouse_ = false;
    QPointF lastMouse_;
};

// Key and mouse events that reach the frame's widgets rather than the GL window (a click on
// the menu bar's empty part, focus on the container) go the same way.
void ForwardKeyEvent(LiveInput& live, QKeyEvent* event, bool down);
