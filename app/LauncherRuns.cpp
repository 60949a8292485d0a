#include "app/LauncherRuns.h"

#include <QMetaObject>
#include <utility>

#include "app/LauncherDlg.h"

LauncherRuns::LauncherRuns(IGraphicsSystem& graphics, ViewMenuCommands menu)
    : platform_(graphics), menu_(std::move(menu)) {}

LauncherRuns::~LauncherRuns() = default;

bool LauncherRuns::StartRun() {
    // A run that has closed may still wait for its deletion; it goes now.
    session_.reset();
    RunOptions options;
    options.menu = menu_;
    // A file dropped on the view ends the run; the launcher then starts one on that file.
    options.fileDropped = [this](const std::string& file) {
        droppedFile_ = file;
        if (session_)
            session_->Close();
    };
    droppedFile_.clear();
    const unsigned run = ++run_;
    // The close comes from within the window's own event handling, so the window is deleted,
    // and the launcher shown, only once that has returned.
    session_ = std::make_unique<RunSession>(platform_, clock_, options, [this, run] {
        QMetaObject::invokeMethod(
            &context_, [this, run] { Closed(run); }, Qt::QueuedConnection);
    });
    if (!session_->StartUp())
        return false;
    session_->Show();
    return true;
}

void LauncherRuns::Closed(unsigned run) {
    // A later Start may have replaced the run already.
    if (run != run_)
        return;
    session_.reset();
    if (!theLauncher)
        return;
    theLauncher->Restore();
    if (!droppedFile_.empty()) {
        // As a Start with the file in the field: checked first, said when it will not do.
        theLauncher->SetFilePath(std::exchange(droppedFile_, std::string()));
        theLauncher->OnStart();
    }
}
