// The launcher against crafted display drivers and a profile in a temporary file: what it lists
// and selects, what Start checks, stores and starts, and that it comes back after a run.
#include "app/launcher/LauncherDlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/launcher/DialogUnits.h"
#include "app/profile/AppProfile.h"
#include "config/EngineSettings.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "render/DisplayEnumerator.h"
#include "tests/app/ModalAnswer.h"
#include "tests/app/RecordingDesktop.h"
#include "tests/support/CapsidFixture.h"
#include "world/RunParameters.h"

namespace {

FakeDriverProfile Driver(const std::string& description, std::vector<FakeModeProfile> modes,
                         bool canWindow = true, uint32_t guidId = 0) {
    FakeDriverProfile d = FakeDefaultDriver();
    d.description = description;
    d.modes = std::move(modes);
    d.hardwareCaps.dwCaps2 = canWindow ? DDCAPS2_CANRENDERWINDOWED : 0;
    if (guidId != 0) {
        d.hasGuid = true;
        d.guid = GUID{guidId, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    }
    return d;
}

// The order matters, because tests select and store resolutions by position: 0 is 640 x 480 x 16,
// 2 is 800 x 600 x 16 and 3 is 800 x 600 x 32. Reordering or inserting a mode changes what those
// numbers mean.
const std::vector<FakeModeProfile> kModes = {
    {640, 480, 16}, {640, 480, 32}, {800, 600, 16}, {800, 600, 32}};

// Members are destroyed in reverse order of declaration, so launcher_ stands after the graphics
// system, profile and desktop it was constructed with. The temporary directory is declared first
// and therefore outlives them.
class Launcher : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        previousDir_ = QDir::currentPath();
        // Engine.ini is made in the current directory, as in the run directory.
        QDir::setCurrent(work_.path());
        // The fixture creates neither this file nor its folder. A test that stores nothing thus
        // begins with no profile, and can check that the launcher did not write one.
        profilePath_ = work_.filePath("profile/Tessaline.ini");
        graphics_ = std::make_unique<FakeGraphicsSystem>(std::vector<FakeDriverProfile>{
            Driver("Primary", kModes), Driver("Second", {{1024, 768, 32}}, true, 7)});
    }
    // The dialog goes while the working directory is still the temporary one. The old directory is
    // then restored, because the current directory belongs to the whole process and the temporary
    // one is about to be removed.
    void TearDown() override {
        launcher_.reset();
        QDir::setCurrent(previousDir_);
    }

    // Writes profile entries before the launcher reads them.
    void Store(const QString& section, const QString& entry, const QString& value) {
        // A separate short-lived AppProfile on the same path does the writing, so the launcher
        // meets the value through the file and not through a shared object.
        AppProfile(profilePath_).WriteString(section, entry, value);
    }
    // Reads through a new AppProfile, so the result is what reached the file. The default
    // "<absent>" tells an entry that was not written from one stored as an empty string.
    QString Stored(const QString& section, const QString& entry) {
        return AppProfile(profilePath_).GetString(section, entry, "<absent>");
    }

    // The old dialog is destroyed before profile_ is replaced, since it was constructed with that
    // object. Control pointers obtained before this call are dangling afterwards and must be
    // looked up again.
    CLauncherDlg& Open() {
        launcher_.reset();
        profile_ = std::make_unique<AppProfile>(profilePath_);
        launcher_ = std::make_unique<CLauncherDlg>(*graphics_, *profile_, desktop_);
        // The starter reports success at once without running anything. runs_ is not reset by
        // Open, so expected counts add up over several launchers in one test.
        launcher_->SetRunStarter([this] {
            ++runs_;
            visibleDuringRun_ = launcher_->isVisible();
            return true;
        });
        launcher_->show();
        return *launcher_;
    }

    // Uses EXPECT_NE because gtest's ASSERT macros cannot be used in a function that returns a
    // value. A missing control is reported by name and the null pointer is still returned.
    template <class T>
    T* Control(const char* name) {
        T* control = launcher_->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QComboBox* Drivers() { return Control<QComboBox>("driverList"); }
    QComboBox* Devices() { return Control<QComboBox>("deviceList"); }
    QComboBox* Resolutions() { return Control<QComboBox>("resolutionList"); }
    QRadioButton* Fullscreen() { return Control<QRadioButton>("fullscreenButton"); }
    QRadioButton* Window() { return Control<QRadioButton>("windowButton"); }

    QStringList Entries(QComboBox* list) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
        return entries;
    }

    // One ATOM record is enough for Start to accept the file; without it the launcher would answer
    // that the file holds no atoms. The QFile closes on return, so the content is on disk before a
    // caller uses the path.
    QString SampleFile() {
        const QString path = work_.filePath("sample.pdb");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ATOM      1  CA  ALA A   1       0.000   0.000   0.000  1.00  0.00\n");
        return path;
    }

    QTemporaryDir work_;
    QString previousDir_;
    QString profilePath_;
    std::unique_ptr<FakeGraphicsSystem> graphics_;
    std::unique_ptr<AppProfile> profile_;
    RecordingDesktop desktop_;
    std::unique_ptr<CLauncherDlg> launcher_;
    int runs_ = 0;
    // Starts as true, so finding false after Start proves both that the starter ran and that the
    // dialog was hidden by then.
    bool visibleDuringRun_ = true;
};

TEST_F(Launcher, FirstStartSelectsTheFirstEntriesAndStartAsksForAFile) {
    Open();
    EXPECT_TRUE(Fullscreen()->isChecked());
    EXPECT_FALSE(Window()->isChecked());
    EXPECT_EQ(Entries(Drivers()), QStringList({"Primary", "Second"}));
    EXPECT_EQ(Drivers()->currentIndex(), 0);
    EXPECT_EQ(Entries(Devices()), QStringList({"Fake HAL"}));  // the emulation device is not kept
    EXPECT_EQ(Devices()->currentIndex(), 0);
    EXPECT_EQ(Entries(Resolutions()), QStringList({"640 x 480 x 16", "640 x 480 x 32",
                                                   "800 x 600 x 16", "800 x 600 x 32"}));
    EXPECT_EQ(Resolutions()->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("fileField")->currentText(), "");
    ASSERT_NE(theSettings, nullptr);
    EXPECT_TRUE(QFile::exists(work_.filePath("Engine.ini")));

    QString caption, text;
    // The answer is set up before OnStart because a message box is modal: the call does not return
    // until the box is closed, so a later line could not answer it.
    auto answer = ModalAnswer::MessageBox(QMessageBox::Ok, &caption, &text);
    launcher_->OnStart();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(caption, "File Error");
    EXPECT_EQ(text, "No molecule file chosen\nChoose one with Load first.");
    EXPECT_EQ(runs_, 0);
    EXPECT_TRUE(launcher_->isVisible());
    EXPECT_FALSE(QFile::exists(profilePath_));  // nothing was written
}

TEST_F(Launcher, AFirstStartOffersTheRunDirectorysSampleAndStartsIt) {
    // The sample is looked for below the current directory, which SetUp made the temporary one. It
    // must be there before Open, and it is a copy of a file with an atom so that Start accepts it.
    QDir().mkpath(work_.filePath("PDB"));
    const QString sample = work_.filePath("PDB/1tii.pdb");
    ASSERT_TRUE(QFile::copy(SampleFile(), sample));
    Open();
    EXPECT_EQ(launcher_->FileName(), QFileInfo(sample).absoluteFilePath());
    launcher_->OnStart();
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(Stored("Files", "Load"), QFileInfo(sample).absoluteFilePath());
}

// What Start and Info say about a file they cannot use: what failed, then why. Start changes
// nothing and keeps the launcher; Info shows no empty table.
TEST_F(Launcher, StartAndInfoSayWhyAFileCannotBeUsed) {
    const QString missing = work_.filePath("missing.pdb");
    const QString folder = work_.filePath("folder.pdb");
    QDir().mkpath(folder);
    const QString fifo = work_.filePath("fifo.pdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = work_.filePath("empty.pdb");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving it with no bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString notes = work_.filePath("notes.txt");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Just some notes,\nnot a structure.\n");
    }
    const struct {
        QString file;
        QString text;
    } cases[] = {
        {missing, "Couldn't open " + missing + "\nNo such file or directory"},
        {folder, "Couldn't open " + folder + "\nnot a regular file"},
        // A pipe with no writer: opening it for reading would wait for ever.
        {fifo, "Couldn't open " + fifo + "\nnot a regular file"},
        {empty, empty + " holds no atoms\nNo ATOM or HETATM record was found in it."},
        {notes, notes + " holds no atoms\nNo ATOM or HETATM record was found in it."},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        launcher_->SetFileName(c.file);
        // Declared inside the loop so that each case starts with empty strings; a message left
        // from the previous case cannot satisfy the comparison.
        QString caption, text;
        auto started = ModalAnswer::MessageBox(QMessageBox::Ok, &caption, &text);
        launcher_->OnStart();
        EXPECT_TRUE(started.answered());
        EXPECT_EQ(caption, "File Error");
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(runs_, 0);
        EXPECT_TRUE(launcher_->isVisible());
        // Checked after SetFileName as well as a refused Start, so neither choosing a file nor
        // failing to start it may write the entry.
        EXPECT_EQ(Stored("Files", "Load"), "<absent>");

        QString infoCaption, infoText;
        auto info = ModalAnswer::MessageBox(QMessageBox::Ok, &infoCaption, &infoText);
        launcher_->OnInfo();
        EXPECT_TRUE(info.answered());
        EXPECT_EQ(infoCaption, "File Error");
        EXPECT_EQ(infoText, c.text);
    }
}

// Typing into the resolution field, even the text of another entry, chooses nothing: Start
// takes the entry selected in the list.
TEST_F(Launcher, TypedResolutionTextIsNotUsed) {
    const QString file = SampleFile();
    Open();
    launcher_->SetFileName(file);
    Resolutions()->setCurrentIndex(0);
    QLineEdit* field = Resolutions()->lineEdit();
    ASSERT_NE(field, nullptr);
    // The line edit needs the focus for the typing to resemble a user's. Selecting everything and
    // pressing Backspace empties it first, so the typed text replaces the entry's text instead of
    // being added to it.
    launcher_->activateWindow();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // The text of the third entry, typed; Return in the field presses the default button, Start.
    QTest::keyClicks(field, "800 x 600 x 16");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(runs_, 1);
    // Entry 0 gives 640, 480 and 16. Had the typed text been used, it would have matched entry 2,
    // giving a width of 800 and a stored position of "2".
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(ScreenHeight, 480);
    EXPECT_EQ(ScreenBitDepth, 16);
    EXPECT_EQ(Stored("Options", "ScreenResolution"), "0");
    // Nor does the field leaving the focus choose the entry its text names.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "800 x 600 x 32");
    field->clearFocus();
    EXPECT_EQ(Resolutions()->currentIndex(), 0);
}

// A name that is not UTF-8 (Latin-1 "café.pdb") is carried as the file system's bytes: from the
// command line, from the file dialog (which shows it with U+FFFD), and through the profile.
TEST_F(Launcher, ANameThatIsNotUtf8IsKeptAsTheFileSystemsBytes) {
    // The byte E9 followed by a full stop is not valid UTF-8, so the path is kept in a
    // std::string. Passing it through a QString would put U+FFFD in place of the byte and lose the
    // real name.
    const std::string latin1 = QFile::encodeName(work_.path()).toStdString() + "/caf\xE9.pdb";
    // The C rename takes the raw bytes. QFile would need the new name as a QString, which cannot
    // carry this byte.
    ASSERT_EQ(std::rename(QFile::encodeName(SampleFile()).constData(), latin1.c_str()), 0);
    Open();
    launcher_->SetFilePath(latin1);
    launcher_->OnStart();
    ASSERT_EQ(runs_, 1);
    EXPECT_EQ(PdbFileName, latin1);

    // The next program start reads the same bytes back from the profile.
    Open();
    EXPECT_EQ(launcher_->FilePath(), latin1);
    launcher_->OnStart();
    EXPECT_EQ(runs_, 2);

    // Chosen in the file dialog by the name it shows.
    launcher_->SetFilePath("");
    // Inside the dialog the name is text with U+FFFD, so the launcher has to get from that shown
    // name back to the bytes on disk. The slot is invoked by name because QFileDialog declares
    // accept as protected.
    ModalAnswer answer([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("fileNameEdit")
            ->setText(QFile::decodeName(QByteArray::fromStdString(latin1)));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    launcher_->OnLoad();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(launcher_->FilePath(), latin1);
}

TEST_F(Launcher, StoredDriverOutsideTheListSelectsTheFirst) {
    // Two drivers are listed, so the valid positions are 0 and 1. "2" is the first value past the
    // end, "-1" lies below the range, and "one" and the empty string contain no number; each has
    // to end at 0.
    for (const char* stored : {"5", "-1", "2", "one", ""}) {
        SCOPED_TRACE(stored);
        Store("Options", "Display Driver", stored);
        Open();
        EXPECT_EQ(Drivers()->currentIndex(), 0);
        EXPECT_EQ(SelectedDriver, 0);
    }
    Store("Options", "Display Driver", "1");
    Open();
    EXPECT_EQ(Drivers()->currentIndex(), 1);
    EXPECT_EQ(SelectedDriver, 1);
    // The mode list follows the restored driver: 1024 x 768 x 32 is the one mode given to the
    // second driver in SetUp.
    EXPECT_EQ(Entries(Resolutions()), QStringList({"1024 x 768 x 32"}));
}

TEST_F(Launcher, OnlyTheExactUpperCaseWordChoosesTheWindow) {
    const struct {
        const char* stored;
        bool window;
    } cases[] = {{"WINDOWED", true},
                 {"windowed", false},
                 {"Windowed", false},
                 {"FULLSCREEN", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Store("Options", "ScreenFormat", c.stored);
        Open();
        EXPECT_EQ(Window()->isChecked(), c.window);
        EXPECT_EQ(Fullscreen()->isChecked(), !c.window);
    }
}

TEST_F(Launcher, ListsOnlyModesFromSixHundredFortyWideInDepthsTheDeviceRenders) {
    FakeDriverProfile d = Driver(
        "Adapter", {{640, 480, 8}, {640, 480, 16}, {512, 384, 16}, {640, 480, 24}, {800, 600, 32}});
    // Narrows the device's rendering to 16 bits. That removes the 8, 24 and 32 bit modes, while
    // 512 x 384 x 16 has the right depth but is under 640 wide, which leaves one of the five
    // modes.
    d.devices[1].desc.dwDeviceRenderBitDepth = DDBD_16;
    graphics_->drivers = {d};
    Open();
    EXPECT_EQ(Entries(Resolutions()), QStringList({"640 x 480 x 16"}));
}

TEST_F(Launcher, ADriverWithoutWindowedRenderingTakesTheWindowAway) {
    graphics_->drivers = {Driver("Primary", kModes), Driver("No window", kModes, false, 9)};
    Store("Options", "ScreenFormat", "WINDOWED");
    Open();
    // Set by hand so that the later check for false shows that the driver change itself cleared
    // the global, not merely the radio button.
    Windowed = true;
    ASSERT_TRUE(Window()->isChecked());
    Drivers()->setCurrentIndex(1);
    EXPECT_EQ(SelectedDriver, 1);
    EXPECT_TRUE(Fullscreen()->isChecked());
    EXPECT_FALSE(Window()->isChecked());
    EXPECT_FALSE(Window()->isEnabled());
    EXPECT_FALSE(Windowed);
    // Back on the primary driver the window can be chosen again, but is not chosen for the user.
    Drivers()->setCurrentIndex(0);
    EXPECT_TRUE(Window()->isEnabled());
    EXPECT_TRUE(Fullscreen()->isChecked());
}

TEST_F(Launcher, TheStoredResolutionIsAListPosition) {
    graphics_->drivers = {
        Driver("Primary", kModes),
        Driver("Second", {{640, 480, 32}, {800, 600, 32}, {1280, 1024, 32}}, true, 7)};
    // Position 2 is 800 x 600 x 16 among the first driver's four modes and 1280 x 1024 x 32 among
    // the second's three. The position is kept across the driver change, not the size. Position 3
    // exists in the first list but not in the second, whose last is 2.
    Store("Options", "ScreenResolution", "2");
    Open();
    EXPECT_EQ(Resolutions()->currentText(), "800 x 600 x 16");
    Drivers()->setCurrentIndex(1);
    EXPECT_EQ(Resolutions()->currentIndex(), 2);
    EXPECT_EQ(Resolutions()->currentText(), "1280 x 1024 x 32");
    // A position beyond the new list falls back to the first entry.
    Store("Options", "ScreenResolution", "3");
    Open();
    Drivers()->setCurrentIndex(1);
    EXPECT_EQ(Resolutions()->currentIndex(), 0);
}

TEST_F(Launcher, RecordFlightIsOffAtFirstAndKeptFromOneStartToTheNext) {
    const QString file = SampleFile();
    Open();
    QCheckBox* record = Control<QCheckBox>("recordFlightBox");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text(), "Record flight");
    EXPECT_FALSE(launcher_->RecordFlight());
    launcher_->SetFileName(file);
    record->setChecked(true);
    EXPECT_TRUE(launcher_->RecordFlight());
    launcher_->OnStart();
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(Stored("Options", "RecordFlight"), "YES");
    Open();
    EXPECT_TRUE(launcher_->RecordFlight());
    // The box is looked up again because the earlier pointer belonged to the dialog that Open
    // destroyed. No file is set this time: Start uses the one stored by the previous start.
    Control<QCheckBox>("recordFlightBox")->setChecked(false);
    launcher_->OnStart();
    EXPECT_EQ(Stored("Options", "RecordFlight"), "NO");
}

TEST_F(Launcher, TheAssemblyChoiceListsTheFilesAssembliesAndIsKeptWithTheFile) {
    const QString capsid = work_.filePath("capsid.cif");
    {
        QFile f(capsid);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fixtures::CapsidCif(1, 3).c_str());
    }
    const QString sample = SampleFile();
    Open();
    QComboBox* assemblies = Control<QComboBox>("assemblyList");
    launcher_->SetFileName(sample);
    // A file without assemblies still offers one entry, the deposited model. The list is rebuilt
    // when the file name changes, so it has to be read after SetFileName.
    EXPECT_EQ(Entries(assemblies), QStringList{"Deposited model"});
    launcher_->SetFileName(capsid);
    EXPECT_EQ(Entries(assemblies),
              (QStringList{"Deposited model", "1 (60-meric)", "2 (pentameric)"}));
    EXPECT_EQ(assemblies->currentIndex(), 0);  // the deposited model unless chosen
    // Position 1 is the first assembly, since the deposited model takes position 0. What is passed
    // on and stored is the assembly's id, "1", not its label "1 (60-meric)".
    assemblies->setCurrentIndex(1);
    launcher_->OnStart();
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(PdbFileName, capsid.toStdString());
    EXPECT_EQ(AssemblyId, "1");
    EXPECT_EQ(Stored("Files", "Assembly"), "1");

    // The next program start shows the file with its assembly.
    Open();
    EXPECT_EQ(Control<QComboBox>("assemblyList")->currentText(), "1 (60-meric)");
    // An id asked for that the file lacks goes to Start, which says so and starts nothing.
    launcher_->ChooseAssembly("9");
    EXPECT_EQ(launcher_->ChosenAssembly(), "9");
    QString caption, text;
    auto said = ModalAnswer::MessageBox(QMessageBox::Ok, &caption, &text);
    launcher_->OnStart();
    EXPECT_TRUE(said.answered());
    EXPECT_EQ(text, "Couldn't build the assembly of " + capsid +
                        "\nthere is no assembly 9: its assemblies are 1 (60-meric, 60 copies); 2 "
                        "(pentameric, 5 copies)");
    // Still 1 from the successful start before the second Open; the refused assembly added
    // nothing.
    EXPECT_EQ(runs_, 1);
}

TEST_F(Launcher, StartStoresTheChoicesAndTheLauncherComesBackForTheNextRun) {
    const QString file = SampleFile();
    Open();
    launcher_->SetFileName(file);
    Window()->setChecked(true);
    Resolutions()->setCurrentIndex(3);
    launcher_->OnStart();
    EXPECT_EQ(runs_, 1);
    EXPECT_FALSE(visibleDuringRun_);
    EXPECT_EQ(ScreenWidth, 800);
    EXPECT_EQ(ScreenHeight, 600);
    EXPECT_EQ(ScreenBitDepth, 32);
    EXPECT_TRUE(Windowed);
    EXPECT_EQ(PdbFileName, file.toStdString());
    EXPECT_EQ(Stored("Files", "Load"), file);
    EXPECT_EQ(Stored("Options", "ScreenFormat"), "WINDOWED");
    EXPECT_EQ(Stored("Options", "ScreenResolution"), "3");
    EXPECT_EQ(Stored("Options", "Display Driver"), "0");
    EXPECT_EQ(Stored("Options", "Display Device"), "0");

    launcher_->Restore();
    EXPECT_TRUE(launcher_->isVisible());
    EXPECT_TRUE(Window()->isChecked());
    EXPECT_EQ(Resolutions()->currentIndex(), 3);
    EXPECT_EQ(launcher_->FileName(), file);
    // Checking one radio button unchecks the other, so the second Start must overwrite both the
    // Windowed global and the stored "WINDOWED" from the first.
    Fullscreen()->setChecked(true);
    launcher_->OnStart();
    EXPECT_EQ(runs_, 2);
    EXPECT_FALSE(Windowed);
    EXPECT_EQ(Stored("Options", "ScreenFormat"), "FULLSCREEN");

    // The next program start shows the stored choices.
    Open();
    EXPECT_EQ(launcher_->FileName(), file);
    EXPECT_TRUE(Fullscreen()->isChecked());
    EXPECT_EQ(Resolutions()->currentIndex(), 3);
}

TEST_F(Launcher, NoDisplayDriverLeavesTheListsEmptyAndStartsNothing) {
    // Done before Open, which enumerates the drivers. With none, both selection globals become -1,
    // so they must not be used as indexes without a check.
    graphics_->drivers.clear();
    const QString file = SampleFile();
    Open();
    EXPECT_EQ(Drivers()->count(), 0);
    EXPECT_EQ(Devices()->count(), 0);
    EXPECT_EQ(Resolutions()->count(), 0);
    EXPECT_EQ(SelectedDriver, -1);
    EXPECT_EQ(SelectedDevice, -1);
    // A usable file is set so that the refusal can come only from the missing driver. The caption
    // confirms it: "ERROR" here, where file problems say "File Error".
    launcher_->SetFileName(file);
    QString caption;
    auto answer = ModalAnswer::MessageBox(QMessageBox::Ok, &caption, nullptr);
    launcher_->OnStart();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(caption, "ERROR");
    EXPECT_EQ(runs_, 0);
    EXPECT_TRUE(launcher_->isVisible());
    EXPECT_EQ(Stored("Files", "Load"), "<absent>");
}

TEST_F(Launcher, AnUnwritableProfileDoesNotStopTheRun) {
    // A directory where the profile file should be.
    QDir().mkpath(profilePath_);
    const QString file = SampleFile();
    Open();
    launcher_->SetFileName(file);
    launcher_->OnStart();
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(PdbFileName, file.toStdString());
}

TEST_F(Launcher, LoadTakesTheChosenFileWithoutStoringIt) {
    const QString file = SampleFile();
    QDir().mkpath(work_.filePath("PDB"));
    Open();
    QString startDir;
    // The start folder is read inside the handler, while the dialog is open and before the chosen
    // path is entered. The PDB folder was created beforehand so that the launcher has it to start
    // in.
    ModalAnswer answer([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        startDir = dialog->directory().absolutePath();
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    launcher_->OnLoad();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(startDir, QDir(work_.filePath("PDB")).absolutePath());
    EXPECT_EQ(launcher_->FileName(), file);
    EXPECT_EQ(Control<QComboBox>("fileField")->currentText(), file);
    EXPECT_EQ(Stored("Files", "Load"), "<absent>");

    // Cancel keeps the file.
    ModalAnswer cancel([](QDialog* d) { d->reject(); });
    launcher_->OnLoad();
    EXPECT_TRUE(cancel.answered());
    EXPECT_EQ(launcher_->FileName(), file);
}

TEST_F(Launcher, EscapeDoesNothingWhileQuitAndTheCloseBoxEndTheProgram) {
    Open();
    // A QDialog normally rejects itself on Escape, which would hide the launcher; this one has to
    // ignore the key.
    QTest::keyClick(launcher_.get(), Qt::Key_Escape);
    EXPECT_TRUE(launcher_->isVisible());
    EXPECT_EQ(runs_, 0);
    for (const bool byQuit : {true, false}) {
        SCOPED_TRACE(byQuit ? "Quit" : "close box");
        Open();
        // Confirms that the enumeration holds modes at this point; otherwise the null check after
        // the loop would prove nothing.
        ASSERT_NE(DisplayDrivers[0].modes, nullptr);
        // Queued so that it runs once exec has started. Asking the application to quit before its
        // event loop runs has no effect, and exec would then keep waiting.
        QTimer::singleShot(0, [this, byQuit] {
            if (byQuit) {
                Control<QPushButton>("quitButton")->click();
            } else {
                launcher_->close();
            }
        });
        // The program's event loop ends; a stuck one is ended by the test with 1.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(QApplication::exec(), 0);
        // Closing hides the dialog but does not delete it: launcher_ still owns it and can be
        // asked.
        EXPECT_FALSE(launcher_->isVisible());
        EXPECT_EQ(DisplayDrivers[0].modes, nullptr);  // the enumeration was released
    }
}

TEST_F(Launcher, ControlsStandAtTheirTemplatePlacesInAnyFont) {
    // The application font is shared by the whole process, so it is saved here and put back after
    // the loop, or later tests would be laid out with the last size.
    const QFont original = QApplication::font();
    for (const int points : {7, 9, 14}) {
        SCOPED_TRACE(points);
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        Open();
        // Dialog units scale with the font, so the expected pixels are computed from the font the
        // dialog really has. The application font is changed before Open for the dialog to pick it
        // up.
        const DialogUnits du(launcher_->font());
        EXPECT_EQ(launcher_->size(), du.Rect(0, 0, 255, 234).size());
        EXPECT_EQ(Control<QPushButton>("startButton")->geometry(), du.Rect(7, 213, 50, 14));
        EXPECT_EQ(Control<QPushButton>("quitButton")->geometry(), du.Rect(198, 213, 50, 14));
        EXPECT_EQ(Control<QComboBox>("fileField")->geometry(), du.Rect(14, 188, 97, 14));
        // In template units the file field ends at 14 + 97 = 111 and this list begins at 113,
        // leaving a gap of 2. Widening either one has to respect that.
        EXPECT_EQ(Control<QComboBox>("assemblyList")->geometry(), du.Rect(113, 188, 47, 14));
        EXPECT_EQ(Window()->geometry(), du.Rect(156, 156, 42, 10));
        // For a combo box, a template height such as 53 includes the dropped-down list, so the
        // closed control is compared by corner and width alone.
        EXPECT_EQ(Drivers()->geometry().topLeft(), du.Rect(103, 94, 135, 53).topLeft());
        EXPECT_EQ(Drivers()->width(), du.X(135));
        // Every control lies inside the dialog, and either inside a group's frame or clear of
        // it, never across its edge.
        const auto groups = launcher_->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
        // Direct children have geometry in the dialog's own coordinates, so they can be compared
        // with its rectangle and the group frames. Widgets nested inside a control are relative to
        // that control and are left out.
        for (QWidget* child : launcher_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const std::string name = std::string(child->metaObject()->className()) + " " +
                                     child->objectName().toStdString();
            EXPECT_TRUE(launcher_->rect().contains(child->geometry())) << name;
            if (qobject_cast<QGroupBox*>(child))
                continue;
            for (QGroupBox* group : groups) {
                const QRect frame = group->geometry();
                EXPECT_TRUE(frame.contains(child->geometry()) ||
                            !frame.intersects(child->geometry()))
                    << name << " crosses the frame of " << group->title().toStdString();
            }
        }
        // The check box shows its whole caption.
        QCheckBox* record = Control<QCheckBox>("recordFlightBox");
        // The size hint is the width the caption and its box need. It is compared at each font
        // size because text and dialog units need not grow at the same rate.
        EXPECT_LE(record->sizeHint().width(), record->width());
        EXPECT_FALSE(
            record->geometry().intersects(Control<QRadioButton>("fullscreenButton")->geometry()));
    }
    QApplication::setFont(original);
}

// Leading blanks and a sign are accepted and reading stops at the first character that is not a
// digit: "3x" gives 3, and "0x10" stops at the x and gives 0. A leading zero does not mean octal,
// so "010" is 10. Too large a number is held at 2147483647 instead of wrapping round. Negative
// values come through, so a caller using the result as a list position has to check both ends.
TEST(ProfileInt, ReadsTheLeadingDecimalNumberAndCountsAnythingElseAsZero) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"0", 0},
                 {"5", 5},
                 {"-1", -1},
                 {" 12", 12},
                 {"3x", 3},
                 {"x3", 0},
                 {"", 0},
                 {"010", 10},
                 {"0x10", 0},
                 {"+7", 7},
                 {"99999999999", 2147483647}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParseProfileInt(c.text), c.value) << c.text;
    }
}

}  // namespace
