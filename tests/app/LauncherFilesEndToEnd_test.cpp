// The launcher's file field end to end: an entry code fetched with its progress dialog, a code
// typed into the field, a predicted model fetched by its accession, and files dragged from outside
// (a real drag and drop over the X server) onto the launcher and onto a running view.
#include <QDrag>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <string>
#include <thread>

#include "tests/app/LauncherDriver.h"
#include "tests/app/LocalHttpServer.h"

namespace {

using namespace launcher_e2e;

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
    // The profile keeps the code, which fetches the entry again should the cache lose it.
    EXPECT_EQ(Profile("Files/Load"), "1tii");
    ASSERT_TRUE(EscapeBackToTheLauncher(view));

    // A code typed into the field over the file's path.
    Click(14, 188, 120, 14);
    Keys(launcher_, {"ctrl+a", "BackSpace", "2", "a", "b", "c"});
    ClickStart();
    view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view of the typed code: " << Err().toStdString();
    EXPECT_EQ(Profile("Files/Load"), "2abc");
    EXPECT_EQ(Profile("Recent File List/File2"), "1tii");
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(server.Requests("/1tii.pdb"), 1);
    EXPECT_EQ(server.Requests("/2abc.pdb"), 1);
    EXPECT_EQ(Quit(), 0);
}

// The same path for a predicted model, from its own address, with the accession in messages.
TEST_F(LauncherEndToEnd, AnAccessionIsFetchedWithItsProgressAsAPredictedModelAndStarted) {
    QFile fixture(TESSALINE_TEST_DATA_DIR "/mmcif/predicted-model.cif");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const std::string model = fixture.readAll().toStdString();
    e2e::LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    e2e::LocalHttpServer::Answer slow{200, model};
    slow.pieceBytes = model.size() / 20 + 1;
    slow.pauseMs = 150;
    server.Serve("/files/AF-P69905-F1-model_v6.cif", slow);
    QProcessEnvironment env = program_.processEnvironment();
    env.insert("TESSALINE_FETCH_URL", QString::fromStdString(server.Address("/{code}.pdb")));
    env.insert(
        "TESSALINE_MODEL_URL",
        QString::fromStdString(server.Address("/files/AF-{accession}-F{fragment}-model_v6.cif")));
    env.insert("XDG_CACHE_HOME", config_.filePath("cache"));
    program_.setProcessEnvironment(env);

    Start({"p69905"});
    EXPECT_FALSE(VisibleWindow("Fetching P69905").isEmpty()) << "no progress dialog";
    const QString cached = config_.filePath("cache/tessaline/AF-P69905-F1-model_v6.cif");
    QElapsedTimer wait;
    wait.start();
    while ((!QFile::exists(cached) || IsVisible("Fetching P69905")) && wait.elapsed() < kWaitMs)
        QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(cached)) << Err().toStdString();
    Click(156, 156, 42, 10);  // Window
    ClickStart();
    const QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view of the fetched model: " << Err().toStdString();
    EXPECT_EQ(Profile("Files/Load"), "p69905");
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(server.Requests("/files/AF-P69905-F1-model_v6.cif"), 1);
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

// A file that cannot be flown, dropped on a good run: a box says why, as Start's would, and the
// run goes on with its window, the launcher still hidden and the profile as it was.
TEST_F(LauncherEndToEnd, AFileDroppedOnTheViewThatCannotBeFlownIsSaidAndTheRunGoesOn) {
    const QString empty = config_.filePath("empty.pdb");
    QFile(empty).open(QIODevice::WriteOnly);
    const QString sample = QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb");
    Start({sample});
    Click(156, 156, 42, 10);  // Window
    ClickStart();
    const QString view = ViewWindow();
    ASSERT_FALSE(view.isEmpty()) << "no view window: " << Err().toStdString();
    ASSERT_TRUE(DragFileTo(empty, WindowCentre(view))) << "the view took no drop";
    const QString box = VisibleWindow("File Error");
    ASSERT_FALSE(box.isEmpty()) << "no message for the empty file: " << Err().toStdString();
    EXPECT_EQ(Xdotool({"getwindowname", box}), "File Error \u2014 Tessaline");
    Keys(box, {"Return"});
    EXPECT_FALSE(IsVisible("File Error"));
    EXPECT_EQ(ViewWindows(), QStringList{view});
    EXPECT_FALSE(LauncherVisible());
    EXPECT_EQ(Profile("Files/Load"), sample);
    EXPECT_EQ(Profile("Recent File List/File1"), sample);
    EXPECT_TRUE(Err().contains("tessaline: File Error: " + empty +
                               " holds no atoms: No ATOM or "
                               "HETATM record was found in it.\n"))
        << Err().toStdString();
    // The run still answers its keys.
    ASSERT_TRUE(EscapeBackToTheLauncher(view));
    EXPECT_EQ(Quit(), 0);
}

// "tessaline --view": no launcher; a drop ends the run and starts one on the dropped file, and
// one that will not do is said, its box captioned as the launcher's, and the run goes on.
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
    EXPECT_EQ(Xdotool({"getwindowname", box}), "File Error \u2014 Tessaline");
    Keys(box, {"Return"});
    EXPECT_TRUE(Err().contains("tessaline: File Error: " + empty + " holds no atoms"))
        << Err().toStdString();
    QThread::msleep(500);
    EXPECT_EQ(program_.state(), QProcess::Running);
    EXPECT_EQ(ViewWindows(), QStringList{next});
    Xdotool({"windowfocus", "--sync", next});
    Xdotool({"keydown", "Escape"});
    ASSERT_TRUE(program_.waitForFinished(10000));
    Xdotool({"keyup", "Escape"});
    EXPECT_EQ(program_.exitCode(), 0) << Err().toStdString();
}

}  // namespace
