// Driving the launcher as a user does: the real program on the X server, xdotool at the
// controls' places (worked out from the same dialog units and font as the program's), a profile
// of its own, and the waits for its windows. Shared by the launcher's end-to-end tests.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <cstring>

#include "app/launcher/DialogUnits.h"

namespace launcher_e2e {

inline constexpr int kWaitMs = 20000;
// How long a key is held: the view reads the keyboard once a tick, and on a loaded machine a
// tick can come later than a quick tap lasts.
inline constexpr int kHoldMs = 300;

// xdotool with a time limit; its standard output, trimmed.
inline QString Xdotool(const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start("timeout", QStringList{"15", "xdotool"} + args);
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

inline QStringList VisibleWindows(const QString& title) {
    return Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"})
        .split('\n', Qt::SkipEmptyParts);
}

// The first visible window of that title, waiting for it to show. Asked again and again rather
// than with xdotool's own --sync: a search gives up at once when a window it is looking at goes
// away meanwhile (a dialog that has just been closed), which made the wait end empty-handed.
inline QString VisibleWindow(const QString& title) {
    QElapsedTimer wait;
    wait.start();
    do {
        const QStringList windows = VisibleWindows(title);
        if (!windows.isEmpty())
            return windows.first();
        QThread::msleep(100);
    } while (wait.elapsed() < kWaitMs);
    return QString();
}

inline bool IsVisible(const QString& title) {
    return !VisibleWindows(title).isEmpty();
}

// A window's width as the X server has it.
inline int WindowWidth(const QString& window) {
    const QString geometry = Xdotool({"getwindowgeometry", window});
    const int at = geometry.indexOf("Geometry: ");
    return at < 0 ? -1 : geometry.mid(at + 10).section('x', 0, 0).toInt();
}

inline xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_NONE};
    std::free(reply);
    return atom;
}

// What a window manager sends when the user clicks a window's close box. The test machine has
// no window manager, so the test sends it itself.
inline void ClickCloseBox(const QString& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window.toUInt();
    event.type = Atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

class LauncherEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config_.path());
        // Pictures and recorded flights go below the home folder: one of the test's own.
        env.insert("HOME", config_.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        program_.setProcessEnvironment(env);
        // Into a file, so it can be read while the program runs (QProcess reads its pipes only
        // when waited on).
        program_.setStandardErrorFile(config_.filePath("stderr.txt"));
    }
    void TearDown() override {
        Xdotool({"keyup", "Escape"});
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }

    void Start(const QStringList& args, const QString& program = TESSALINE_EXE) {
        program_.start(program, args);
        ASSERT_TRUE(program_.waitForStarted(10000));
        launcher_ = VisibleWindow("Tessaline");
        ASSERT_FALSE(launcher_.isEmpty()) << "no launcher window";
    }

    // A click in the middle of a control given by its template position. The move is not
    // waited for (the X server handles the click after it anyway): xdotool's wait never ends
    // when the pointer is already there, as it is when Start is pressed again.
    void Click(int x, int y, int width, int height) {
        const QRect r = units_.Rect(x, y, width, height);
        Xdotool({"mousemove", "--window", launcher_, QString::number(r.center().x()),
                 QString::number(r.center().y()), "click", "1"});
        QThread::msleep(150);
    }
    void ClickStart() { Click(7, 213, 50, 14); }
    void Keys(const QString& window, const QStringList& keys) {
        Xdotool({"windowfocus", "--sync", window});
        Xdotool(QStringList{"key", "--delay", "30"} + keys);
        QThread::msleep(150);
    }
    // Each key held down for a while, then let go, as a finger would.
    void HoldKeys(const QString& window, const QStringList& keys) {
        Xdotool({"windowfocus", "--sync", window});
        for (const QString& key : keys) {
            Xdotool({"keydown", key});
            QThread::msleep(kHoldMs);
            Xdotool({"keyup", key});
            QThread::msleep(100);
        }
    }

    bool LauncherVisible() { return VisibleWindows("Tessaline").contains(launcher_); }

    // The runs' windows: their titles name the molecule file ("1tii.pdb - Tessaline").
    static QStringList ViewWindows() { return VisibleWindows(".+ - Tessaline"); }
    // The run's window, once it shows; the launcher is hidden meanwhile.
    QString ViewWindow() {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < kWaitMs) {
            const QStringList views = ViewWindows();
            if (!views.isEmpty())
                return views.first();
            QThread::msleep(100);
        }
        return "";
    }
    // Waits for the launcher to show again, with the same window as before.
    bool LauncherComesBack() {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < kWaitMs) {
            if (LauncherVisible())
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    // Escape is held in the view until the launcher is back (a tap could fall between ticks).
    bool EscapeBackToTheLauncher(const QString& view) {
        Xdotool({"windowfocus", "--sync", view});
        Xdotool({"keydown", "Escape"});
        const bool back = LauncherComesBack();
        Xdotool({"keyup", "Escape"});
        return back;
    }

    QString Profile(const QString& key) {
        QSettings profile(config_.filePath("Tessaline/Tessaline.ini"), QSettings::IniFormat);
        return profile.value(key, "<absent>").toString();
    }

    int Quit() {
        Click(198, 213, 50, 14);
        EXPECT_TRUE(program_.waitForFinished(10000)) << "Quit did not end the program";
        return program_.exitCode();
    }
    QString Err() {
        QFile file(config_.filePath("stderr.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : "";
    }

    QTemporaryDir config_;
    QProcess program_;
    QString launcher_;
    const DialogUnits units_{QApplication::font()};
};

}  // namespace launcher_e2e
