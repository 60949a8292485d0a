// The command-line runs. Each sets up what the launcher holds before a run (the engine
// settings, the display table), prepares the run as the launcher's Start does (the file check,
// the run parameters), then lets the main frame start and close the run.
#include "app/RunCommands.h"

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
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppProfile.h"
#include "app/EntryCode.h"
#include "app/EntryFetchNow.h"
#include "app/ExitCodes.h"
#include "app/KeyList.h"
#include "app/MessageBox.h"
#include "app/MessageEcho.h"
#include "app/ProgramSettings.h"
#include "app/RunPreparation.h"
#include "app/RunSession.h"
#include "app/SnapshotFile.h"
#include "app/ViewSurface.h"
#include "platform/input/LiveInput.h"
#include "platform/input/ScanCodes.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/system/MonotonicTickClock.h"
#include "platform/system/ScriptedTickClock.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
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

bool ParseKeys(const std::string& list, std::vector<KeyListItem>* items) {
    const KeyListParse parse = ParseKeyList(list, DikFromName);
    if (parse.ok) {
        *items = parse.items;
        return true;
    }
    std::cerr << "tessaline: " << parse.error << '\n';
    if (!parse.unknownName.empty()) {
        std::cerr << "key names:";
        for (std::string_view name : DikNames()) std::cerr << ' ' << name;
        std::cerr << '\n';
    } else {
        std::cerr << UsageText();
    }
    return false;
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
    RunChoice choice;
    choice.file = command.file;
    if (IsEntryCode(command.file)) {
        QString path, error;
        if (!FetchEntryNow(QString::fromStdString(command.file), AppProfile(), &path, &error)) {
            SayWhyNot("File Error", error.toStdString(), showBox);
            return false;
        }
        choice.file = QFile::encodeName(path).toStdString();
    }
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
void PlayKeys(const std::vector<KeyListItem>& keys, LiveInput& live) {
    PlayKeyList(
        keys, [&live](uint8_t key, bool down) { live.SetKey(key, down); },
        [] { theWorld->Tick(); });
}

// What a scripted run does once its main frame has started up; it closes the session itself.
using ScriptedRunBody =
    std::function<int(RunSession& session, LiveInput& live, const std::vector<KeyListItem>& keys)>;

// The part every scripted run shares: the key list, the Qt application, the platform, the
// prepared run and the main frame's start-up on clock with options; then body.
int RunScripted(const CommandLine& command, int argc, char** argv, ITickClock& clock,
                const RunOptions& options, const ScriptedRunBody& body) {
    std::vector<KeyListItem> keys;
    if (!ParseKeys(command.keys, &keys))
        return kExitUsage;
    QApplication app(argc, argv);
    CommandLinePlatform platform;
    if (!PrepareCommandRun(command, true, false))
        return kExitFailed;
    RunSession session(platform.run, clock, options, [] {});
    if (!session.StartUp()) {
        session.Close();
        return kExitFailed;
    }
    return body(session, platform.run.live, keys);
}

int SnapshotRun(const CommandLine& command, RunSession& session, LiveInput& live,
                const std::vector<KeyListItem>& keys) {
    PlayKeys(keys, live);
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
                 const std::vector<KeyListItem>& keys) {
    session.Show();
    QElapsedTimer wait;
    wait.start();
    while (!session.Window().Surface().IsExposedNow() && wait.elapsed() < kExposeWaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    PlayKeys(keys, live);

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
    // The run ends the program itself, with its own exit code; a message box closed while no
    // other window shows must not end it first.
    app.setQuitOnLastWindowClosed(false);
    CommandLinePlatform platform;
    CommandLine current = command;
    if (!PrepareCommandRun(current, !command.fullscreen, true))
        return kExitFailed;

    MonotonicTickClock clock;
    int exitCode = kExitOk;
    std::unique_ptr<RunSession> session;
    std::string dropped;
    QObject context;
    std::function<void()> startRun;
    // Without a launcher, the end of the run is the end of the program, unless a file dropped
    // on the view ended it: then a run on that file follows. Queued: a close during start-up
    // comes before the event loop runs, and a window goes only after its own event.
    auto closed = [&] {
        QMetaObject::invokeMethod(
            &context,
            [&] {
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
    return app.exec();
}

int RunSnapshot(const CommandLine& command, int argc, char** argv) {
    // Ticks are run one by one on this thread; no loop thread runs and no time passes.
    ScriptedTickClock clock;
    return RunScripted(
        command, argc, argv, clock, UnattendedOptions(),
        [&command](RunSession& session, LiveInput& live, const std::vector<KeyListItem>& keys) {
            return SnapshotRun(command, session, live, keys);
        });
}

int RunBenchmark(const CommandLine& command, int argc, char** argv) {
    MonotonicTickClock clock;
    // The keys are played on this thread first, tick by tick; then the loop thread runs. A
    // monitor's refresh must not cap the figure.
    RunOptions options = UnattendedOptions();
    options.verticalSync = false;
    return RunScripted(
        command, argc, argv, clock, options,
        [&command](RunSession& session, LiveInput& live, const std::vector<KeyListItem>& keys) {
            return BenchmarkRun(command, session, live, keys);
        });
}
