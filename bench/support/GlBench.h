// What the benchmark programs that draw through the real OpenGL device share: the device of a
// windowed run on a shown window, and the program's main().
#pragma once

#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/QtPlatformWindow.h"
#include "render/RenderDevice.h"

// The displays enumerated, a render device of width x height at 32 bits initialised on a window,
// and the window shown and exposed (only an exposed window is presented to). Check ok first.
struct GlBenchDevice {
    GlBenchDevice(int width, int height);
    ~GlBenchDevice();
    GlBenchDevice(const GlBenchDevice&) = delete;
    GlBenchDevice& operator=(const GlBenchDevice&) = delete;

    QtGraphicsSystem graphics;
    QtPlatformWindow window;
    CRenderDevice device{graphics};
    bool ok = false;
};

// main() of such a program: the raster threads chosen as the program chooses them, the current
// directory moved to runDirectory (where the tables and the archive are; null: stays), Qt's GUI
// application, then the benchmarks named on the command line.
int RunGlBenchmarks(int argc, char** argv, const char* runDirectory);
