// The command-line runs. Each sets up what the launcher holds before a run (the engine
// settings, the display table) and what its Start does (the file check, the run parameters),
// then lets the main frame start and close the run.
#include "app/RunCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSurfaceFormat>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/KeyList.h"
#include "app/MainFrameWindow.h"
#include "app/MessageEcho.h"
#include "app/ScriptedTickClock.h"
#include "app/SnapshotFile.h"
#include "app/ViewSurface.h"
#include "config/EngineSettings.h"
#include "platform/input/LiveInput.h"
#include "platform/input/ScanCodes.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/sdl/SdlInputSystem.h"
#include "platform/sdl/SdlSoundSystem.h"
#include "platform/system/MonotonicTickClock.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "world/MainFrame.h"
#include "world/RunParameters.h"
#include "world/World.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kBenchmarkWarmUpFrames = 60;
// How long a shown window may take to appear before the benchmark gives up waiting.
constexpr int kExposeWaitMs = 5000;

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

// The platform services of one run: the display, the live keyboard and mouse with the SDL
// joystick, the sound output.
struct RunPlatform {
    LiveInput live;
    QtGraphicsSystem graphics;
    SdlInputSystem input{live};
    SdlSoundSystem sound;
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

void EnumerateDisplays(RunPlatform& platform) {
    CDisplayEnumerator enumerator(platform.graphics);
    enumerator.Enumerate();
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
    ProgramSettings settings;
    RunPlatform platform;
    EnumerateDisplays(platform);
    if (!MoleculeFileOpens(command.file, true))
        return kExitFailed;
    SetRunParameters(command, !command.fullscreen);

    MonotonicTickClock clock;
    MainFrameWindow window(platform.live, Windowed, ScreenWidth, ScreenHeight);
    CMainFrame frame(window.Surface(), RunServices{platform.graphics, platform.input,
                                                    platform.sound, clock});
    int exitCode = kExitOk;
    // Until a launcher takes over, the end of the run is the end of the program. The exit is
    // queued: a close during start-up comes before the event loop runs.
    window.Attach(frame, [&app, &exitCode] {
        QMetaObject::invokeMethod(&app, [&app, &exitCode] { app.exit(exitCode); },
                                  Qt::QueuedConnection);
    });
    window.SetStartingUp(true);
    const bool started = frame.StartUp();
    if (!started) {
        exitCode = kExitFailed;
        window.Surface().PostCloseRequest();
    }
    window.SetStartingUp(false);
    if (started)
        window.Show();
    return app.exec();
}

int RunSnapshot(const CommandLine& command, int argc, char** argv) {
    std::vector<KeyListItem> keys;
    if (!ParseKeys(command.keys, &keys))
        return kExitUsage;
    QApplication app(argc, argv);
    ProgramSettings settings;
    RunPlatform platform;
    EnumerateDisplays(platform);
    if (!MoleculeFileOpens(command.file, false))
        return kExitFailed;
    SetRunParameters(command, true);

    // Ticks are run one by one below; the loop thread, until it is stopped, never sees time
    // pass and only draws.
    ScriptedTickClock clock;
    MainFrameWindow window(platform.live, true, ScreenWidth, ScreenHeight);
    window.Surface().SetMessageBoxesShown(false);
    CMainFrame frame(window.Surface(), RunServices{platform.graphics, platform.input,
                                                    platform.sound, clock});
    window.Attach(frame, [] {});
    if (!frame.StartUp()) {
        window.Close();
        return kExitFailed;
    }
    theWorld->StopLoop();
    PlayKeys(keys, platform.live);
    for (int i = 0; i < command.ticks; ++i) theWorld->Tick();
    theWorld->RenderFrame();
    std::string error;
    const bool written = WriteSurfacePng(theRenderDevice->backBuffer, command.out, &error);
    window.Close();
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
    // Asked before any window exists: a monitor's refresh must not cap the figure.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    ProgramSettings settings;
    RunPlatform platform;
    EnumerateDisplays(platform);
    if (!MoleculeFileOpens(command.file, false))
        return kExitFailed;
    SetRunParameters(command, true);

    MonotonicTickClock clock;
    MainFrameWindow window(platform.live, true, ScreenWidth, ScreenHeight);
    window.Surface().SetMessageBoxesShown(false);
    CMainFrame frame(window.Surface(), RunServices{platform.graphics, platform.input,
                                                    platform.sound, clock});
    window.Attach(frame, [] {});
    if (!frame.StartUp()) {
        window.Close();
        return kExitFailed;
    }
    window.Show();
    QElapsedTimer wait;
    wait.start();
    while (!window.Surface().IsExposedNow() && wait.elapsed() < kExposeWaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);

    // The passes are counted here, on this thread, once the loop thread has handed the
    // context back: the same passes the loop thread runs, each ticks as the clock demands
    // and draws one frame.
    theWorld->StopLoop();
    PlayKeys(keys, platform.live);
    LastTickTime = 0;
    FpsWindowStart = 0;
    FrameCounter = 0;
    theWorld->active = true;
    for (int i = 0; i < kBenchmarkWarmUpFrames; ++i) theWorld->RunPass();
    QElapsedTimer timer;
    timer.start();
    const int frames = command.frames;
    for (int i = 0; i < frames; ++i) theWorld->RunPass();
    // The last present is only queued; the frames are done when the GL work is.
    DDSURFACEDESC2 desc;
    if (Succeeded(theRenderDevice->backBuffer->Lock(nullptr, &desc, 0)))
        theRenderDevice->backBuffer->Unlock(nullptr);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("frames %d seconds %.3f fps %.1f\n", frames, seconds,
                seconds > 0 ? frames / seconds : 0.0);
    std::fflush(stdout);
    window.Close();
    return kExitOk;
}
