// A run's process-wide objects against the fakes, for the world, scene and head-up tests: the
// recording display system with a render device set up as the main frame does it, engine
// settings in a temporary directory, a font image in the image table, and the scene state
// emptied before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "devices/InputDevices.h"
#include "platform/fake/FakeCallLog.h"
#include "platform/fake/FakeDirect3DDevice.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeInputSystem.h"
#include "platform/fake/FakeWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/ModelCache.h"
#include "render/RenderDevice.h"
#include "tests/render/ResourceFixtures.h"
#include "world/BitmapFont.h"
#include "world/HudText.h"
#include "world/MoleculeCache.h"
#include "world/RunParameters.h"
#include "world/SceneObject.h"
#include "world/SceneState.h"
#include "world/World.h"

namespace worldtest {

// The font image the tests give the world: 40 glyphs per row, enough rows for codes 32 to 127.
constexpr int kFontRows = 3;

// A glyph blitted onto the back buffer, read back from the call log.
struct Glyph {
    int x = 0;
    int y = 0;
    RECT cell;
};

inline std::vector<Glyph> GlyphsOn(const FakeCallLog& log, const std::string& surface) {
    std::vector<Glyph> glyphs;
    for (const FakeCall& call : log.Calls()) {
        if (call.object != surface || call.method != "BltFast")
            continue;
        Glyph g;
        char source[32] = {};
        // "BltFast(target, x, y, source, {l,t,r,b}, flags)"
        if (std::sscanf(call.line.c_str(), "BltFast(%*[^,], %d, %d, %31[^,], {%d,%d,%d,%d}", &g.x,
                        &g.y, source, &g.cell.left, &g.cell.top, &g.cell.right,
                        &g.cell.bottom) == 7)
            glyphs.push_back(g);
    }
    return glyphs;
}

// The text a run of glyphs spells (each cell mapped back to its character).
inline std::string Spelled(const std::vector<Glyph>& glyphs) {
    std::string text;
    for (const Glyph& g : glyphs) {
        const int k = g.cell.top / kGlyphHeight * kGlyphsPerRow + g.cell.left / kGlyphWidth;
        text += static_cast<char>(k + kFirstGlyphCode);
    }
    return text;
}

// An object that counts what the scene asks of it.
class CountingObject : public CSceneObject {
public:
    explicit CountingObject(int* destroyed = nullptr, int updatesToLive = -1)
        : destroyed_(destroyed), updatesToLive_(updatesToLive) {}
    ~CountingObject() override {
        if (destroyed_)
            ++*destroyed_;
    }
    bool Draw() override {
        ++draws;
        return true;
    }
    bool DrawBlended() override {
        ++blendedDraws;
        return true;
    }
    // False on the updatesToLive-th update (never with -1).
    bool Update() override {
        ++updates;
        framesAtUpdate.push_back(FrameCounter);
        return updatesToLive_ < 0 || updates < updatesToLive_;
    }

    int draws = 0;
    int blendedDraws = 0;
    int updates = 0;
    std::vector<uint32_t> framesAtUpdate;

private:
    int* destroyed_;
    int updatesToLive_;
};

inline void ClearSceneState() {
    for (CSceneObject*& entry : SceneObjects) {
        delete entry;
        entry = nullptr;
    }
    ClearHudTexts();
    FreeModels();
    FreeMolecules();
    ShowFps = false;
}

class WorldTestRig : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSceneState();
        settings_ = std::make_unique<EngineSettings>((dir_.Path() / "Engine.ini").string());
        theSettings = settings_.get();
        ScreenWidth = 640;
        ScreenHeight = 480;
        ScreenBitDepth = 16;
        Windowed = true;
    }
    void TearDown() override {
        ClearSceneState();
        theWorld = nullptr;
        if (input_) {
            input_->Shutdown();
            theInputDevices = nullptr;
        }
        if (device_) {
            device_->Shutdown();
            theRenderDevice = nullptr;
        }
        theSettings = nullptr;
    }

    // A render device on the fake, set up as the main frame does it; the log emptied.
    void StartDevice(bool windowed = true) {
        CDisplayEnumerator enumerator(fake_);
        ASSERT_TRUE(enumerator.Enumerate());
        device_ = std::make_unique<CRenderDevice>(fake_);
        ASSERT_TRUE(device_->Init(&window_, ScreenWidth, ScreenHeight, ScreenBitDepth, windowed));
        Windowed = windowed;
        theRenderDevice = device_.get();
        fake_.Log().Clear();
    }

    // The input devices on the fake input layer, as the main frame sets them up in a window.
    void StartInput() {
        input_ = std::make_unique<CInputDevices>(fakeInput_);
        ASSERT_TRUE(input_->Init(&window_, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
                                 DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
        theInputDevices = input_.get();
    }
    // Holds the keys down (or lets them go) for the reads that follow.
    void Keys(std::initializer_list<uint8_t> keys, bool down) {
        for (uint8_t key : keys) fakeInput_.SetKey(key, down);
    }

    // A font image in the device's image table, as the world's Start would load it.
    TextureEntry* MakeFont() {
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = kGlyphsPerRow * kGlyphWidth;
        desc.dwHeight = kFontRows * kGlyphHeight;
        IDirectDrawSurface7* surface = nullptr;
        EXPECT_EQ(device_->directDraw->CreateSurface(&desc, &surface), DD_OK);
        device_->imageTable[0] = new TextureEntry{kCharsetImageName, surface};
        fake_.Log().Clear();
        return device_->imageTable[0];
    }

    std::vector<Glyph> BackBufferGlyphs() { return GlyphsOn(fake_.Log(), "backbuffer"); }

    TempDir dir_;
    std::unique_ptr<EngineSettings> settings_;
    FakeGraphicsSystem fake_;
    FakeWindow window_{640, 480, POINT{100, 50}};
    std::unique_ptr<CRenderDevice> device_;
    FakeInputSystem fakeInput_;
    std::unique_ptr<CInputDevices> input_;
};

}  // namespace worldtest
