// The launcher as a user meets it: the real program on the X server, driven with xdotool at the
// controls' places (worked out from the same dialog units and font as the program's), with a
// profile of its own. Runs are started from it one after another and closed every way a user
// can close them; each time the launcher comes back.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/launcher/DialogUnits.h"
#include "tests/app/LauncherDriver.h"

namespace {

using namespace launcher_e2e;

// A desktop whose opener finds no program for anything, as one without a web browser or a text
// editor: an xdg-open that says so and fails, as the real one does, first on the program's PATH,
// and no text/html handler. It notes what it was asked to open in the file asked.txt.
void WithoutAnyOpener(QTemporaryDir& dir, QProcess& program) {
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const struct {
        const char* name;
        QString script;
    } tools[] = {
        {"xdg-open", "#!/bin/sh\necho \"$1\" >> '" + dir.filePath("asked.txt") +
                         "'\necho 'xdg-open: no method available for opening' \"$1\" >&2\n"
                         "exit 3\n"},
        {"xdg-mime", "#!/bin/sh\nexit 4\n"},
    };
    for (const auto& tool : tools) {
        QFile file(bin + "/" + tool.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tool.script.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment env = program.processEnvironment();
    env.insert("PATH", bin + ":" + env.value("PATH"));
    program.setProcessEnvironment(env);
}

// Help and a settings file in Config, on a desktop that opens neither: each time a box says
// where the file is, so it can be opened by hand, and the launcher goes on.
TEST_F(LauncherEndToEnd, HelpAndConfigWithoutABrowserOrEditorSayWhereTheFilesAre) {
    WithoutAnyOpener(config_, program_);
    const QDir run(TESSALINE_RUN_DIR);
    Start({});
    Click(70, 213, 50, 14);  // Help
    const QString help = VisibleWindow("Help");
    ASSERT_FALSE(help.isEmpty()) << "no word on the help page: " << Err().toStdString();
    EXPECT_EQ(Xdotool({"getwindowname", help}), "Help \u2014 Tessaline");
    Keys(help, {"Return"});
    EXPECT_FALSE(IsVisible("Help"));

    Click(133, 213, 50, 14);  // Config
    const QString config = VisibleWindow("Config");
    ASSERT_FALSE(config.isEmpty()) << "no config dialog";
    const QRect atoms = units_.Rect(41, 40, 98, 8);  // the Atoms.ini link
    Xdotool({"mousemove", "--window", config, QString::number(atoms.x() + 10),
             QString::number(atoms.center().y()), "click", "1"});
    QString box;
    QElapsedTimer wait;
    wait.start();
    // The box has the dialog's caption: the one of the two that has the focus is the box.
    while (box.isEmpty() && wait.elapsed() < kWaitMs) {
        for (const QString& window : VisibleWindows("Config"))
            if (window != config)
                box = window;
        QThread::msleep(100);
    }
    ASSERT_FALSE(box.isEmpty()) << "no word on Atoms.ini: " << Err().toStdString();
    Keys(box, {"Return"});
    Keys(config, {"Return"});
    EXPECT_FALSE(IsVisible("Config"));
    EXPECT_EQ(Quit(), 0);

    QFile asked(config_.filePath("asked.txt"));
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(asked.readAll()), run.absoluteFilePath("Help/Help.html") + "\n" +
                                                      run.absoluteFilePath("Atoms.ini") + "\n");
    const QString err = Err();
    EXPECT_TRUE(err.contains("tessaline: Help: The desktop could not open the help page: Open " +
                             run.absoluteFilePath("Help/Help.html") +
                             " in a web browser by hand.\n"))
        << err.toStdString();
    EXPECT_TRUE(err.contains("tessaline: Config: The desktop could not open Atoms.ini: Open " +
                             run.absoluteFilePath("Atoms.ini") + " in a text editor by hand.\n"))
        << err.toStdString();
}

TEST_F(LauncherEndToEnd, RecordFlightWritesTheRunsKeysBesideThePictures) {
    Start({QDir(TESSALINE_RUN_DIR).absoluteFilePath("PDB/1tii.pdb")});
    Click(12, 156, 58, 10);   // Record flight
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
    WithoutAnyOpener(config_, program_);
    Start({});
    Click(164, 188, 36, 14);  // Load
    const QString dialog = VisibleWindow("Open");
    ASSERT_FALSE(dialog.isEmpty()) << "no file dialog";
    Xdotool({"windowfocus", "--sync", dialog});
    Xdotool({"type", "--delay", "5", sample});
    Keys(dialog, {"Return"});
    ASSERT_FALSE(IsVisible("Open"));

    // Info shows the file's rows, Config the settings files; Help finds no browser here and says
    // where the page is, and the launcher carries on.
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
    const QString help = VisibleWindow("Help");
    ASSERT_FALSE(help.isEmpty()) << "no word on the help page";
    Keys(help, {"Return"});
    EXPECT_FALSE(IsVisible("Help"));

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
