/*
 * Mirrors the QWindow's geometry and exposure into atomics, so that other threads can read them
 * without calling Qt. UpdateGeometry is the one writer of the sizes and positions; construction,
 * the event handlers and the two sizing methods all end up there. Close requests go the other way,
 * from the calling thread through Qt's event queue to the handler.
 */
#include "platform/qt/QtPlatformWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <utility>

#include "platform/qt/GlContext.h"

QtPlatformWindow::QtPlatformWindow(QScreen* screen) : QWindow(screen) {
    Setup();
}

QtPlatformWindow::QtPlatformWindow(QWindow* parent) : QWindow(parent) {
    Setup();
}

// Shared by both constructors. The surface type and format must be set before the native window
// exists, since Qt applies them when it creates that window.
void QtPlatformWindow::Setup() {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(GlContext::SurfaceFormat());
    UpdateGeometry();
}

void QtPlatformWindow::UpdateGeometry() {
    width_ = width();
    height_ = height();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    screenX_ = origin.x();
    screenY_ = origin.y();
    // Adding 0.5 rounds to the nearest device pixel: a width of 801 at ratio 1.5 is 1201.5 and
    // becomes 1202.
    const qreal ratio = devicePixelRatio();
    framebufferWidth_ = static_cast<int>(width() * ratio + 0.5);
    framebufferHeight_ = static_cast<int>(height() * ratio + 0.5);
}

RECT QtPlatformWindow::GetClientRect() const {
    return RECT{0, 0, width_.load(), height_.load()};
}

POINT QtPlatformWindow::ClientToScreen(POINT client) const {
    return POINT{client.x + screenX_.load(), client.y + screenY_.load()};
}

void QtPlatformWindow::ShowMessageBox(const char* text, const char* caption) {
    // Message boxes need a QApplication, not merely a QGuiApplication, and may be opened only on
    // its thread; otherwise the text goes to stderr.
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    const bool guiThread = QCoreApplication::instance() &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    if (widgets && guiThread) {
        QMessageBox::critical(nullptr, QString::fromUtf8(caption ? caption : ""),
                              QString::fromUtf8(text ? text : ""), QMessageBox::Ok);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

void QtPlatformWindow::PostCloseRequest() {
    // The window is the context object: the queued call runs on its thread, and not at all once
    // the window is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Looked up when the queued call runs, so a handler set after the request was posted
            // still receives it.
            if (closeRequestHandler_)
                closeRequestHandler_();
        },
        Qt::QueuedConnection);
}

void QtPlatformWindow::SetCloseRequestHandler(std::function<void()> handler) {
    closeRequestHandler_ = std::move(handler);
}

void QtPlatformWindow::SetClientSize(int width, int height) {
    if (parent() == nullptr)
        resize(width, height);
    // Stores the size at once instead of waiting for the resize event, so a reader on another
    // thread does not see the old one until then.
    UpdateGeometry();
}

void QtPlatformWindow::ShowFullScreenOnScreen(QScreen* screen) {
    // With a null screen the window goes full screen where it already is.
    if (screen)
        setScreen(screen);
    // The geometry first: set after showFullScreen it would take the full-screen state away
    // again, and a window manager would frame the window like any other.
    setGeometry(this->screen()->geometry());
    showFullScreen();
    UpdateGeometry();
}

void QtPlatformWindow::exposeEvent(QExposeEvent* event) {
    // This event also arrives when the window becomes hidden, so the flag is read anew and can
    // return to false.
    exposed_ = isExposed();
    UpdateGeometry();
    QWindow::exposeEvent(event);
}

void QtPlatformWindow::resizeEvent(QResizeEvent* event) {
    UpdateGeometry();
    QWindow::resizeEvent(event);
}

void QtPlatformWindow::moveEvent(QMoveEvent* event) {
    UpdateGeometry();
    QWindow::moveEvent(event);
}
