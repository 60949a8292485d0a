// The launcher: display driver, 3D device and resolution from the display enumeration, full
// screen or window, the PDB file; Start runs the view, Info, Help and Config open the other
// dialogs, Quit ends the program. The choices are kept in the user's profile.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/launcher/RunStarter.h"

class AppProfile;
class CDisplayEnumerator;
class IDesktopServices;
class IGraphicsSystem;
class ProgramSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

class CLauncherDlg : public QDialog {
    Q_OBJECT
public:
    CLauncherDlg(IGraphicsSystem& graphics, AppProfile& profile, IDesktopServices& desktop,
                 QWidget* parent = nullptr);
    ~CLauncherDlg() override;

    void SetRunStarter(RunStarter starter) { runStarter_ = std::move(starter); }
    // The file field's file, as a file named on the command line sets it.
    void SetFileName(const QString& fileName);
    // The same with the file system's bytes (a name from the command line or the profile, which
    // need not be UTF-8).
    void SetFilePath(const std::string& bytes);
    // The file field's file as shown, and as the file system's bytes.
    QString FileName() const;
    const std::string& FilePath() const { return fileName; }
    // When the field holds an entry code: its cache file is fetched now when needed (what
    // "tessaline CODE" does at once). The field keeps the code.
    void OpenFieldEntry();
    // The assembly choice: its entries for the field's file ("Deposited model" first, then
    // each assembly the file defines, "1 (60-meric)"), and the id chosen, empty for the
    // deposited model. ChooseAssembly selects an id when the list has it, as "tessaline
    // --assembly ID FILE" asks; an id the file lacks is said when the run starts.
    QStringList AssemblyEntries() const;
    std::string ChosenAssembly() const;
    void ChooseAssembly(const std::string& id);
    // Shows the launcher again after a run, with its choices as they were.
    void Restore();
    // "Record flight" is checked: the run's keys go to a flight file beside the pictures.
    bool RecordFlight() const;

    void FillDriverList();
    void FillDeviceList();
    void FillResolutionList();

    void OnDriverChanged();
    void OnDeviceChanged();
    void OnLoad();
    void OnInfo();
    void OnHelp();
    void OnConfig();
    void OnStart();
    void OnQuit();
    bool StartRun();

protected:
    // Enter and Escape outside the buttons do nothing: only Start, Quit and the close box act.
    void accept() override {}
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnInitDialog();
    void BuildControls();
    // The file to open for the field: the field's file, or for an entry code its cache file
    // (fetched when needed). The field, the profile and the recent-file list keep the code, so
    // a later choice of it fetches again when the cache has lost it. False when the fetch
    // failed (said already) or was cancelled.
    bool ResolveFieldEntry(std::string* file);
    // A file that was opened goes first in the recent-file list and the field's drop-down.
    void RememberFile(const std::string& file);
    void FillRecentFiles();
    // The field shows the file's name, at the end of its path.
    void ShowFieldText();
    // Refills the assembly choice from the field's file when it names another file than the
    // list was filled from, keeping the id chosen where the new list has it.
    void FillAssemblies();

    IGraphicsSystem& graphics_;
    AppProfile& profile_;
    IDesktopServices& desktop_;
    RunStarter runStarter_;

    std::unique_ptr<CDisplayEnumerator> enumerator;
    // theSettings of the launcher's program: made at the launcher's initialisation, gone with
    // the launcher.
    std::unique_ptr<ProgramSettings> settings_;
    std::string fileName;  // the file system's bytes

    QLabel* picture_ = nullptr;
    QComboBox* driverList_ = nullptr;
    QComboBox* deviceList_ = nullptr;
    QComboBox* resolutionList_ = nullptr;
    QRadioButton* fullscreen_ = nullptr;
    QRadioButton* window_ = nullptr;
    QCheckBox* recordFlight_ = nullptr;
    // Editable, for a path or an entry code; its drop-down holds the recent files.
    QComboBox* fileField_ = nullptr;
    QComboBox* assemblyList_ = nullptr;     // item data: the assembly's id, empty for the unit
    std::string assembliesOf_;              // the file the assembly list was filled from
    std::string wantedAssembly_;            // asked for and not in the list (yet): kept for Start
    std::vector<std::string> recentFiles_;  // the drop-down's entries as the file system's bytes
};

extern CLauncherDlg* theLauncher;
