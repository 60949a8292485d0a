// The launcher as a user meets it: the real program on the X server, driven with xdotool at the
// controls' places (worked out from the same dialog units and font as the program's), with a
// profile of its own. Runs are started from it one after another and closed every way a user
// can close them; each time the launcher comes back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/DialogUnits.h"
#include "tests/app/LocalHttpServer.h"

namespace {

constexpr int kWaitMs = 20000;
// How long a key is held: the view reads the keyboard once a tick, and on a loaded machine a
// tick can come later than a quick tap lasts.
constexpr int kHoldMs = 300;

// xdotool with a time limit; its standard output, trimmed.
QString Xdotool(const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start("timeout", QStringList{"15", "xdotool"} + args);
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QStringList VisibleWindows(const QString& title) {
    return Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"})
        .split('\n', Qt::SkipEmptyParts);
}

// The first visible window of that title, waiting for it to show. Asked again and again rather
// than with xdotool's own --sync: a search gives up at once when a window it is looking at goes
// away meanwhile (a dialog that has just been closed), which made the wait end empty-handed.
QString VisibleWindow(const QString& title) {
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

bool IsVisible(const QString& title) {
    return !VisibleWindows(title).isEmpty();
}

// A window's width as the X server has it.
int WindowWidth(const QString& window) {
    const QString geometry = Xdotool({"getwindowgeometry", window});
    const int at = geometry.indexOf("Geometry: ");
    return at < 0 ? -1 : geometry.mid(at + 10).section('x', 0, 0).toInt();
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_NONE};
    std::free(reply);
    return atom;
}

// What a window manager sends when the user clicks a window's close box. The test machine has
// no window manager, so the test sends it itself.
void ClickCloseBox(const QString& window) {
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

// Drags file from a small window of the test's own onto the screen point to, the way a file
// manager does it: a real drag and drop over the X server, the pointer moved by xdotool while
// Qt's drag runs here. True when the target took the file.
bool DragFileTo(const QString& file, const QPoint& to) {
    QWidget source;
    source.setWindowTitle("drag source");
    source.setGeometry(0, 0, 80, 80);
    source.show();
    QElapsedTimer wait;
    wait.start();
    while (!source.windowHandle()->isExposed() && wait.elapsed() < kWaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QPoint from = source.mapToGlobal(source.rect().center());
    Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    Xdotool({"mousedown", "1"});
    QApplication::processEvents();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    QDrag drag(&source);
    drag.setMimeData(data);
    // The pointer travels to the target in steps and lets go there, while exec runs the drag.
    std::thread hand([from, to] {
        auto run = [](const std::string& args) {
            std::system(("timeout 10 xdotool " + args + " >/dev/null 2>&1").c_str());
        };
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = from + (to - from) * step / 10;
            run("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        run("mouseup 1");
    });
    const Qt::DropAction action = drag.exec(Qt::CopyAction);
    hand.join();
    return action == Qt::CopyAction;
}

// The middle of a window of the screen.
QPoint WindowCentre(const QString& window) {
    const QString geometry = Xdotool({"getwindowgeometry", window});
    const QRegularExpressionMatch at =
        QRegularExpression("Position: (\\d+),(\\d+).*Geometry: (\\d+)x(\\d+)",
                           QRegularExpression::DotMatchesEverythingOption)
            .match(geometry);
    if (!at.hasMatch())
        return QPoint(-1, -1);
    return QPoint(at.captured(1).toInt() + at.captured(3).toInt() / 2,
                  at.captured(2).toInt() + at.captured(4).toInt() / 2);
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

TEST_F(LauncherEndToEnd, RecordFlightWritesTheRunsKeysBesideThePictures) {
    Start({QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb")});
    Click(103, 170, 70, 10);  // Record flight
    Click(156, 156, 42, 10);  // Window
    ClickStart();
    const QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view window: " << Err().toStdString();
    HoldKeys(view, {"Shift_L"});
    ASSERT_TRUE(EscapeBackToTheLauncher(view)) << Err().toStdString();
    const QDir folder(config_.filePath("Pictures/Tessaline"));
    const QStringList flights = folder.entryList({"1tii-*.flight"}, QDir::Files);
    ASSERT_EQ(flights.size(), 1) << Err().toStdString();
    QFile flight(folder.filePath(flights[0]));
    ASSERT_TRUE(flight.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(flight.readAll());
    EXPECT_TRUE(text.startsWith("# Tessaline flight of \"1tii.pdb\", window "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("LSHIFT")) << text.toStdString();
    EXPECT_TRUE(text.trimmed().endsWith("ESCAPE")) << text.toStdString();
    EXPECT_EQ(Profile("Options/RecordFlight"), "YES");
    EXPECT_EQ(Quit(), 0);
}

TEST_F(LauncherEndToEnd, PickASampleAWindowAndAResolutionRunAgainAndAgainAndQuit) {
    const QString sample = QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb");
    Start({});
    Click(164, 188, 36, 14);  // Load
    const QString dialog = VisibleWindow("Open");
    ASSERT_FALSE(dialog.isEmpty()) << "no file dialog";
    Xdotool({"windowfocus", "--sync", dialog});
    Xdotool({"type", "--delay", "5", sample});
    Keys(dialog, {"Return"});
    ASSERT_FALSE(IsVisible("Open"));

    // Info shows the file's rows, Config the settings files; Help opens nothing here (no
    // desktop handler on the test machine) and the launcher carries on.
    Click(204, 188, 36, 14);
    const QString info = VisibleWindow("PDB File Info");
    ASSERT_FALSE(info.isEmpty()) << "no info dialog";
    Keys(info, {"Return"});
    EXPECT_FALSE(IsVisible("PDB File Info"));
    Click(133, 213, 50, 14);
    const QString config = VisibleWindow("Config");
    ASSERT_FALSE(config.isEmpty()) << "no config dialog";
    Keys(config, {"Return"});
    EXPECT_FALSE(IsVisible("Config"));
    Click(70, 213, 50, 14);

    Click(156, 156, 42, 10);   // Window
    Click(103, 132, 100, 12);  // the resolution field, then the fourth entry: 800 x 600 x 32
    Keys(launcher_, {"Down", "Down", "Down"});
    ClickStart();
    QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view window: " << Err().toStdString();
    EXPECT_FALSE(LauncherVisible()) << "the launcher stays up during the run";
    EXPECT_EQ(WindowWidth(view), 800);
    EXPECT_EQ(Profile("Files/Load"), sample);
    EXPECT_EQ(Profile("Options/ScreenFormat"), "WINDOWED");
    EXPECT_EQ(Profile("Options/ScreenResolution"), "3");
    EXPECT_EQ(Profile("Options/Display Driver"), "0");
    EXPECT_EQ(Profile("Options/Display Device"), "0");
    // The frame rate, pause on and off, the information off and on, a turn.
    HoldKeys(view, {"f", "p", "p", "i", "i", "Left"});
    ASSERT_EQ(program_.state(), QProcess::Running) << Err().toStdString();
    EXPECT_FALSE(LauncherVisible());
    ASSERT_TRUE(EscapeBackToTheLauncher(view)) << "Escape did not bring the launcher back";
    EXPECT_TRUE(ViewWindows().isEmpty()) << "the view stays up";

    // Start works again with the same choices; Options > Quit ends this run.
    ClickStart();
    view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no second view window: " << Err().toStdString();
    EXPECT_EQ(WindowWidth(view), 800);
    HoldKeys(view, {"Up"});
    Keys(view, {"alt+o"});
    Keys(view, {"q"});
    ASSERT_TRUE(LauncherComesBack()) << "Options > Quit did not bring the launcher back";

    // And the view's close box ends a run the same way.
    ClickStart();
    view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no third view window: " << Err().toStdString();
    ClickCloseBox(view);
    ASSERT_TRUE(LauncherComesBack()) << "the close box did not bring the launcher back";
    EXPECT_EQ(program_.state(), QProcess::Running);

    // Full screen: the view covers the screen.
    Click(73, 156, 48, 10);  // Fullscreen
    ClickStart();
    view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no full-screen view: " << Err().toStdString();
    EXPECT_EQ(WindowWidth(view), QGuiApplication::primaryScreen()->geometry().width());
    HoldKeys(view, {"p"});
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(Profile("Options/ScreenFormat"), "FULLSCREEN");
    EXPECT_EQ(Profile("Options/ScreenResolution"), "3");

    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
}

// A file the run cannot use is refused with its reason while the launcher stays: a missing
// file, a pipe (which would block the open, the launcher hidden for ever) and a file without atoms
// (which would fly through an empty scene).
TEST_F(LauncherEndToEnd, AFileThatCannotBeFlownIsRefusedWithItsReasonAndTheLauncherStays) {
    const QString missing = config_.filePath("no such dir/missing; $(x).pdb");
    const QString fifo = config_.filePath("pipe.pdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = config_.filePath("empty.pdb");
    QFile(empty).open(QIODevice::WriteOnly);
    const struct {
        QString file;
        QString line;
    } cases[] = {
        {missing, "Couldn't open " + missing + ": No such file or directory\n"},
        {fifo, "Couldn't open " + fifo + ": not a regular file\n"},
        {empty, empty + " holds no atoms: No ATOM or HETATM record was found in it.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        Start({c.file});
        ClickStart();
        const QString box = VisibleWindow("File Error");
        ASSERT_FALSE(box.isEmpty()) << "no message";
        Keys(box, {"Return"});
        EXPECT_FALSE(IsVisible("File Error"));
        EXPECT_TRUE(LauncherVisible());
        EXPECT_EQ(Profile("Files/Load"), "<absent>");
        EXPECT_EQ(Quit(), 0);
        const QString err = Err();
        EXPECT_TRUE(err.contains("tessaline: File Error: " + c.line)) << err.toStdString();
    }
}

// Started from the desktop's menu with no profile yet: the field holds the run directory's
// sample, and Start flies it.
TEST_F(LauncherEndToEnd, AFirstStartFliesTheSampleMolecule) {
    Start({});
    Click(156, 156, 42, 10);  // Window
    ClickStart();
    const QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view window: " << Err().toStdString();
    EXPECT_EQ(Profile("Files/Load"), QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb"));
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(Quit(), 0);
}

// "Open with" on a Latin-1 "café.pdb": the name reaches the program as bytes that are not UTF-8,
// and Start flies the file.
TEST_F(LauncherEndToEnd, AFileNamedInLatin1Flies) {
    const QByteArray folder = QFile::encodeName(config_.path());
    const QByteArray file = folder + "/caf\xE9.pdb";
    ASSERT_TRUE(QFile::copy(QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb"),
                            config_.filePath("sample.pdb")));
    ASSERT_EQ(std::rename(QFile::encodeName(config_.filePath("sample.pdb")).constData(),
                          file.constData()),
              0);
    // QProcess passes its arguments as UTF-8; the shell puts the byte E9 together itself.
    Start({"-c", "exec \"$0\" \"$1/caf$(printf '\\351').pdb\"", TESSALINE_EXE,
           QString::fromLatin1(folder)},
          "/bin/sh");
    Click(156, 156, 42, 10);  // Window
    ClickStart();
    const QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view window: " << Err().toStdString();
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(Quit(), 0);
}

// An installed copy whose per-user folder cannot be made: the launcher says so, with where and
// why, and Start still runs the view, on the installed files (before, every Start failed with
// "Couldn't open Resources.dat" from the program's bin/).
TEST_F(LauncherEndToEnd, AnUnwritableDataHomeIsSaidAndStartStillRuns) {
    const QDir source(TESSALINE_RUN_DIR);
    const QString prefix = config_.filePath("prefix");
    const QString shared = prefix + "/share/tessaline";
    ASSERT_TRUE(QDir().mkpath(prefix + "/bin"));
    ASSERT_TRUE(QDir().mkpath(shared + "/PDB"));
    for (const char* name : {"Resources.dat", "Atoms.ini", "AminoAcids.ini", "PDB/1tii.pdb"})
        ASSERT_TRUE(QFile::copy(source.filePath(name), shared + "/" + name)) << name;
    const QString program = prefix + "/bin/tessaline";
    ASSERT_TRUE(QFile::copy(source.filePath("tessaline"), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const QString dataHome = config_.filePath("not-a-folder");
    {
        QFile f(dataHome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a file");
    }
    QProcessEnvironment env = program_.processEnvironment();
    env.insert("XDG_DATA_HOME", dataHome);
    program_.setProcessEnvironment(env);

    Start({shared + "/PDB/1tii.pdb"}, program);
    const QString box = VisibleWindow("Warning");
    ASSERT_FALSE(box.isEmpty()) << "no warning: " << Err().toStdString();
    Keys(box, {"Return"});
    EXPECT_TRUE(Err().contains("tessaline: Warning: Couldn't create the per-user folder " +
                               dataHome + "/Tessaline: Not a directory"))
        << Err().toStdString();
    Click(156, 156, 42, 10);  // Window
    ClickStart();
    const QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view window: " << Err().toStdString();
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(Quit(), 0);
    EXPECT_FALSE(Err().contains("Resources.dat")) << Err().toStdString();
}

TEST_F(LauncherEndToEnd, ARunThatCannotStartBringsTheLauncherBackWithItsMessage) {
    // A copy of the run directory without Resources.dat.
    const QDir source(TESSALINE_RUN_DIR);
    const QString dir = config_.filePath("run");
    ASSERT_TRUE(QDir().mkpath(dir + "/PDB"));
    for (const char* name : {"tessaline", "Atoms.ini", "AminoAcids.ini", "PDB/1tii.pdb"})
        ASSERT_TRUE(QFile::copy(source.filePath(name), dir + "/" + name)) << name;
    const QString copy = dir + "/tessaline";
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);

    Start({dir + "/PDB/1tii.pdb"}, copy);
    Click(156, 156, 42, 10);  // Window
    for (int run = 0; run < 2; ++run) {
        ClickStart();
        const QString box = VisibleWindow("ERROR");
        ASSERT_FALSE(box.isEmpty()) << "no message in run " << run;
        EXPECT_FALSE(LauncherVisible());
        Keys(box, {"Return"});
        ASSERT_TRUE(LauncherComesBack()) << "the launcher did not come back after run " << run;
        EXPECT_TRUE(ViewWindows().isEmpty()) << "a view was shown";
    }
    EXPECT_EQ(Quit(), 0);
    const QString err = Err();
    EXPECT_EQ(err.count("tessaline: ERROR: Couldn't open Resources.dat\n"), 2) << err.toStdString();
}

TEST_F(LauncherEndToEnd, AnEntryCodeIsFetchedWithItsProgressThenStartedAndATypedOneToo) {
    QFile sample(QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const std::string entry = sample.readAll().toStdString();
    e2e::LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    // Slow enough for the progress dialog to be seen.
    e2e::LocalHttpServer::Answer slow{200, entry};
    slow.pieceBytes = entry.size() / 20 + 1;
    slow.pauseMs = 150;
    server.Serve("/1tii.pdb", slow);
    server.Serve("/2abc.pdb", e2e::LocalHttpServer::Answer{200, entry});
    QProcessEnvironment env = program_.processEnvironment();
    env.insert("TESSALINE_FETCH_URL", QString::fromStdString(server.Address("/{code}.pdb")));
    env.insert("XDG_CACHE_HOME", config_.filePath("cache"));
    program_.setProcessEnvironment(env);

    Start({"1tii"});
    EXPECT_FALSE(VisibleWindow("Fetching 1TII").isEmpty()) << "no progress dialog";
    // Until the entry is in the cache and the dialog has gone (a search can miss a window while
    // another program's window goes, so its absence alone is not the end).
    const QString cached = config_.filePath("cache/tessaline/1tii.pdb");
    QElapsedTimer wait;
    wait.start();
    while ((!QFile::exists(cached) || IsVisible("Fetching 1TII")) && wait.elapsed() < kWaitMs)
        QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(cached)) << Err().toStdString();
    Click(156, 156, 42, 10);  // Window
    ClickStart();
    QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view of the fetched entry: " << Err().toStdString();
    EXPECT_EQ(Profile("Files/Load"), cached);
    ASSERT_TRUE(EscapeBackToTheLauncher(view));

    // A code typed into the field over the file's path.
    Click(14, 188, 120, 14);
    Keys(launcher_, {"ctrl+a", "BackSpace", "2", "a", "b", "c"});
    ClickStart();
    view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view of the typed code: " << Err().toStdString();
    EXPECT_EQ(Profile("Files/Load"), config_.filePath("cache/tessaline/2abc.pdb"));
    EXPECT_EQ(Profile("Recent File List/File2"), cached);
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(server.Requests("/1tii.pdb"), 1);
    EXPECT_EQ(server.Requests("/2abc.pdb"), 1);
    EXPECT_EQ(Quit(), 0);
}

TEST_F(LauncherEndToEnd, AFileDroppedOnTheLauncherTakesTheFieldAndOnTheViewStartsIt) {
    // The second is the entry's mmCIF twin: the view flies both formats.
    const QString first = config_.filePath("first.pdb");
    const QString second = config_.filePath("second.cif");
    ASSERT_TRUE(QFile::copy(QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb"), first));
    ASSERT_TRUE(QFile::copy(TESSALINE_TEST_DATA_DIR "/mmcif/1tii.cif", second));
    Start({});
    ASSERT_TRUE(DragFileTo(first, WindowCentre(launcher_))) << "the launcher took no drop";
    Click(156, 156, 42, 10);  // Window
    ClickStart();
    QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view window: " << Err().toStdString();
    EXPECT_EQ(Profile("Files/Load"), first);

    // Dropped on the running view: that run ends and one on the dropped file starts.
    ASSERT_TRUE(DragFileTo(second, WindowCentre(view))) << "the view took no drop";
    QElapsedTimer wait;
    wait.start();
    while (Profile("Files/Load") != second && wait.elapsed() < kWaitMs) QThread::msleep(100);
    EXPECT_EQ(Profile("Files/Load"), second) << Err().toStdString();
    view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view of the dropped file: " << Err().toStdString();
    EXPECT_FALSE(LauncherVisible());
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(Profile("Recent File List/File1"), second);
    EXPECT_EQ(Profile("Recent File List/File2"), first);
    EXPECT_EQ(Quit(), 0);
}

// "tessaline --view": no launcher; a drop ends the run and starts one on the dropped file, and
// one that will not do is said before the program ends.
TEST_F(LauncherEndToEnd, AFileDroppedOnAViewOfTheCommandLineStartsItsOwnRun) {
    const QString second = config_.filePath("second.pdb");
    const QString empty = config_.filePath("empty.pdb");
    ASSERT_TRUE(QFile::copy(QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb"), second));
    QFile(empty).open(QIODevice::WriteOnly);
    program_.start(TESSALINE_EXE,
                   {"--view", QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb")});
    ASSERT_TRUE(program_.waitForStarted(10000));
    const QString first = VisibleWindow("1tii.pdb - Tessaline");  // the only window: the view
    ASSERT_FALSE(first.isEmpty()) << "no view window";
    ASSERT_TRUE(DragFileTo(second, WindowCentre(first))) << "the view took no drop";
    QString next;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < kWaitMs) {
        const QStringList views = ViewWindows();
        if (views.size() == 1 && views.front() != first) {
            next = views.front();
            break;
        }
        QThread::msleep(100);
    }
    ASSERT_FALSE(next.isEmpty()) << "no view of the dropped file: " << Err().toStdString();
    EXPECT_EQ(program_.state(), QProcess::Running);

    ASSERT_TRUE(DragFileTo(empty, WindowCentre(next)));
    const QString box = VisibleWindow("File Error");
    ASSERT_FALSE(box.isEmpty()) << "no message for the empty file: " << Err().toStdString();
    Keys(box, {"Return"});
    ASSERT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitCode(), 1);
    EXPECT_TRUE(Err().contains("tessaline: File Error: ")) << Err().toStdString();
}

TEST_F(LauncherEndToEnd, TheLaunchersCloseBoxEndsTheProgram) {
    Start({});
    ClickCloseBox(launcher_);
    EXPECT_TRUE(program_.waitForFinished(10000)) << "the close box did not end the program";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    // The same platform and font as the program's, to find its controls.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
