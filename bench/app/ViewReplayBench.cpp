// The frames of three views of the running program at 800 x 600 x 32, windowed, without
// vertical sync, as "tessaline --benchmark" draws them: the sample 1tii at the start view, 1tii
// tiled twenty times (113,680 atoms) at the start view, and the tiled molecule turned half round
// (Z held for 314 ticks). Each frame is the world's whole frame: the scene's passes, the texts
// and the present. Run under xvfb-run; the tiled file is made at run time. Frames per second are
// the rate counter; pin it with taskset to compare with a run on few cores.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <string>

#include "app/setup/ProgramSettings.h"
#include "app/view/RunSession.h"
#include "app/view/ViewSurface.h"
#include "bench/molecule/PdbTiler.h"
#include "platform/input/KeyCodes.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/RasterThreads.h"
#include "platform/system/ScriptedTickClock.h"
#include "render/DisplayEnumerator.h"
#include "world/RunParameters.h"
#include "world/World.h"

namespace {

constexpr int kExposeWaitMs = 5000;
constexpr int kTiledCopies = 20;
constexpr int kHalfTurnTicks = 314;  // 0.01 radians a tick

enum View { kSampleStart, kTiledStart, kTiledTurned };

std::string theTiledFile;

void BM_ViewFrame(benchmark::State& state) {
    const auto view = static_cast<View>(state.range(0));
    const std::string file =
        view == kSampleStart ? std::string(TESSALINE_RUN_DIR "/PDB/1tii.pdb") : theTiledFile;
    if (file.empty()) {
        state.SkipWithError("cannot write the tiled molecule");
        return;
    }
    ProgramSettings settings;
    QtGraphicsSystem graphics;
    CDisplayEnumerator enumerator(graphics);
    enumerator.Enumerate();
    RunPlatform platform(graphics);
    SelectedDriver = 0;
    SelectedDevice = 0;
    ScreenWidth = 800;
    ScreenHeight = 600;
    ScreenBitDepth = 32;
    Windowed = true;
    PdbFileName = file;

    ScriptedTickClock clock;
    RunOptions options;
    options.loopThread = false;
    options.messageBoxes = false;
    options.verticalSync = false;
    RunSession session(platform, clock, options, [] {});
    if (!session.StartUp()) {
        session.Close();
        state.SkipWithError("the run does not start");
        return;
    }
    session.Show();
    QElapsedTimer wait;
    wait.start();
    while (!session.Window().Surface().IsExposedNow() && wait.elapsed() < kExposeWaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (view == kTiledTurned) {
        platform.live.SetKey(DIK_Z, true);
        for (int i = 0; i < kHalfTurnTicks; ++i) theWorld->Tick();
        platform.live.SetKey(DIK_Z, false);
        theWorld->Tick();
    }
    // The first frames at the window's size settle how they are presented.
    for (int i = 0; i < 3; ++i) theWorld->RenderFrame();
    for (auto _ : state) {
        theWorld->RenderFrame();
        QApplication::processEvents();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    session.Close();
}
BENCHMARK(BM_ViewFrame)
    ->ArgName("view")
    ->DenseRange(kSampleStart, kTiledTurned)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    ChooseRasterThreads();
    // The program's tables, archive and settings are read from its run directory.
    std::filesystem::current_path(TESSALINE_RUN_DIR);
    const std::string dir = MakeTempDir();
    const std::string tiled = dir + "/1tii_x20.pdb";
    if (WriteGridTiledPdb(TESSALINE_RUN_DIR "/PDB/1tii.pdb", tiled, kTiledCopies))
        theTiledFile = tiled;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveTree(dir);
    return 0;
}
