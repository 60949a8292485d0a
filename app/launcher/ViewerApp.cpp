// The application object and the launcher's program.
#include "app/launcher/ViewerApp.h"

#include <QFile>
#include <QSettings>
#include <QTimer>

#include "app/art/AppArt.h"
#include "app/launcher/AboutDlg.h"
#include "app/launcher/LauncherDlg.h"
#include "app/launcher/LauncherRuns.h"
#include "app/launcher/OpenDocument.h"
#include "app/launcher/QtDesktopServices.h"
#include "app/profile/AppProfile.h"
#include "app/view/MessageBox.h"
#include "platform/qt/QtGraphicsSystem.h"

CViewerApp::CViewerApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName("Tessaline");
    setApplicationName("Tessaline");
    setApplicationDisplayName("Tessaline");
    setDesktopFileName("tessaline");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // The launcher is hidden while a run's window is the only one; the program ends only when
    // the launcher closes.
    setQuitOnLastWindowClosed(false);
    graphics_ = std::make_unique<QtGraphicsSystem>();
    profile_ = std::make_unique<AppProfile>();
    desktop_ = std::make_unique<QtDesktopServices>();
}

CViewerApp::~CViewerApp() {
    ExitInstance();
}

bool CViewerApp::InitInstance(const std::string& fileName) {
    setWindowIcon(AppIcon());
    theLauncher = new CLauncherDlg(*graphics_, *profile_, *desktop_);
    theLauncher->SetRunStarter(runStarter_);
    if (!fileName.empty()) {
        theLauncher->SetFilePath(fileName);
    }
    theLauncher->setWindowIcon(AppIcon());
    theLauncher->show();
    // An entry code given on the command line is fetched once the launcher shows, with its
    // progress dialog over it.
    if (!fileName.empty())
        QTimer::singleShot(0, theLauncher, &CLauncherDlg::OpenFieldEntry);
    return true;
}

void CViewerApp::ExitInstance() {
    // The launcher takes the engine settings with it.
    delete theLauncher;
    theLauncher = nullptr;
}

void CViewerApp::OnAbout() {
    CAboutDlg dialog(*desktop_, nullptr);
    dialog.exec();
}

void CViewerApp::OnHelp() {
    // From a run's menu: the box goes over the run's window.
    OpenHelpPage(QApplication::activeWindow(), *desktop_);
}

int RunLauncher(int argc, char** argv, const std::string& fileName, const std::string& warning,
                const std::string& assembly) {
    CViewerApp app(argc, argv);
    // The runs' platform lives as long as the launcher; each run's window offers the
    // application's Help and About.
    LauncherRuns runs(app.Graphics(),
                      ViewMenuCommands{[&app] { app.OnHelp(); }, [&app] { app.OnAbout(); }});
    app.SetRunStarter([&runs] { return runs.StartRun(); });
    if (!app.InitInstance(fileName)) {
        return 1;
    }
    if (!assembly.empty())
        theLauncher->ChooseAssembly(assembly);
    if (!warning.empty()) {
        QTimer::singleShot(0, theLauncher, [warning] {
            ShowMessageBox(theLauncher, QMessageBox::Warning, "Warning",
                           QString::fromLocal8Bit(warning));
        });
    }
    const int result = app.exec();
    app.ExitInstance();
    return result;
}
