// The configuration dialog: its links open the three files with the desktop, and Reset asks
// first.
#include "app/launcher/ConfigDlg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/launcher/LinkStatic.h"
#include "config/EngineSettings.h"
#include "tests/app/ModalAnswer.h"
#include "tests/app/RecordingDesktop.h"

namespace {

// The fixture gives each test its own temporary folder as the current directory, with an edited
// Engine.ini and a theSettings object built from it. The current directory and theSettings belong
// to the whole process, so TearDown() has to restore both or the next test would start from this
// one's state.
class Config : public testing::Test {
protected:
    void SetUp() override {
        previousDir_ = QDir::currentPath();
        // Engine.ini is opened by its bare name here and in EngineIni(), so the move into work_
        // must come before the file is written.
        QDir::setCurrent(work_.path());
        QFile f("Engine.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEdited);
        f.close();
        // The file is closed first, so the edited text is on disk by the time its name is handed
        // over.
        theSettings = new EngineSettings("Engine.ini");
    }
    void TearDown() override {
        delete theSettings;
        theSettings = nullptr;
        // Leave the folder before work_ is destroyed, which happens after TearDown() and removes
        // it.
        QDir::setCurrent(previousDir_);
    }
    QByteArray EngineIni() {
        QFile f("Engine.ini");
        // An unreadable file gives an empty array, which then fails the comparison in the test
        // that asked.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Both values differ from the defaults that Reset writes, so a reset that wrongly ran, or did
    // not run, shows up. The colour 10 20 30 is 0x0A, 0x14, 0x1E and reads back as 0x0A141E.
    static constexpr char kEdited[] = "INITFILE V1.5\n\nBACK_COLOR 10 20 30\nFOG_END 900.0\n";
    QTemporaryDir work_;
    QString previousDir_;
    RecordingDesktop desktop_;
};

TEST_F(Config, TheLinksOpenTheirFilesWithTheDesktop) {
    CConfigDlg dialog(desktop_, nullptr);
    for (const char* name : {"Engine.ini", "Atoms.ini", "AminoAcids.ini"}) {
        auto* link = dialog.findChild<CLinkStatic*>(name);
        // Stops the test here, since the lines below dereference the link.
        ASSERT_NE(link, nullptr) << name;
        EXPECT_EQ(link->text(), name);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(link, Qt::LeftButton);
    }
    EXPECT_EQ(desktop_.opened, std::vector<QString>({"Engine.ini", "Atoms.ini", "AminoAcids.ini"}));
}

// Without an editor the user is told where the file is, to open it by hand; no other program is
// tried.
TEST_F(Config, AFileTheDesktopCannotOpenIsSaidWithItsFullPath) {
    CConfigDlg dialog(desktop_, nullptr);
    desktop_.openSucceeds = false;
    QString caption, text;
    // mouseClick delivers its events before it returns, so the answer must be waiting before the
    // click.
    auto answer = ModalAnswer::MessageBox(QMessageBox::Ok, &caption, &text);
    QTest::mouseClick(dialog.findChild<CLinkStatic*>("Engine.ini"), Qt::LeftButton);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(caption, "Config");
    EXPECT_EQ(text, "The desktop could not open Engine.ini\nOpen " + work_.filePath("Engine.ini") +
                        " in a text editor by hand.");
    EXPECT_EQ(desktop_.opened, std::vector<QString>({"Engine.ini"}));
    // No query for a handler and no started program: the failed open leads straight to the
    // message.
    EXPECT_EQ(desktop_.handlerQueries, 0);
    EXPECT_TRUE(desktop_.started.empty());
}

TEST_F(Config, ResetAnsweredNoChangesNothing) {
    CConfigDlg dialog(desktop_, nullptr);
    QString caption, text;
    auto answer = ModalAnswer::MessageBox(QMessageBox::No, &caption, &text);
    dialog.OnReset();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(text, "Do you really want to reset Engine.ini ?");
    // No must leave both copies alone, the file on disk and the values in memory.
    EXPECT_EQ(EngineIni(), kEdited);
    EXPECT_EQ(theSettings->BACK_COLOR, 0x0A141Eu);
    EXPECT_EQ(theSettings->FOG_END, 900.0f);
}

TEST_F(Config, ResetAnsweredYesWritesTheDefaults) {
    CConfigDlg dialog(desktop_, nullptr);
    auto answer = ModalAnswer::MessageBox(QMessageBox::Yes, nullptr, nullptr);
    dialog.OnReset();
    EXPECT_TRUE(answer.answered());
    // The default colour 0 0 48 is 0x000030, as 48 is 0x30; the file is checked below for the same
    // value in decimal.
    EXPECT_EQ(theSettings->BACK_COLOR, 0x000030u);
    EXPECT_EQ(theSettings->FOG_END, 600.0f);
    EXPECT_TRUE(EngineIni().contains("BACK_COLOR 0 0 48\n"));
    EXPECT_TRUE(EngineIni().contains("FOG_END 600.000000\n"));
}

}  // namespace
