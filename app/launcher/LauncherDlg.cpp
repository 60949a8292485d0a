// The launcher dialog: its controls at their template positions, the lists from the display
// enumeration, the profile, and the start of each run.
#include "app/launcher/LauncherDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "app/art/AppArt.h"
#include "app/launcher/ConfigDlg.h"
#include "app/launcher/DialogUnits.h"
#include "app/launcher/FetchProgressDlg.h"
#include "app/launcher/FileDialogColumns.h"
#include "app/launcher/MailStatic.h"
#include "app/launcher/OpenDocument.h"
#include "app/launcher/PdbInfoDlg.h"
#include "app/launcher/RecentFiles.h"
#include "app/profile/AppProfile.h"
#include "app/profile/FileNameBytes.h"
#include "app/setup/ProgramSettings.h"
#include "app/setup/RunPreparation.h"
#include "app/view/FileDrop.h"
#include "app/view/MessageBox.h"
#include "molecule/Molecule.h"
#include "platform/system/ErrorText.h"
#include "render/DisplayEnumerator.h"
#include "world/RunParameters.h"

CLauncherDlg* theLauncher = nullptr;

namespace {

const QString kOptions = "Options";
const QString kFiles = "Files";
// The sample molecule of the run directory, offered on a first start.
const QString kSampleMolecule = "PDB/1tii.pdb";

// An index from the profile, or 0 when it names no entry of a list of count entries.
int ClampedIndex(int stored, int count) {
    return stored < 0 || stored >= count ? 0 : stored;
}

// Selects entry index of list, none when the list is empty; the list reports what it selected.
int SelectEntry(QComboBox* list, int index) {
    list->setCurrentIndex(list->count() > 0 ? index : -1);
    return list->currentIndex();
}

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

CLauncherDlg::CLauncherDlg(IGraphicsSystem& graphics, AppProfile& profile,
                           IDesktopServices& desktop, QWidget* parent)
    : QDialog(parent), graphics_(graphics), profile_(profile), desktop_(desktop) {
    setWindowTitle("Tessaline");
    // A title bar with the system menu and minimise box, no maximise, no help button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    BuildControls();
    OnInitDialog();
}

CLauncherDlg::~CLauncherDlg() = default;

void CLauncherDlg::BuildControls() {
    const DialogUnits du(font());
    setFixedSize(du.X(255), du.Y(234));

    // Group boxes first, so the controls they frame lie above them.
    Place(new QGroupBox(this), du, 128, 6, 120, 68);
    Place(new QGroupBox("Display Options", this), du, 7, 79, 241, 94);
    Place(new QGroupBox("Select Molecule", this), du, 7, 176, 241, 33);

    picture_ = new QLabel(this);
    picture_->setObjectName("picture");
    picture_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Place(picture_, du, 8, 10, 112, 64);

    auto* name = new QLabel("Tessaline", this);
    Place(name, du, 148, 16, 78, 8);
    auto* web = new CMailStatic(kProductWebPage, desktop_, this);
    web->setObjectName("webLink");
    Place(web, du, 129, 45, 111, 8);
    auto* mail = new CMailStatic(kContactAddress, desktop_, this);
    mail->setObjectName("mailLink");
    Place(mail, du, 129, 58, 111, 8);

    PlaceLabelBefore(new QLabel("Select Display Driver", this), du, 30, 96, 66, 8);
    driverList_ = new QComboBox(this);
    driverList_->setObjectName("driverList");
    Place(driverList_, du, 103, 94, 135, 53);
    PlaceLabelBefore(new QLabel("Select Display Device", this), du, 26, 115, 70, 8);
    deviceList_ = new QComboBox(this);
    deviceList_->setObjectName("deviceList");
    Place(deviceList_, du, 103, 113, 135, 53);
    PlaceLabelBefore(new QLabel("Select Display Resolution", this), du, 15, 134, 81, 8);
    resolutionList_ = new QComboBox(this);
    resolutionList_->setObjectName("resolutionList");
    // Its field can be typed into, but only an entry selected from the list counts: the field
    // neither completes typed text to an entry nor selects one that the text matches.
    resolutionList_->setEditable(true);
    resolutionList_->setInsertPolicy(QComboBox::NoInsert);
    // The combo box acts on its field's signals (return, editing finished), so the field sends
    // none; choosing from the list sets the field's text directly.
    resolutionList_->setCompleter(nullptr);
    resolutionList_->lineEdit()->blockSignals(true);
    Place(resolutionList_, du, 103, 132, 135, 43);

    fullscreen_ = new QRadioButton("Fullscreen", this);
    fullscreen_->setObjectName("fullscreenButton");
    Place(fullscreen_, du, 73, 156, 48, 10);
    window_ = new QRadioButton("Window", this);
    window_->setObjectName("windowButton");
    Place(window_, du, 156, 156, 42, 10);
    recordFlight_ = new QCheckBox("Record flight", this);
    recordFlight_->setObjectName("recordFlightBox");
    // In the row of the window choice, left of it: the group's frame has no other free row.
    Place(recordFlight_, du, 12, 156, 58, 10);

    fileField_ = new QComboBox(this);
    fileField_->setObjectName("fileField");
    fileField_->setEditable(true);
    fileField_->setInsertPolicy(QComboBox::NoInsert);
    fileField_->setMaxVisibleItems(kRecentFileCount);
    fileField_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The text field's own place and height, beside the Load and Info buttons, rather than a
    // drop-down list's template height.
    fileField_->setGeometry(du.Rect(14, 188, 97, 14));
    // Beside the field: which model of the file a run builds.
    assemblyList_ = new QComboBox(this);
    assemblyList_->setObjectName("assemblyList");
    assemblyList_->setToolTip(
        "Assembly: the deposited model or a biological assembly the file "
        "defines");
    assemblyList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    assemblyList_->setGeometry(du.Rect(113, 188, 47, 14));
    assemblyList_->addItem("Deposited model", QString());
    connect(assemblyList_, &QComboBox::activated, this, [this] { wantedAssembly_.clear(); });
    connect(fileField_->lineEdit(), &QLineEdit::editingFinished, this,
            &CLauncherDlg::FillAssemblies);
    // Typed text names the file it shows; an entry picked from the drop-down is its own bytes.
    connect(fileField_, &QComboBox::editTextChanged, this,
            [this](const QString& text) { fileName = FileSystemBytes(text); });
    connect(fileField_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<size_t>(index) < recentFiles_.size())
            SetFilePath(recentFiles_[static_cast<size_t>(index)]);
    });
    // A file dragged from the file manager onto the launcher, or onto its field, takes the field.
    auto* drops = new FileDropFilter([this](const QString& file) { SetFileName(file); }, this);
    drops->Watch(this);
    drops->Watch(fileField_->lineEdit());
    drops->Watch(resolutionList_->lineEdit());
    QPushButton* load = Button("Load", "loadButton", this);
    Place(load, du, 164, 188, 36, 14);
    QPushButton* info = Button("Info", "infoButton", this);
    Place(info, du, 204, 188, 36, 14);

    QPushButton* start = Button("Start", "startButton", this);
    start->setDefault(true);
    Place(start, du, 7, 213, 50, 14);
    QPushButton* help = Button("Help", "helpButton", this);
    Place(help, du, 70, 213, 50, 14);
    QPushButton* config = Button("Config", "configButton", this);
    Place(config, du, 133, 213, 50, 14);
    QPushButton* quit = Button("Quit", "quitButton", this);
    Place(quit, du, 198, 213, 50, 14);

    connect(driverList_, &QComboBox::currentIndexChanged, this, &CLauncherDlg::OnDriverChanged);
    connect(deviceList_, &QComboBox::currentIndexChanged, this, &CLauncherDlg::OnDeviceChanged);
    connect(load, &QPushButton::clicked, this, &CLauncherDlg::OnLoad);
    connect(info, &QPushButton::clicked, this, &CLauncherDlg::OnInfo);
    connect(start, &QPushButton::clicked, this, &CLauncherDlg::OnStart);
    connect(help, &QPushButton::clicked, this, &CLauncherDlg::OnHelp);
    connect(config, &QPushButton::clicked, this, &CLauncherDlg::OnConfig);
    connect(quit, &QPushButton::clicked, this, &CLauncherDlg::OnQuit);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

bool CLauncherDlg::OnInitDialog() {
    const QSize pictureSize = picture_->contentsRect().size();
    picture_->setPixmap(
        QPixmap::fromImage(PaintLauncherPicture(pictureSize.width(), pictureSize.height())));

    enumerator = std::make_unique<CDisplayEnumerator>(graphics_);
    enumerator->Enumerate();

    // Only the exact upper-case word chooses the window; the driver's window capability is
    // applied when the user picks a driver, not here.
    if (profile_.GetString(kOptions, "ScreenFormat", "FULLSCREEN") == "WINDOWED") {
        window_->setChecked(true);
    } else {
        fullscreen_->setChecked(true);
    }
    recordFlight_->setChecked(profile_.GetString(kOptions, "RecordFlight", "NO") == "YES");

    FillDriverList();
    FillDeviceList();
    FillResolutionList();

    FillRecentFiles();
    // Before any file was started (a first start), the field offers the run directory's sample,
    // so that Start works straight away.
    std::string file = profile_.GetFilePath(kFiles, "Load");
    if (file.empty() && QFileInfo(kSampleMolecule).isFile())
        file = FileSystemBytes(QFileInfo(kSampleMolecule).absoluteFilePath());
    SetFilePath(file);
    // The assembly kept with the file; the list shows it when the file still defines it.
    const std::string assembly = profile_.GetString(kFiles, "Assembly", "").toStdString();
    if (!assembly.empty() && assemblyList_->findData(QString::fromStdString(assembly)) >= 0)
        ChooseAssembly(assembly);

    settings_ = std::make_unique<ProgramSettings>();
    return true;
}

void CLauncherDlg::SetFileName(const QString& name) {
    SetFilePath(FileSystemBytes(name));
}

void CLauncherDlg::SetFilePath(const std::string& bytes) {
    // Quiet, so the shown text does not stand in for bytes it cannot carry.
    const QSignalBlocker quiet(fileField_);
    fileName = bytes;
    ShowFieldText();
    FillAssemblies();
}

void CLauncherDlg::FillAssemblies() {
    if (fileName == assembliesOf_)
        return;
    assembliesOf_ = fileName;
    const std::string chosen = ChosenAssembly();
    assemblyList_->clear();
    assemblyList_->addItem("Deposited model", QString());
    // Only a file is read here, never fetched: an entry code lists its assemblies once fetched.
    if (!fileName.empty() &&
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).isFile()) {
        const MoleculeFileRead read = ReadMoleculeFile(fileName);
        if (read.molecule) {
            for (const Assembly& a : read.molecule->Assemblies()) {
                const QString id = QString::fromStdString(a.id);
                const QString details = QString::fromStdString(a.details);
                assemblyList_->addItem(details.isEmpty() ? id : id + " (" + details + ")", id);
            }
        }
    }
    ChooseAssembly(chosen.empty() ? wantedAssembly_ : chosen);
}

QStringList CLauncherDlg::AssemblyEntries() const {
    QStringList entries;
    for (int i = 0; i < assemblyList_->count(); ++i) entries << assemblyList_->itemText(i);
    return entries;
}

std::string CLauncherDlg::ChosenAssembly() const {
    if (!wantedAssembly_.empty())
        return wantedAssembly_;
    return assemblyList_->currentData().toString().toStdString();
}

void CLauncherDlg::ChooseAssembly(const std::string& id) {
    const int index = id.empty() ? 0 : assemblyList_->findData(QString::fromStdString(id));
    assemblyList_->setCurrentIndex(std::max(index, 0));
    wantedAssembly_ = index < 0 ? id : std::string();
}

void CLauncherDlg::ShowFieldText() {
    fileField_->setEditText(ShownName(fileName));
    // A long path shows its end, the file's name, as file choosers do; its folders are what
    // scrolls away.
    fileField_->lineEdit()->end(false);
}

void CLauncherDlg::FillRecentFiles() {
    const QSignalBlocker quiet(fileField_);
    recentFiles_ = ReadRecentFiles(profile_);
    fileField_->clear();
    for (const std::string& file : recentFiles_) fileField_->addItem(ShownName(file));
    fileField_->setCurrentIndex(-1);
    ShowFieldText();
}

void CLauncherDlg::RememberFile(const std::string& file) {
    WriteRecentFiles(profile_, WithRecentFile(ReadRecentFiles(profile_), file));
    FillRecentFiles();
}

bool CLauncherDlg::ResolveFieldEntry(std::string* file) {
    return FileForFieldText(this, profile_, fileName, file);
}

void CLauncherDlg::OpenFieldEntry() {
    std::string file;
    ResolveFieldEntry(&file);
}

QString CLauncherDlg::FileName() const {
    return ShownName(fileName);
}

void CLauncherDlg::FillDriverList() {
    const QSignalBlocker quiet(driverList_);
    driverList_->clear();
    for (int i = 0; i < DisplayDriverCount; ++i) {
        driverList_->addItem(QString::fromLocal8Bit(DisplayDrivers[i].description));
    }
    const int stored = profile_.GetInt(kOptions, "Display Driver", 0);
    SelectedDriver = SelectEntry(driverList_, ClampedIndex(stored, driverList_->count()));
}

void CLauncherDlg::FillDeviceList() {
    const QSignalBlocker quiet(deviceList_);
    deviceList_->clear();
    if (SelectedDriver >= 0 && SelectedDriver < DisplayDriverCount) {
        const DisplayDriverInfo& driver = DisplayDrivers[SelectedDriver];
        for (int i = 0; i < driver.deviceCount; ++i) {
            deviceList_->addItem(QString::fromLocal8Bit(driver.devices[i].name));
        }
    }
    const int stored = profile_.GetInt(kOptions, "Display Device", 0);
    SelectedDevice = SelectEntry(deviceList_, ClampedIndex(stored, deviceList_->count()));
}

void CLauncherDlg::FillResolutionList() {
    const QSignalBlocker quiet(resolutionList_);
    resolutionList_->clear();
    if (SelectedDriver >= 0 && SelectedDriver < DisplayDriverCount && SelectedDevice >= 0 &&
        SelectedDevice < DisplayDrivers[SelectedDriver].deviceCount) {
        const DisplayDriverInfo& driver = DisplayDrivers[SelectedDriver];
        const DWORD depths = driver.devices[SelectedDevice].desc.dwDeviceRenderBitDepth;
        // In the mode list's own order: by size, equal sizes as enumerated.
        for (const DisplayModeInfo* mode = driver.modes; mode; mode = mode->next) {
            if (mode->width < 640) {
                continue;
            }
            const bool rendered = (mode->bitDepth == 16 && (depths & DDBD_16)) ||
                                  (mode->bitDepth == 32 && (depths & DDBD_32));
            if (!rendered) {
                continue;
            }
            resolutionList_->addItem(QString::asprintf("%d x %d x %d", int(mode->width),
                                                       int(mode->height), int(mode->bitDepth)));
        }
    }
    // A list position, not a mode: after another driver or device it may name another mode.
    const int stored = profile_.GetInt(kOptions, "ScreenResolution", 0);
    SelectEntry(resolutionList_, ClampedIndex(stored, resolutionList_->count()));
}

void CLauncherDlg::OnDriverChanged() {
    SelectedDriver = driverList_->currentIndex();
    FillDeviceList();
    FillResolutionList();
    const bool canWindow =
        SelectedDriver >= 0 && SelectedDriver < DisplayDriverCount &&
        (DisplayDrivers[SelectedDriver].hardwareCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED) != 0;
    if (canWindow) {
        window_->setEnabled(true);
    } else {
        fullscreen_->setChecked(true);
        window_->setChecked(false);
        window_->setEnabled(false);
        Windowed = false;
    }
}

void CLauncherDlg::OnDeviceChanged() {
    SelectedDevice = deviceList_->currentIndex();
    FillResolutionList();
}

void CLauncherDlg::OnLoad() {
    const QString d = QDir::currentPath() + "/PDB/*.*";
    // The dialog opens where the last file opened lies.
    const RecentFileList recent = ReadRecentFiles(profile_);
    const QString initial =
        recent.empty() ? profile_.GetString(kFiles, "Load", d) : ShownName(recent.front());
    QFileDialog dialog(this, "Open");
    // Qt's dialog would refuse a name that is not UTF-8 as missing, since it looks for the name
    // it shows: it accepts any name, and the chosen file is looked up by its bytes here.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Plain or packed by gzip, xz or bzip2: the reader unpacks all three.
    dialog.setNameFilters(
        {"PDB and mmCIF Files (*.pdb *.ent *.cif *.mmcif *.pdb.gz *.ent.gz *.cif.gz *.mmcif.gz "
         "*.pdb.xz *.ent.xz *.cif.xz *.mmcif.xz *.pdb.bz2 *.ent.bz2 *.cif.bz2 *.mmcif.bz2)",
         "All Files (*)"});
    FitFileDialogColumns(dialog);
    // A wildcard name only chooses the folder to start in.
    const QFileInfo start(initial);
    dialog.setDirectory(start.absolutePath());
    if (!start.fileName().contains('*') && !start.fileName().isEmpty()) {
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const std::string chosen =
        FileSystemBytes(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath());
    const std::string problem = MoleculeFileProblem(chosen);
    if (problem == ErrnoText(ENOENT)) {
        ShowMessageBox(this, QMessageBox::Warning, "File Error",
                       ShownName("Couldn't open " + chosen + "\n" + problem));
        return;
    }
    SetFilePath(chosen);
}

void CLauncherDlg::OnInfo() {
    std::string file;
    if (!ResolveFieldEntry(&file))
        return;
    PdbFileName = file;
    FillAssemblies();
    AssemblyId = ChosenAssembly();
    CPdbInfoDlg dialog(this);
    if (!dialog.Failure().empty()) {
        ShowMessageBox(this, QMessageBox::Warning, "File Error", ShownName(dialog.Failure()));
        return;
    }
    RememberFile(fileName);
    dialog.exec();
}

void CLauncherDlg::OnHelp() {
    OpenHelpPage(this, desktop_);
}

void CLauncherDlg::OnConfig() {
    CConfigDlg dialog(desktop_, this);
    dialog.exec();
}

void CLauncherDlg::OnStart() {
    // An entry code is fetched first; a failed or cancelled fetch starts nothing.
    std::string file;
    if (!ResolveFieldEntry(&file))
        return;
    RunChoice choice;
    choice.file = file;
    FillAssemblies();
    choice.assembly = ChosenAssembly();
    choice.windowed = window_->isChecked();
    choice.driver = driverList_->currentIndex();
    choice.device = deviceList_->currentIndex();
    // The selected entry only: text typed into the field is not a choice.
    const int resolution = resolutionList_->currentIndex();
    if (resolution >= 0) {
        const QByteArray mode = resolutionList_->itemText(resolution).toLatin1();
        int width = 0, height = 0, depth = 0;
        if (std::sscanf(mode.constData(), "%i x %i x %i", &width, &height, &depth) == 3) {
            choice.width = width;
            choice.height = height;
            choice.depth = depth;
        }
    }
    const RunPreparation prepared = PrepareRun(choice);
    if (!prepared.ready) {
        ShowMessageBox(this, QMessageBox::Warning, QString::fromStdString(prepared.caption),
                       ShownName(prepared.text));
        return;
    }

    // An unwritable profile does not stop the run.
    profile_.WriteFilePath(kFiles, "Load", fileName);
    profile_.WriteString(kFiles, "Assembly", QString::fromStdString(choice.assembly));
    RememberFile(fileName);
    profile_.WriteString(kOptions, "ScreenFormat", choice.windowed ? "WINDOWED" : "FULLSCREEN");
    profile_.WriteInt(kOptions, "ScreenResolution", resolution);
    profile_.WriteInt(kOptions, "Display Driver", choice.driver);
    profile_.WriteInt(kOptions, "Display Device", choice.device);
    profile_.WriteString(kOptions, "RecordFlight", recordFlight_->isChecked() ? "YES" : "NO");

    hide();
    // When the run cannot start, its own close brings the launcher back.
    StartRun();
}

bool CLauncherDlg::StartRun() {
    if (!runStarter_) {
        Restore();
        return false;
    }
    return runStarter_();
}

void CLauncherDlg::Restore() {
    showNormal();
    raise();
    activateWindow();
}

bool CLauncherDlg::RecordFlight() const {
    return recordFlight_ && recordFlight_->isChecked();
}

void CLauncherDlg::OnQuit() {
    close();
}

void CLauncherDlg::closeEvent(QCloseEvent* event) {
    enumerator.reset();
    event->accept();
    // The launcher is the main window: closing it ends the program, whatever else is open.
    QCoreApplication::quit();
}
