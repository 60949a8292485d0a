#include "app/launcher/LauncherRuns.h"

#include <QMetaObject>
#include <ctime>
#include <iostream>
#include <utility>

#include "app/flights/FlightRecorder.h"
#include "app/flights/RunFlightHeader.h"
#include "app/launcher/LauncherDlg.h"
#include "app/pictures/PicturesFolder.h"
#include "app/view/MessageBox.h"
#include "world/RunParameters.h"

LauncherRuns::LauncherRuns(IGraphicsSystem& graphics, ViewMenuCommands menu)
    : platform_(graphics), menu_(std::move(menu)) {}

LauncherRuns::~LauncherRuns() = default;

bool LauncherRuns::StartRun() {
    // A run that has closed may still wait for its deletion; it goes now.
    session_.reset();
    RunOptions options;
    options.menu = menu_;
    // A file dropped on the view that can be flown (the session has read it) ends the run; the
    // launcher then starts one on that file.
    options.fileDropped = [this](const std::string& file) {
        droppedFile_ = file;
        if (session_)
            session_->Close();
    };
    droppedFile_.clear();
    StartRecording();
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
    FinishRecording();
    if (!theLauncher)
        return;
    theLauncher->Restore();
    if (!droppedFile_.empty()) {
        // As a Start with the file in the field: checked first, said when it will not do.
        theLauncher->SetFilePath(std::exchange(droppedFile_, std::string()));
        theLauncher->OnStart();
    }
}

void LauncherRuns::StartRecording() {
    recorder_.reset();
    if (!theLauncher || !theLauncher->RecordFlight())
        return;
    const PicturesPlace pictures = PicturesFolder();
    if (pictures.folder.empty()) {
        ShowMessageBox(theLauncher, QMessageBox::Warning, QStringLiteral("Warning"),
                       QString::fromStdString("The flight will not be recorded: no pictures "
                                              "folder (" +
                                              pictures.problem + ")"));
        return;
    }
    const std::string path =
        FreePath(pictures.folder, TimedFileName(PdbFileName, std::time(nullptr), ".flight"));
    recorder_ = std::make_unique<FlightRecorder>(
        path, RunFlightHeader(PdbFileName, ScreenWidth, ScreenHeight, StartModel));
    // The run goes ahead unrecorded: nothing the user has is lost by it.
    if (!recorder_->Ok()) {
        ShowMessageBox(
            theLauncher, QMessageBox::Warning, QStringLiteral("Warning"),
            QString::fromStdString("The flight will not be recorded: " + recorder_->Error()));
        recorder_.reset();
    }
}

void LauncherRuns::FinishRecording() {
    if (!recorder_)
        return;
    std::string error;
    if (recorder_->Finish(&error)) {
        std::cerr << "tessaline: flight recorded to " << recorder_->Path() << '\n';
    } else {
        ShowMessageBox(theLauncher, QMessageBox::Warning, QStringLiteral("File Error"),
                       QString::fromStdString("The flight was not recorded: " + error));
    }
    recorder_.reset();
}
