/*
 * Brings up a render device on a visible window and runs the benchmarks around it. RunGlBenchmarks
 * creates the Qt application before any benchmark runs, since the windows and their event handling
 * depend on it.
 */
#include "bench/support/GlBench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>

#include "platform/qt/RasterThreads.h"
#include "render/DisplayEnumerator.h"

GlBenchDevice::GlBenchDevice(int width, int height) {
    CDisplayEnumerator enumerator(graphics);
    enumerator.Enumerate();
    if (DisplayDriverCount == 0 || !device.Init(&window, width, height, 32, true))
        return;
    window.show();
    // Exposure arrives as an event, so events are handled here, for about a second at most.
    for (int i = 0; i < 50 && !window.IsExposedNow(); ++i)
        QGuiApplication::processEvents(QEventLoop::AllEvents, 20);
    ok = true;
}

GlBenchDevice::~GlBenchDevice() {
    device.Shutdown();
}

int RunGlBenchmarks(int argc, char** argv, const char* runDirectory) {
    ChooseRasterThreads();
    if (runDirectory)
        std::filesystem::current_path(runDirectory);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
