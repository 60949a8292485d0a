#include "app/view/ViewSurface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QThread>
#include <QWheelEvent>

#include "app/view/MessageBox.h"
#include "app/view/MessageEcho.h"
#include "platform/input/LiveInput.h"
#include "platform/input/ScanCodes.h"

namespace {

// X11 key codes are the Linux evdev codes plus 8.
constexpr quint32 kXKeycodeOffset = 8;

// DirectInput's mouse buttons: 0 left, 1 right, 2 middle, 3 the first extra one.
int ButtonIndex(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 0;
        case Qt::RightButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        case Qt::BackButton:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

void ForwardKeyEvent(LiveInput& live, QKeyEvent* event, bool down) {
    // A held key repeats as release and press pairs; the live state keeps it simply down.
    if (event->isAutoRepeat())
        return;
    const quint32 native = event->nativeScanCode();
    if (native < kXKeycodeOffset)
        return;
    const uint8_t dik = DikFromEvdev(native - kXKeycodeOffset);
    if (dik != 0)
        live.SetKey(dik, down);
}

ViewSurface::ViewSurface(LiveInput& live, QScreen* screen, bool verticalSync)
    : QtPlatformWindow(screen), live_(live) {
    if (!verticalSync) {
        // The context takes its swap interval from the surface it is made current on.
        QSurfaceFormat f = format();
        f.setSwapInterval(0);
        setFormat(f);
    }
}

void ViewSurface::ShowMessageBox(const char* text, const char* caption) {
    EchoMessage(caption ? caption : "", text ? text : "");
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    const bool guiThread =
        widgets && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (boxesShown_ && guiThread) {
        ShowBoxOnly(nullptr, QMessageBox::Critical, QString::fromUtf8(caption ? caption : ""),
                    QString::fromUtf8(text ? text : ""));
    }
}

bool ViewSurface::event(QEvent* event) {
    if (event->type() == QEvent::Close && parent() == nullptr && onCloseBox) {
        // The frame decides; it closes this window itself when the run has been released.
        event->ignore();
        onCloseBox();
        return true;
    }
    return QtPlatformWindow::event(event);
}

void ViewSurface::keyPressEvent(QKeyEvent* event) {
    ForwardKeyEvent(live_, event, true);
}

void ViewSurface::keyReleaseEvent(QKeyEvent* event) {
    ForwardKeyEvent(live_, event, false);
}

void ViewSurface::MouseButton(QMouseEvent* event, bool down) {
    const int index = ButtonIndex(event->button());
    if (index >= 0)
        live_.SetMouseButton(index, down);
}

void ViewSurface::mousePressEvent(QMouseEvent* event) {
    MouseButton(event, true);
    if (event->button() == Qt::LeftButton && onLeftButtonDown)
        onLeftButtonDown();
}

void ViewSurface::mouseReleaseEvent(QMouseEvent* event) {
    MouseButton(event, false);
}

void ViewSurface::mouseMoveEvent(QMouseEvent* event) {
    // The mouse device reports movement, not places: the step since the last event.
    const QPointF here = event->position();
    if (haveLastMouse_) {
        const QPointF step = here - lastMouse_;
        live_.AddMouseMotion(static_cast<int>(step.x()), static_cast<int>(step.y()), 0);
    }
    lastMouse_ = here;
    haveLastMouse_ = true;
}

void ViewSurface::wheelEvent(QWheelEvent* event) {
    // One notch is 120 in both Qt's and the mouse device's units.
    live_.AddMouseMotion(0, 0, event->angleDelta().y());
}
