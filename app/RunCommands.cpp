// The command-line runs. Each sets up what the launcher holds before a run (the engine
// settings, the display table) and what its Start does (the file check, the run parameters),
// then lets the main frame start and close the run.
#include "app/RunCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/KeyList.h"
#include "app/MessageEcho.h"
#include "app/RunSession.h"
#include "app/ScriptedTickClock.h"
#include "app/SnapshotFile.h"
#include "app/ViewSurface.h"
#include "config/EngineSettings.h"
#include "platform/input/LiveInput.h"
#include "platform/input/ScanCodes.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/system/MonotonicTickClock.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "world/RunParameters.h"
#include "world/World.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kBenchmarkWarmUpFrames = 60;
// How long a shown window may take to appear before the benchmark gives up waiting.
constexpr int kExposeWaitMs = 5000;
// How often the benchmark looks at the frame count (and handles the window's events). It
// counts the frames drawn between its first and its last look, so looking seldom costs no
// accuracy, while looking often would take processor time from the drawing it measures.
constexpr int kFramePollMicroseconds = 20000;
// A benchmark whose view draws nothing for this long (suspended, say) gives up.
constexpr int kStallMs = 10000;

// The engine settings the application keeps for the whole program.
class ProgramSettings {
public:
    ProgramSettings() : settings_("Engine.ini") { theSettings = &settings_; }
    ~ProgramSettings() { theSettings = nullptr; }
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

private:
    EngineSettings settings_;
};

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

// As the launcher's Start: the file must open before anything of the run is made.
bool MoleculeFileOpens(const std::string& file, bool showBox) {
    std::ifstream in(file, std::ios::binary);
    if (in.is_open())
        return true;
    const std::string text = "Couldn't open " + file;
    EchoMessage("File Error", text);
    if (showBox)
        QMessageBox::warning(nullptr, QStringLiteral("File Error"), QString::fromStdString(text));
    return false;
}

// The run on the first driver and device, with the size and depth asked for.
void SetRunParameters(const CommandLine& command, bool windowed) {
    SelectedDriver = 0;
    SelectedDevice = 0;
    ScreenWidth = command.width;
    ScreenHeight = command.height;
    ScreenBitDepth = command.depth;
    Windowed = windowed;
    PdbFileName = command.file;
}

// What every command-line run does before its start-up, as the launcher's Start does: the file
// check, then the run parameters.
bool PrepareRun(const CommandLine& command, bool windowed, bool showBox) {
    if (!MoleculeFileOpens(command.file, showBox))
        return false;
    SetRunParameters(command, windowed);
    return true;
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

}  // namespace

int RunView(const CommandLine& command, int argc, char** argv) {
    QApplication app(argc, argv);
    // The run ends the program itself, with its own exit code; a message box closed while no
    // other window shows must not end it first.
    app.setQuitOnLastWindowClosed(false);
    CommandLinePlatform platform;
    if (!PrepareRun(command, !command.fullscreen, true))
        return kExitFailed;

    MonotonicTickClock clock;
    int exitCode = kExitOk;
    // Without a launcher, the end of the run is the end of the program. The exit is queued: a
    // close during start-up comes before the event loop runs.
    RunSession session(platform.run, clock, RunOptions{}, [&app, &exitCode] {
        QMetaObject::invokeMethod(
            &app, [&app, &exitCode] { app.exit(exitCode); }, Qt::QueuedConnection);
    });
    if (session.StartUp())
        session.Show();
    else
        exitCode = kExitFailed;
    return app.exec();
}

int RunSnapshot(const CommandLine& command, int argc, char** argv) {
    std::vector<KeyListItem> keys;
    if (!ParseKeys(command.keys, &keys))
        return kExitUsage;
    QApplication app(argc, argv);
    CommandLinePlatform platform;
    if (!PrepareRun(command, true, false))
        return kExitFailed;

    // Ticks are run one by one below, on this thread; no loop thread runs and no time passes.
    ScriptedTickClock clock;
    RunSession session(platform.run, clock, UnattendedOptions(), [] {});
    if (!session.StartUp()) {
        session.Close();
        return kExitFailed;
    }
    PlayKeys(keys, platform.run.live);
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

int RunBenchmark(const CommandLine& command, int argc, char** argv) {
    std::vector<KeyListItem> keys;
    if (!ParseKeys(command.keys, &keys))
        return kExitUsage;
    QApplication app(argc, argv);
    CommandLinePlatform platform;
    if (!PrepareRun(command, true, false))
        return kExitFailed;

    MonotonicTickClock clock;
    // The keys are played on this thread first, tick by tick; then the loop thread runs. A
    // monitor's refresh must not cap the figure.
    RunOptions options = UnattendedOptions();
    options.verticalSync = false;
    RunSession session(platform.run, clock, options, [] {});
    if (!session.StartUp()) {
        session.Close();
        return kExitFailed;
    }
    session.Show();
    QElapsedTimer wait;
    wait.start();
    while (!session.Window().Surface().IsExposedNow() && wait.elapsed() < kExposeWaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    PlayKeys(keys, platform.run.live);
    theWorld->StartLoop();

    // The loop thread draws as the running view does; this thread goes on handling the
    // window's events and watches the frame count.
    auto framesAtLeast = [](uint64_t count) {
        QElapsedTimer stall;
        stall.start();
        uint64_t seen = theWorld->FramesDrawn();
        while (seen < count) {
            QApplication::processEvents(QEventLoop::AllEvents);
            // Escape in the key list, or the user, may have closed the run meanwhile.
            if (!theWorld)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(kFramePollMicroseconds));
            const uint64_t now = theWorld->FramesDrawn();
            if (now != seen)
                stall.restart();
            seen = now;
            if (stall.elapsed() > kStallMs)
                return false;
        }
        return true;
    };
    const uint64_t warmedUp = theWorld->FramesDrawn() + kBenchmarkWarmUpFrames;
    if (!framesAtLeast(warmedUp)) {
        session.Close();
        std::cerr << "tessaline: the view was closed or stopped drawing before the end\n";
        return kExitFailed;
    }
    const uint64_t first = theWorld->FramesDrawn();
    QElapsedTimer timer;
    timer.start();
    const bool done = framesAtLeast(first + static_cast<uint64_t>(command.frames));
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const uint64_t frames = done ? theWorld->FramesDrawn() - first : 0;
    if (!done) {
        session.Close();
        std::cerr << "tessaline: the view was closed or stopped drawing before the end\n";
        return kExitFailed;
    }
    std::printf("frames %llu seconds %.3f fps %.1f\n", static_cast<unsigned long long>(frames),
                seconds, seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    std::fflush(stdout);
    session.Close();
    return kExitOk;
}
