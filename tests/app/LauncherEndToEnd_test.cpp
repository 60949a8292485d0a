// The launcher as a user meets it: the real program on the X server, driven with xdotool at the
// controls' places (worked out from the same dialog units and font as the program's), with a
// profile of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include "app/DialogUnits.h"

namespace {

// xdotool with a time limit; its standard output, trimmed.
QString Xdotool(const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start("timeout", QStringList{"15", "xdotool"} + args);
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString VisibleWindow(const QString& title) {
    return Xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"})
        .section('\n', 0, 0);
}

bool IsVisible(const QString& title) {
    int code = 0;
    Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &code);
    return code == 0;
}

class LauncherEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config_.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        program_.setProcessEnvironment(env);
    }
    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }

    void Start(const QStringList& args) {
        program_.start(TESSALINE_EXE, args);
        ASSERT_TRUE(program_.waitForStarted(10000));
        launcher_ = VisibleWindow("Tessaline");
        ASSERT_FALSE(launcher_.isEmpty()) << "no launcher window";
    }

    // A click in the middle of a control given by its template position.
    void Click(int x, int y, int width, int height) {
        const QRect r = units_.Rect(x, y, width, height);
        Xdotool({"mousemove", "--sync", "--window", launcher_, QString::number(r.center().x()),
                 QString::number(r.center().y()), "click", "1"});
        QThread::msleep(150);
    }
    void Keys(const QString& window, const QStringList& keys) {
        Xdotool({"windowfocus", "--sync", window});
        Xdotool(QStringList{"key", "--delay", "30"} + keys);
        QThread::msleep(150);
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

    QTemporaryDir config_;
    QProcess program_;
    QString launcher_;
    const DialogUnits units_{QApplication::font()};
};

TEST_F(LauncherEndToEnd, PickASampleAWindowAndAResolutionStartTwiceAndQuit) {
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

    Click(156, 156, 42, 10);  // Window
    Click(103, 132, 100, 12);  // the resolution field, then the next entry
    Keys(launcher_, {"Down"});
    Click(7, 213, 50, 14);  // Start
    // The run ends and the launcher comes back; Start works again.
    launcher_ = VisibleWindow("Tessaline");
    ASSERT_FALSE(launcher_.isEmpty());
    EXPECT_EQ(Profile("Files/Load"), sample);
    EXPECT_EQ(Profile("Options/ScreenFormat"), "WINDOWED");
    EXPECT_EQ(Profile("Options/ScreenResolution"), "1");
    EXPECT_EQ(Profile("Options/Display Driver"), "0");
    EXPECT_EQ(Profile("Options/Display Device"), "0");

    Click(73, 156, 48, 10);  // Fullscreen
    Click(7, 213, 50, 14);   // Start
    launcher_ = VisibleWindow("Tessaline");
    ASSERT_FALSE(launcher_.isEmpty());
    EXPECT_EQ(Profile("Options/ScreenFormat"), "FULLSCREEN");
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
}

TEST_F(LauncherEndToEnd, AMissingFileGivesCouldntOpenAndTheLauncherStays) {
    const QString missing = config_.filePath("no such dir/missing; $(x).pdb");
    Start({missing});
    Click(7, 213, 50, 14);  // Start
    const QString box = VisibleWindow("File Error");
    ASSERT_FALSE(box.isEmpty()) << "no message";
    Keys(box, {"Return"});
    EXPECT_FALSE(IsVisible("File Error"));
    EXPECT_TRUE(IsVisible("Tessaline"));
    EXPECT_EQ(Profile("Files/Load"), "<absent>");
    EXPECT_EQ(Quit(), 0);
    const QString err = QString::fromLocal8Bit(program_.readAllStandardError());
    EXPECT_TRUE(err.contains("tessaline: File Error: Couldn't open " + missing))
        << err.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    // The same platform and font as the program's, to find its controls.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
