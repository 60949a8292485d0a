// tessaline-scene [--out FILE] [--16] [--wireframe] [--flat] [--fullscreen] [--size WxH]
// Draws the test scene through the render device on the real OpenGL layer, presents it once
// and writes the back buffer as a PNG. Runs under any X server (xvfb-run for headless use).
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "TestScene.h"
#include "config/EngineSettings.h"
#include "platform/graphics/MemorySurface.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/QtPlatformWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"

namespace {

// The initial values are what a run without arguments uses: a windowed 800x600 picture at 32 bits,
// written to "scene.png".
struct Arguments {
    std::string out = "scene.png";
    int width = 800;
    int height = 600;
    int bitDepth = 32;
    bool windowed = true;
    SceneOptions scene;
};

// Splits at the first lower-case 'x': "800x600" has it at index 3, so the width comes from
// characters 0 to 2 and the height from those after index 3. A missing number, one too big for
// int, zero or a negative value gives false. The outputs may already be partly written by then, so
// callers must not use them after a failure.
bool ParseSize(std::string_view text, int* w, int* h) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto a = std::from_chars(text.data(), text.data() + x, *w);
    const auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), *h);
    return a.ec == std::errc() && b.ec == std::errc() && *w > 0 && *h > 0;
}

// Fills in only what the arguments name and leaves the other defaults alone; when an option is
// repeated, the last one wins. An unknown word, a bad size or a final "--out" or "--size" without
// its value gives false, which main answers with the usage text.
bool Parse(int argc, char** argv, Arguments* a) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            a->out = argv[++i];
        } else if (arg == "--16") {
            a->bitDepth = 16;
        } else if (arg == "--wireframe") {
            a->scene.wireframe = true;
        } else if (arg == "--flat") {
            a->scene.flat = true;
        } else if (arg == "--fullscreen") {
            a->windowed = false;
        } else if (arg == "--size" && i + 1 < argc) {
            if (!ParseSize(argv[++i], &a->width, &a->height))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Returns null when creation fails. Otherwise the caller holds the reference and must release it,
// as main does before the device shuts down.
IDirectDrawSurface7* MakeSurface(IDirectDraw7* dd, DWORD caps, int w, int h) {
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = caps;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    IDirectDrawSurface7* surface = nullptr;
    return Succeeded(dd->CreateSurface(&desc, &surface)) ? surface : nullptr;
}

// Fills a surface through Lock from a function giving 0x00RRGGBB per texel, keys black.
template <typename Texel>
void Paint(IDirectDrawSurface7* surface, Texel texel) {
    // A dynamic_cast of null yields null, so a surface that MakeSurface couldn't create is skipped
    // here and main needs no check before painting.
    auto* m = dynamic_cast<MemorySurface*>(surface);
    DDSURFACEDESC2 desc;
    if (!m || Failed(surface->Lock(nullptr, &desc, 0)))
        return;
    for (DWORD y = 0; y < m->Height(); ++y) {
        for (DWORD x = 0; x < m->Width(); ++x) {
            const uint32_t c = texel(static_cast<int>(x), static_cast<int>(y));
            // PackRgb converts to the surface's own depth, so the texel functions can keep to
            // 0x00RRGGBB whatever format the surface was given.
            m->SetPixelAt(
                x, y,
                MemorySurface::PackRgb(m->BitDepth(), (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        }
    }
    surface->Unlock(nullptr);
    DDCOLORKEY black;
    surface->SetColorKey(DDCKEY_SRCBLT, &black);
}

// Copies the locked back buffer pixel by pixel into a QImage, unpacking by bit depth, and saves it
// after unlocking. The result is false if the lock or the save fails.
bool WritePng(IDirectDrawSurface7* backBuffer, const std::string& path) {
    auto* m = dynamic_cast<MemorySurface*>(backBuffer);
    DDSURFACEDESC2 desc;
    if (!m || Failed(backBuffer->Lock(nullptr, &desc, 0)))
        return false;
    QImage image(static_cast<int>(m->Width()), static_cast<int>(m->Height()), QImage::Format_RGB32);
    for (DWORD y = 0; y < m->Height(); ++y) {
        for (DWORD x = 0; x < m->Width(); ++x) {
            uint8_t r, g, b;
            MemorySurface::UnpackRgb(m->BitDepth(), m->PixelAt(x, y), &r, &g, &b);
            image.setPixel(static_cast<int>(x), static_cast<int>(y), qRgb(r, g, b));
        }
    }
    backBuffer->Unlock(nullptr);
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!Parse(argc, argv, &args)) {
        std::fprintf(stderr,
                     "usage: tessaline-scene [--out FILE] [--16] [--wireframe] [--flat] "
                     "[--fullscreen] [--size WxH]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QtGraphicsSystem graphics;
    CDisplayEnumerator enumerator(graphics);
    enumerator.Enumerate();
    // Enumerate has to run before this count means anything; without a driver there is no point in
    // trying Init.
    if (DisplayDriverCount == 0) {
        std::fprintf(stderr, "tessaline-scene: no display driver with an OpenGL device\n");
        return 1;
    }
    QtPlatformWindow window;
    window.setTitle("Tessaline test scene");
    CRenderDevice device(graphics);
    if (!device.Init(&window, args.width, args.height, args.bitDepth, args.windowed)) {
        device.Shutdown();
        return 1;
    }
    if (args.windowed)
        window.show();
    // There is no running event loop in this tool, so pending window events are handled by hand,
    // here and again after Present.
    QGuiApplication::processEvents();

    IDirectDrawSurface7* texture = MakeSurface(device.directDraw, DDSCAPS_TEXTURE, 8, 8);
    Paint(texture, [](int x, int y) {
        if ((x + y) % 2 == 0)
            return 0x000000u;  // keyed: dropped
        // The upper four rows are white and the lower four red, which shows whether the texture is
        // the right way up. Texel (1, 0) has an odd sum and is white, (1, 4) is 0xFF4040, and (0,
        // 0) has an even sum and is keyed.
        return y < 4 ? 0xFFFFFFu : 0xFF4040u;
    });
    // Four glyphs: a box, a cross, a bar, a dot, white on black.
    IDirectDrawSurface7* font = MakeSurface(device.directDraw, DDSCAPS_OFFSCREENPLAIN, 32, 9);
    // Each glyph cell is 8 wide and 9 high, the size DrawText in the test scene cuts out. For x =
    // 14 the cell is 1 and cx is 6, so the cross is set at y = 6 on one diagonal and y = 2 on the
    // other.
    Paint(font, [](int x, int y) {
        const int cell = x / 8, cx = x % 8;
        bool on = false;
        if (cell == 0)
            on = cx == 0 || cx == 6 || y == 0 || y == 8;
        if (cell == 1)
            on = cx == y || cx == 8 - y;
        if (cell == 2)
            on = cx == 3;
        if (cell == 3)
            on = cx >= 2 && cx <= 4 && y >= 3 && y <= 5;
        return on ? 0xFFFFFFu : 0x000000u;
    });

    // The scene sets every switch itself; the settings file only lives for this run.
    QTemporaryDir settingsDir;
    EngineSettings settings(settingsDir.path().toStdString() + "/Engine.ini");
    DrawTestScene(device, settings, args.scene, texture, font);
    // Reads the frame before it is presented and keeps the result, so that the clean-up below runs
    // whether or not the file was written.
    const bool written = WritePng(device.backBuffer, args.out);
    device.Present();
    QGuiApplication::processEvents();
    // Both surfaces were made from device.directDraw, so they are released before Shutdown. Either
    // may be null if its creation failed.
    if (font)
        font->Release();
    if (texture)
        texture->Release();
    device.Shutdown();
    if (!written) {
        std::fprintf(stderr, "tessaline-scene: cannot write %s\n", args.out.c_str());
        return 1;
    }
    // These are the requested size and depth from the arguments, not values read back from the
    // picture.
    std::printf("%s: %dx%d, %d bits, %s\n", args.out.c_str(), args.width, args.height,
                args.bitDepth, args.windowed ? "window" : "full screen");
    return 0;
}
