// The application object and the launcher's program.
#include "app/ViewerApp.h"

#include <QFile>
#include <QSettings>
#include <QTimer>

#include "app/AboutDlg.h"
#include "app/AppArt.h"
#include "app/AppProfile.h"
#include "app/LauncherDlg.h"
#include "app/OpenDocument.h"
#include "app/QtDesktopServices.h"
#include "config/EngineSettings.h"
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
        theLauncher->SetFileName(QFile::decodeName(fileName.c_str()));
    }
    theLauncher->setWindowIcon(AppIcon());
    theLauncher->show();
    return true;
}

void CViewerApp::ExitInstance() {
    delete theLauncher;
    theLauncher = nullptr;
    delete theSettings;
    theSettings = nullptr;
}

void CViewerApp::OnAbout() {
    CAboutDlg dialog(*desktop_, nullptr);
    dialog.exec();
}

void CViewerApp::OnHelp() {
    OpenDocument(kHelpPage, *desktop_);
}

int RunLauncher(int argc, char** argv, const std::string& fileName) {
    CViewerApp app(argc, argv);
    // The view's window is not part of this program yet: a run ends as soon as it starts, and
    // the launcher comes back with its choices.
    app.SetRunStarter([] {
        QTimer::singleShot(0, [] {
            if (theLauncher) {
                theLauncher->Restore();
            }
        });
        return true;
    });
    if (!app.InitInstance(fileName)) {
        return 1;
    }
    const int result = app.exec();
    app.ExitInstance();
    return result;
}
