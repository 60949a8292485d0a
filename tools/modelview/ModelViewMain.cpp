// tessaline-models [--out DIR] [--16]: draws the generated models, the indicator cube and the
// font from the run directory's "Resources.dat" through the render device on the real OpenGL
// layer and writes one PNG per view into DIR. Run it in the run directory under an X server
// (xvfb-run for headless use).
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "config/EngineSettings.h"
#include "platform/graphics/MemorySurface.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/QtPlatformWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/ModelCache.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "tools/modelview/ModelViews.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Locks the back buffer and turns each pixel into 8-bit red, green and blue with UnpackRgb at the
// surface's own depth, so one loop serves both the 16-bit and the 32-bit run. A surface that is no
// MemorySurface, or one that won't lock, gives false and no file.
bool WritePng(IDirectDrawSurface7* backBuffer, const std::string& path) {
    auto* pixels = dynamic_cast<MemorySurface*>(backBuffer);
    DDSURFACEDESC2 desc;
    if (pixels == nullptr || Failed(backBuffer->Lock(nullptr, &desc, 0)))
        return false;
    QImage image(static_cast<int>(pixels->Width()), static_cast<int>(pixels->Height()),
                 QImage::Format_RGB32);
    for (DWORD y = 0; y < pixels->Height(); ++y) {
        for (DWORD x = 0; x < pixels->Width(); ++x) {
            uint8_t r = 0, g = 0, b = 0;
            MemorySurface::UnpackRgb(pixels->BitDepth(), pixels->PixelAt(x, y), &r, &g, &b);
            image.setPixel(static_cast<int>(x), static_cast<int>(y), qRgb(r, g, b));
        }
    }
    // The QImage holds its own pixels, so the lock can end before the slower PNG encoding.
    backBuffer->Unlock(nullptr);
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = ".";
    int bitDepth = 32;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // With "--out" as the last argument there is no value to take, so it falls through to the
        // usage message and exit code 2.
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--16") {
            bitDepth = 16;
        } else {
            std::fprintf(stderr, "usage: tessaline-models [--out DIR] [--16]\n");
            return 2;
        }
    }
    // Users expect a tool asked to write into a folder to make it.
    std::error_code madeDir;
    // A folder that already exists is no error here; madeDir is set only when the path can't be
    // made or is not a directory.
    std::filesystem::create_directories(outDir, madeDir);
    if (madeDir) {
        std::fprintf(stderr, "tessaline-models: cannot create %s: %s\n", outDir.c_str(),
                     madeDir.message().c_str());
        return 1;
    }
    // Qt sees the arguments only after the loop above has accepted them, so Qt's own switches such
    // as "-platform" end in the usage message.
    QGuiApplication app(argc, argv);
    CResourceArchive archive;
    if (!archive.Open("Resources.dat")) {
        std::fprintf(stderr, "tessaline-models: %s\n", archive.error.c_str());
        return 1;
    }
    theArchive = &archive;

    QtGraphicsSystem graphics;
    CDisplayEnumerator enumerator(graphics);
    enumerator.Enumerate();
    if (DisplayDriverCount == 0) {
        std::fprintf(stderr, "tessaline-models: no display driver with an OpenGL device\n");
        return 1;
    }
    QtPlatformWindow window;
    window.setTitle("Tessaline models");
    CRenderDevice device(graphics);
    if (!device.Init(&window, kWidth, kHeight, bitDepth, true)) {
        device.Shutdown();
        return 1;
    }
    // The asset packer stores textures under this prefix, while the colour table below is named
    // without it.
    device.textureDirectory = "Data/Textures/";
    theRenderDevice = &device;
    window.show();
    QGuiApplication::processEvents();
    device.LoadTransparentColor("TransCol.bmp");

    QTemporaryDir settingsDir;  // the defaults, without touching a real Engine.ini
    // One settings object serves the whole list of views, so a view that changes a switch must put
    // it back, as BubbleUnscaled does with RENDER_FOG.
    EngineSettings settings(settingsDir.path().toStdString() + "/Engine.ini");
    int failures = 0;
    for (const ModelView& view : ModelViews()) {
        view.draw(device, settings);
        const std::string path = outDir + "/" + view.file;
        // The picture is read before Present, so it doesn't depend on what presenting leaves in
        // the back buffer. A failed write is counted and the remaining views still run.
        if (WritePng(device.backBuffer, path)) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "tessaline-models: cannot write %s\n", path.c_str());
            ++failures;
        }
        device.Present();
        QGuiApplication::processEvents();
    }
    // Models go first, while the device is up and theRenderDevice still points to it. Both globals
    // are cleared before main's locals, which they point to, are destroyed.
    FreeModels();
    theRenderDevice = nullptr;
    device.Shutdown();
    theArchive = nullptr;
    return failures == 0 ? 0 : 1;
}
