// The runs the launcher starts, one after another: each Start makes a new run session on
// platform services kept for the whole program, and each run's close deletes it and brings
// the launcher back with its choices.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "app/view/RunSession.h"
#include "platform/system/MonotonicTickClock.h"

class FlightRecorder;
class IGraphicsSystem;

class LauncherRuns {
public:
    // graphics: the display system the launcher enumerated. menu: the "&?" items of a
    // windowed run's menu.
    LauncherRuns(IGraphicsSystem& graphics, ViewMenuCommands menu);
    ~LauncherRuns();

    LauncherRuns(const LauncherRuns&) = delete;
    LauncherRuns& operator=(const LauncherRuns&) = delete;

    // The launcher's StartRun, with the run parameters its Start has set: the main frame in a
    // window with its menu, or full screen, started up and shown. False when the start-up
    // failed: its message has been shown, and the run closes by itself and brings the launcher
    // back.
    bool StartRun();

private:
    // After run number run has closed: it goes, and the launcher comes back.
    void Closed(unsigned run);
    // "Record flight": a recorder for the run about to start, its file beside the pictures.
    void StartRecording();
    void FinishRecording();

    RunPlatform platform_;
    MonotonicTickClock clock_;
    ViewMenuCommands menu_;
    std::unique_ptr<FlightRecorder> recorder_;  // the running run's, while it is recorded
    std::unique_ptr<RunSession> session_;
    unsigned run_ = 0;         // the number of the session, counted from 1
    std::string droppedFile_;  // dropped on the running view: the next run's file
    // What a closed run's queued end is bound to: it is dropped if this object goes first.
    QObject context_;
};
