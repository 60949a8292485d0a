// The command-line runs. Each sets up what the launcher holds before a run (the engine
// settings, the display table), prepares the run as the launcher's Start does (the file check,
// the run parameters), then lets the main frame start and close the run.
#include "app/commands/RunCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/fetch/EntryFile.h"
#include "app/fetch/FetchFrontEnd.h"
#include "app/flights/FlightHeader.h"
#include "app/flights/FlightRecorder.h"
#include "app/flights/KeyList.h"
#include "app/flights/KeyListSource.h"
#include "app/flights/RunFlightHeader.h"
#include "app/pictures/SnapshotFile.h"
#include "app/pictures/SnapshotSequence.h"
#include "app/profile/AppProfile.h"
#include "app/setup/ExitCodes.h"
#include "app/setup/ProgramSettings.h"
#include "app/setup/RunPreparation.h"
#include "app/view/MessageBox.h"
#include "app/view/MessageEcho.h"
#include "app/view/RunSession.h"
#include "app/view/ViewSurface.h"
#include "devices/InputDevices.h"
#include "platform/input/LiveInput.h"
#include "platform/input/ScanCodes.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/system/MonotonicTickClock.h"
#include "platform/system/ScriptedTickClock.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "render/SurfacePicture.h"
#include "world/World.h"

namespace {

constexpr int kBenchmarkWarmUpFrames = 60;
// How long a shown window may take to appear before the benchmark gives up waiting.
constexpr int kExposeWaitMs = 5000;
// How often the benchmark looks at the frame count (and handles the window's events). It
// counts the frames drawn between its first and its last look, so looking seldom costs no
// accuracy, while looking often would take processor time from the drawing it measures.
constexpr int kFramePollMicroseconds = 20000;
// A benchmark whose view draws nothing for this long (suspended, say) gives up.
constexpr int kStallMs = 10000;

// What the launcher holds before a run, for a run from the command line: the engine settings,
// the display system with its enumeration done, and the platform of the run. Made once the Qt
// application exists, since the displays are its screens.
struct CommandLinePlatform {
    CommandLinePlatform() {
        CDisplayEnumerator enumerator(graphics);
        enumerator.Enumerate();
    }

    ProgramSettings settings;
    QtGraphicsSystem graphics;
    RunPlatform run{graphics};
};

// The key list's first reading, before anything of the run is made: the exit code when it is
// not a list that can be played, else nothing.
std::optional<int> CheckKeys(KeyListSource& source) {
    switch (source.CheckList()) {
        case KeyListSource::Check::kOk:
            return std::nullopt;
        case KeyListSource::Check::kUnreadable:
            std::cerr << "tessaline: " << source.Error() << '\n';
            return kExitFailed;
        case KeyListSource::Check::kBadList:
            break;
    }
    std::cerr << "tessaline: " << source.Error() << '\n';
    if (!source.UnknownName().empty()) {
        std::cerr << "key names:";
        for (std::string_view name : DikNames()) std::cerr << ' ' << name;
        std::cerr << '\n';
    } else {
        std::cerr << UsageText();
    }
    return kExitUsage;
}

// What a flight's header says about the run it was recorded in, for this run.
FlightHeader ThisRunsHeader(const CommandLine& command) {
    return RunFlightHeader(command.file, command.width, command.height);
}

// A replay draws at the size its flight was flown at, unless --size says otherwise (then the
// warning says the sizes differ).
CommandLine WithTheFlightsSize(const CommandLine& command, const KeyListSource& keys) {
    CommandLine run = command;
    const std::optional<FlightHeader>& header = keys.Header();
    if (command.sizeGiven || !header)
        return run;
    if (header->width < 1 || header->width > CommandLine::kMaxSide || header->height < 1 ||
        header->height > CommandLine::kMaxSide)
        return run;
    run.width = header->width;
    run.height = header->height;
    return run;
}

// A flight recorded elsewhere still plays, but may not look the same: say why.
void WarnOfDifferences(const CommandLine& command, const KeyListSource& source) {
    if (!source.Header())
        return;
    const std::string differences = FlightDifferences(*source.Header(), ThisRunsHeader(command));
    if (!differences.empty())
        std::cerr << "tessaline: warning: the replay of " << command.keysFile
                  << " may differ from its flight: " << differences << '\n';
}

// What stops a command-line run goes to stderr, and in a box too when the user watches.
void SayWhyNot(const std::string& caption, const std::string& text, bool showBox) {
    if (showBox)
        ShowMessageBox(nullptr, QMessageBox::Warning, QString::fromLocal8Bit(caption),
                       QString::fromLocal8Bit(text));
    else
        EchoMessage(caption, text);
}

// The launcher's Start for a command-line run: on the first driver and device, with the size
// and depth asked for. An entry code stands for its cache file, fetched first when needed.
bool PrepareCommandRun(const CommandLine& command, bool windowed, bool showBox) {
    QuietFetchWait wait;
    const EntryFile entry = FileForText(command.file, AppProfile(), wait);
    if (entry.status != EntryFile::Status::kFile) {
        SayWhyNot(kFetchErrorCaption, entry.error.toLocal8Bit().toStdString(), showBox);
        return false;
    }
    RunChoice choice;
    choice.file = entry.file;
    choice.assembly = command.assembly;
    choice.width = command.width;
    choice.height = command.height;
    choice.depth = command.depth;
    choice.windowed = windowed;
    const RunPreparation prepared = PrepareRun(choice);
    if (prepared.ready)
        return true;
    SayWhyNot(prepared.caption, prepared.text, showBox);
    return false;
}

// Scripted runs nobody watches: their keys are played tick by tick on this thread, and their
// messages go to stderr only.
RunOptions UnattendedOptions() {
    RunOptions options;
    options.loopThread = false;
    options.messageBoxes = false;
    options.pictureKey = false;
    return options;
}

// Runs ticks on the calling thread, which holds the drawing context once the loop is stopped.
// The joystick is the list's alone: a real one would make the run differ from machine to
// machine. afterTick runs after each tick (null: nothing).
bool PlayKeys(KeyListSource& source, LiveInput& live, const std::function<bool()>& afterTick) {
    const DIJOYSTATE centred;
    if (theInputDevices)
        theInputDevices->SetScriptedJoystick(&centred);
    bool going = true;
    KeyListTarget target;
    target.setKey = [&live](uint8_t key, bool down) { live.SetKey(key, down); };
    target.setJoystick = [](const JoystickInput& stick) {
        DIJOYSTATE state;
        state.lX = stick.x;
        state.lY = stick.y;
        for (int b = 0; b < CInputDevices::kJoystickButtons; ++b)
            state.rgbButtons[b] = (stick.buttons >> b & 1u) != 0 ? 0x80 : 0;
        if (theInputDevices)
            theInputDevices->SetScriptedJoystick(&state);
    };
    target.tick = [&going, &afterTick] {
        // After a failed picture the rest of the list still passes, without ticks.
        if (!going)
            return;
        theWorld->Tick();
        if (afterTick && !afterTick())
            going = false;
    };
    const bool played = source.Play(target);
    if (!played)
        std::cerr << "tessaline: " << source.Error() << '\n';
    return played && going;
}

// What a scripted run does once its main frame has started up; it closes the session itself.
using ScriptedRunBody =
    std::function<int(RunSession& session, LiveInput& live, KeyListSource& keys)>;

// The part every scripted run shares: the key list, the Qt application, the platform, the
// prepared run and the main frame's start-up on clock with options; then body.
int RunScripted(const CommandLine& command, int argc, char** argv, ITickClock& clock,
                const RunOptions& options, const ScriptedRunBody& body) {
    KeyListSource keys(command.keys, command.keysFile, DikFromName);
    if (const std::optional<int> bad = CheckKeys(keys))
        return *bad;
    const CommandLine run = WithTheFlightsSize(command, keys);
    QApplication app(argc, argv);
    CommandLinePlatform platform;
    if (!PrepareCommandRun(run, true, false))
        return kExitFailed;
    WarnOfDifferences(run, keys);
    RunSession session(platform.run, clock, options, [] {});
    if (!session.StartUp()) {
        session.Close();
        return kExitFailed;
    }
    return body(session, platform.run.live, keys);
}

// --every K: a picture after every K-th tick while the list plays and the ticks after it run,
// then one of the last frame unless the last tick had one already.
int SnapshotSequenceRun(const CommandLine& command, RunSession& session, LiveInput& live,
                        KeyListSource& keys) {
    PictureSequence sequence(command.out, PictureSequence::DefaultWriters());
    int64_t ticks = 0;
    auto afterTick = [&] {
        ++ticks;
        if (ticks % command.every != 0)
            return true;
        theWorld->RenderFrame();
        SurfacePicture picture;
        return ReadSurfacePicture(theRenderDevice->backBuffer, &picture) &&
               sequence.Add(std::move(picture), ticks / command.every);
    };
    bool ok = PlayKeys(keys, live, afterTick);
    for (int i = 0; ok && i < command.ticks; ++i) {
        theWorld->Tick();
        ok = afterTick();
    }
    if (ok && (ticks == 0 || ticks % command.every != 0)) {
        theWorld->RenderFrame();
        SurfacePicture picture;
        ok = ReadSurfacePicture(theRenderDevice->backBuffer, &picture) &&
             sequence.Add(std::move(picture), ticks / command.every + 1);
    }
    std::string error;
    const bool written = sequence.Finish(&error);
    session.Close();
    if (!written) {
        std::cerr << "tessaline: " << error << '\n';
        return kExitFailed;
    }
    if (!ok) {
        std::cerr << "tessaline: the back buffer cannot be read\n";
        return kExitFailed;
    }
    return kExitOk;
}

int SnapshotRun(const CommandLine& command, RunSession& session, LiveInput& live,
                KeyListSource& keys) {
    if (command.every > 0)
        return SnapshotSequenceRun(command, session, live, keys);
    if (!PlayKeys(keys, live, nullptr)) {
        session.Close();
        return kExitFailed;
    }
    for (int i = 0; i < command.ticks; ++i) theWorld->Tick();
    theWorld->RenderFrame();
    std::string error;
    const bool written = WriteSurfacePng(theRenderDevice->backBuffer, command.out, &error);
    session.Close();
    if (!written) {
        std::cerr << "tessaline: " << error << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

int BenchmarkRun(const CommandLine& command, RunSession& session, LiveInput& live,
                 KeyListSource& keys) {
    session.Show();
    QElapsedTimer wait;
    wait.start();
    while (!session.Window().Surface().IsExposedNow() && wait.elapsed() < kExposeWaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!PlayKeys(keys, live, nullptr)) {
        session.Close();
        return kExitFailed;
    }

    // The loop thread notes when the last warm-up frame and the last timed frame have been
    // presented, so the figure holds exactly the frames asked for, however seldom this thread
    // looks.
    const uint64_t warmedUp = theWorld->FramesDrawn() + kBenchmarkWarmUpFrames;
    const uint64_t last = warmedUp + static_cast<uint64_t>(command.frames);
    std::atomic<int64_t> startNs{0};
    std::atomic<int64_t> endNs{0};
    theWorld->onFramePresented = [&startNs, &endNs, warmedUp, last](uint64_t frame) {
        const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        if (frame == warmedUp)
            startNs = now;
        else if (frame == last)
            endNs = now;
    };
    theWorld->StartLoop();

    // The loop thread draws as the running view does; this thread goes on handling the
    // window's events until the last timed frame is there.
    QElapsedTimer stall;
    stall.start();
    uint64_t seen = theWorld->FramesDrawn();
    while (endNs.load() == 0) {
        QApplication::processEvents(QEventLoop::AllEvents);
        // Escape in the key list, or the user, may have closed the run meanwhile.
        if (!theWorld || stall.elapsed() > kStallMs) {
            session.Close();
            std::cerr << "tessaline: the view was closed or stopped drawing before the end\n";
            return kExitFailed;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(kFramePollMicroseconds));
        const uint64_t now = theWorld ? theWorld->FramesDrawn() : seen;
        if (now != seen)
            stall.restart();
        seen = now;
    }
    const double seconds = static_cast<double>(endNs.load() - startNs.load()) / 1e9;
    std::printf("frames %d seconds %.3f fps %.1f\n", command.frames, seconds,
                seconds > 0 ? command.frames / seconds : 0.0);
    std::fflush(stdout);
    session.Close();
    return kExitOk;
}

}  // namespace

int RunView(const CommandLine& command, int argc, char** argv) {
    QApplication app(argc, argv);
    // The title bars of its boxes name the program, as the launcher's do ("File Error —
    // Tessaline").
    app.setApplicationDisplayName(QStringLiteral("Tessaline"));
    // The run ends the program itself, with its own exit code; a message box closed while no
    // other window shows must not end it first.
    app.setQuitOnLastWindowClosed(false);
    CommandLinePlatform platform;
    CommandLine current = command;
    if (!PrepareCommandRun(current, !command.fullscreen, true))
        return kExitFailed;

    // Before the run starts, so that its first tick is recorded too.
    std::unique_ptr<FlightRecorder> recorder;
    if (!command.record.empty()) {
        recorder = std::make_unique<FlightRecorder>(command.record, ThisRunsHeader(current));
        if (!recorder->Ok()) {
            SayWhyNot("File Error", recorder->Error(), true);
            return kExitFailed;
        }
    }

    MonotonicTickClock clock;
    int exitCode = kExitOk;
    std::unique_ptr<RunSession> session;
    std::string dropped;
    QObject context;
    std::function<void()> startRun;
    // Without a launcher, the end of the run is the end of the program, unless a file dropped
    // on the view ended it: then a run on that file follows. Queued: a close during start-up
    // comes before the event loop runs, and a window goes only after its own event.
    // The flight is the first run's: it is complete when that run has closed.
    std::string recordError;
    bool recorded = true;
    auto closed = [&] {
        QMetaObject::invokeMethod(
            &context,
            [&] {
                if (recorder) {
                    recorded = recorder->Finish(&recordError);
                    recorder.reset();
                }
                if (dropped.empty()) {
                    app.exit(exitCode);
                    return;
                }
                current.file = std::exchange(dropped, std::string());
                session.reset();
                if (!PrepareCommandRun(current, !command.fullscreen, true)) {
                    app.exit(kExitFailed);
                    return;
                }
                startRun();
            },
            Qt::QueuedConnection);
    };
    RunOptions options;
    options.fileDropped = [&](const std::string& file) {
        dropped = file;
        session->Close();
    };
    startRun = [&] {
        session = std::make_unique<RunSession>(platform.run, clock, options, closed);
        exitCode = kExitOk;
        if (session->StartUp())
            session->Show();
        else
            exitCode = kExitFailed;
    };
    startRun();
    const int ended = app.exec();
    if (!recorded) {
        std::cerr << "tessaline: the flight was not recorded: " << recordError << '\n';
        return kExitFailed;
    }
    return ended;
}

int RunSnapshot(const CommandLine& command, int argc, char** argv) {
    // Ticks are run one by one on this thread; no loop thread runs and no time passes.
    ScriptedTickClock clock;
    return RunScripted(command, argc, argv, clock, UnattendedOptions(),
                       [&command](RunSession& session, LiveInput& live, KeyListSource& keys) {
                           return SnapshotRun(command, session, live, keys);
                       });
}

int RunBenchmark(const CommandLine& command, int argc, char** argv) {
    MonotonicTickClock clock;
    // The keys are played on this thread first, tick by tick; then the loop thread runs. A
    // monitor's refresh must not cap the figure.
    RunOptions options = UnattendedOptions();
    options.verticalSync = false;
    return RunScripted(command, argc, argv, clock, options,
                       [&command](RunSession& session, LiveInput& live, KeyListSource& keys) {
                           return BenchmarkRun(command, session, live, keys);
                       });
}
