// The application object: sets up the profile, makes the launcher the main window, and answers
// the view's Help and About commands.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "app/launcher/RunStarter.h"

class AppProfile;
class IGraphicsSystem;
class QtDesktopServices;

class CViewerApp : public QApplication {
    Q_OBJECT
public:
    CViewerApp(int& argc, char** argv);
    ~CViewerApp() override;

    // How Start runs the view; set before InitInstance.
    void SetRunStarter(RunStarter starter) { runStarter_ = std::move(starter); }
    // Creates and shows the launcher, with fileName in its file field when one is given.
    bool InitInstance(const std::string& fileName);
    // Deletes the launcher, and with it the engine settings.
    void ExitInstance();

    void OnAbout();
    void OnHelp();

    // The display system the launcher enumerates and every run draws with.
    IGraphicsSystem& Graphics() { return *graphics_; }

private:
    std::unique_ptr<IGraphicsSystem> graphics_;
    std::unique_ptr<AppProfile> profile_;
    std::unique_ptr<QtDesktopServices> desktop_;
    RunStarter runStarter_;
};

// The launcher from start to Quit: what "tessaline" and "tessaline FILE" run. fileName is
// absolute or empty, and the working directory is the run directory. A warning, when not empty,
// is shown over the launcher once it is up.
// assembly: the assembly chosen beside the file ("tessaline --assembly ID FILE").
int RunLauncher(int argc, char** argv, const std::string& fileName, const std::string& warning = "",
                const std::string& assembly = "");
