// What the world's loop adds to a frame at 800 x 600 through the real device: the device's
// empty frame (clear, begin, end, present) against a loop pass of the running view's scene
// (the indicator cube, a frame-rate text, the tick that falls due), both windowed. The pass of
// the loop alone, without a device, shows its own bookkeeping. Run under xvfb-run from the run
// directory, so that "Resources.dat" is found; frames per second are the rate counter.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "config/EngineSettings.h"
#include "platform/fake/FakeWindow.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/QtPlatformWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "world/RunParameters.h"
#include "world/Scene.h"
#include "world/SceneState.h"
#include "world/World.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// One windowed run's devices, set up once for all benchmarks.
struct Run {
    Run() {
        archive.Open("Resources.dat");
        theArchive = &archive;
        settings = std::make_unique<EngineSettings>(dir.filePath("Engine.ini").toStdString());
        theSettings = settings.get();
        CDisplayEnumerator enumerator(graphics);
        enumerator.Enumerate();
        window.SetClientSize(kWidth, kHeight);
        window.show();
        // Only an exposed window is presented to; until then a present costs nothing.
        for (int i = 0; i < 1000 && !window.IsExposedNow(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        device = std::make_unique<CRenderDevice>(graphics);
        ok = device->Init(&window, kWidth, kHeight, 32, true);
        device->textureDirectory = "Data/Textures/";
        theRenderDevice = device.get();
        ScreenWidth = kWidth;
        ScreenHeight = kHeight;
        Windowed = true;
    }
    ~Run() {
        device->Shutdown();
        theRenderDevice = nullptr;
        theSettings = nullptr;
        theArchive = nullptr;
    }

    QTemporaryDir dir;
    CResourceArchive archive;
    std::unique_ptr<EngineSettings> settings;
    QtGraphicsSystem graphics;
    QtPlatformWindow window;
    std::unique_ptr<CRenderDevice> device;
    bool ok = false;
};

Run* theRun = nullptr;

void EmptyDeviceFrame(benchmark::State& state) {
    if (!theRun->ok) {
        state.SkipWithError("no render device");
        return;
    }
    IDirect3DDevice7* device = theRun->device->device;
    const D3DRECT screen{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        device->Clear(1, &screen, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x30, 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        theRun->device->Present();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(EmptyDeviceFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void WorldLoopPass(benchmark::State& state) {
    if (!theRun->ok) {
        state.SkipWithError("no render device");
        return;
    }
    CWorld world(&theRun->window);
    theWorld = &world;
    world.Start(false);
    // 0: cube and frame-rate text, 1: text only, 2: cube only, 3: neither.
    ShowFps = state.range(0) == 0 || state.range(0) == 1;
    ShowInfo = state.range(0) == 0 || state.range(0) == 2;
    world.active = true;
    world.running = true;
    for (auto _ : state) world.RunPass();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    world.Stop();
    theWorld = nullptr;
}
BENCHMARK(WorldLoopPass)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bookkeeping of a pass: clock read, lock, frame counter; no scene and no device.
void LoopPassWithoutDevice(benchmark::State& state) {
    CRenderDevice* saved = theRenderDevice;
    theRenderDevice = nullptr;
    FakeWindow window(kWidth, kHeight);
    CWorld world(&window);
    world.active = true;
    world.running = true;
    for (auto _ : state) world.RunPass();
    theRenderDevice = saved;
}
BENCHMARK(LoopPassWithoutDevice)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Run run;
    theRun = &run;
    benchmark::RunSpecifiedBenchmarks();
    theRun = nullptr;
    benchmark::Shutdown();
    return 0;
}
