// Frame drawing against the fake display system: the base states from the engine settings,
// the draw operations, materials and light, projection to the screen, presentation with its
// retry and restore rules, and the restore of surfaces, textures and images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "platform/fake/FakeDirect3DDevice.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeSurface.h"
#include "platform/fake/FakeWindow.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "tests/render/ResourceFixtures.h"

namespace {

// Start builds a new fake display system and a device on top of it, and may be called several
// times in one test. Because the fake is new, injected failures, surfaces and table entries of one
// case do not reach the next.
class RenderDeviceFrame : public ::testing::Test {
protected:
    // A device set up the way the main frame does it, the log emptied afterwards.
    void Start(bool windowed, int width = 640, int height = 480) {
        // The old device refers to the old fake, so it has to shut down while that fake still
        // exists; the next line destroys it.
        if (device_)
            device_->Shutdown();
        fake_ = std::make_unique<FakeGraphicsSystem>();
        CDisplayEnumerator enumerator(*fake_);
        enumerator.Enumerate();
        device_ = std::make_unique<CRenderDevice>(*fake_);
        ASSERT_TRUE(device_->Init(&window_, width, height, 16, windowed));
        fake_->Log().Clear();
    }
    void TearDown() override {
        // Some tests never call Start, so there may be no device to shut down.
        if (device_)
            device_->Shutdown();
    }

    FakeGraphicsSystem& fake() { return *fake_; }
    CRenderDevice& device() { return *device_; }
    FakeDirect3DDevice& d3d() { return *fake_->Device(); }

    // A surface in a table slot, as the texture loader leaves it.
    TextureEntry* AddEntry(TextureEntry*& slot, const std::string& name, DWORD caps) {
        // Creation order matters to the tests that look at labels: the first texture surface made
        // is called texture1, the next texture2, whatever slot they go to. The new entry stays in
        // the device's table and tests do not delete it.
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = caps;
        // The size matches the 4 x 4 bitmaps that the restore test loads into these surfaces.
        desc.dwWidth = desc.dwHeight = 4;
        IDirectDrawSurface7* surface = nullptr;
        EXPECT_EQ(device().directDraw->CreateSurface(&desc, &surface), DD_OK);
        slot = new TextureEntry{name, surface};
        return slot;
    }

    // Members are destroyed from the bottom up: the device first, then the fake system it refers
    // to, then the window whose address Init was given.
    FakeWindow window_{640, 480, POINT{100, 50}};
    std::unique_ptr<FakeGraphicsSystem> fake_;
    std::unique_ptr<CRenderDevice> device_;
};

// The switches here are the reverse of those in the next test, so the two together cover both
// values of each switch. The whole log is compared, so an extra state, a missing one or a changed
// order fails.
TEST_F(RenderDeviceFrame, AppliesTheSettingsInOrder) {
    Start(false);
    TempDir dir;
    EngineSettings settings((dir.Path() / "Engine.ini").string());
    settings.RENDER_GOURAUD = false;
    settings.RENDER_SOLID = false;
    settings.AMBIENT_LIGHT = 0x102030;
    settings.RENDER_DITHER = false;
    settings.RENDER_SPECULAR = true;
    settings.RENDER_PERSPECTIVE = false;
    settings.RENDER_SUBPIXEL = false;
    settings.RENDER_FOG = true;
    settings.FOG_COLOR = 0x405060;
    // Render states are passed as DWORDs, so the fog distances go through as the bits of the float
    // and not as converted numbers: 12.5f is 0x41480000, logged as 1095237632. Converting would
    // give 12.
    settings.FOG_START = 12.5f;
    settings.FOG_END = 250.0f;
    device().ApplyRenderSettings(settings);
    const std::vector<std::string> expected = {
        "SetRenderState(SHADEMODE, 1)",      // flat
        "SetRenderState(FILLMODE, 2)",       // wireframe
        "SetRenderState(AMBIENT, 1056816)",  // 0x102030
        "SetRenderState(DITHERENABLE, 0)",       "SetRenderState(SPECULARENABLE, 1)",
        "SetRenderState(TEXTUREPERSPECTIVE, 0)", "SetRenderState(SUBPIXEL, 0)",
        "SetRenderState(LIGHTING, 1)",           "SetRenderState(ZENABLE, 1)",
        "SetRenderState(TEXTUREADDRESS, 1)",  // wrap
        "SetRenderState(TEXTUREMAG, 2)",      // linear
        "SetRenderState(COLORKEYENABLE, 1)",
        "SetRenderState(SRCBLEND, 2)",   // one
        "SetRenderState(DESTBLEND, 2)",  // one
        "SetRenderState(FOGENABLE, 1)",
        "SetRenderState(FOGCOLOR, 4214880)",      // 0x405060
        "SetRenderState(FOGVERTEXMODE, 3)",       // linear
        "SetRenderState(FOGSTART, 1095237632)",   // the bits of 12.5f
        "SetRenderState(FOGEND, 1132068864)",     // the bits of 250.0f
        "SetTextureStageState(0, COLORARG1, 2)",  // texture
        "SetTextureStageState(0, COLORARG2, 0)",  // diffuse
        "SetTextureStageState(0, COLOROP, 4)",    // modulate
        "SetTextureStageState(0, MINFILTER, 2)",  // linear
        "SetTextureStageState(0, MAGFILTER, 2)",  // linear
    };
    EXPECT_EQ(fake().Log().Lines(), expected);
}

// Reads the values back from the device instead of the log, so the order of the calls does not
// matter here.
TEST_F(RenderDeviceFrame, SettingsSwitchTheirStates) {
    Start(false);
    TempDir dir;
    EngineSettings settings((dir.Path() / "Engine.ini").string());
    settings.RENDER_GOURAUD = true;
    settings.RENDER_SOLID = true;
    settings.RENDER_DITHER = true;
    settings.RENDER_SPECULAR = false;
    settings.RENDER_PERSPECTIVE = true;
    settings.RENDER_SUBPIXEL = true;
    settings.RENDER_FOG = false;
    device().ApplyRenderSettings(settings);
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } cases[] = {
        {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
        {D3DRENDERSTATE_DITHERENABLE, 1},
        {D3DRENDERSTATE_SPECULARENABLE, 0},
        {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1},
        {D3DRENDERSTATE_SUBPIXEL, 1},
        {D3DRENDERSTATE_FOGENABLE, 0},
    };
    // The state number is printed on failure, since the loop would otherwise not show which entry
    // was wrong.
    for (const auto& c : cases) {
        EXPECT_EQ(d3d().RenderState(c.state), c.value) << "state " << c.state;
    }
}

// Each wrapper must pass its primitive type, vertex format and counts on in a single device call,
// without setting states on the way.
TEST_F(RenderDeviceFrame, EachDrawIsOneDeviceCall) {
    Start(false);
    UnlitVertex unlit[6];
    LitVertex lit[4];
    // A marker on the third vertex lets the check after the loop find it again in the recorded
    // bytes.
    lit[2].color = 0xFF112233;
    // Six indices are three lines, 0-1, 1-2 and 2-3, over four vertices. The two counts differ, so
    // passing one in place of the other would show.
    const uint16_t indices[] = {0, 1, 1, 2, 2, 3};
    const struct {
        const char* title;
        std::function<HRESULT(CRenderDevice&)> draw;
        D3DPRIMITIVETYPE type;
        DWORD fvf;
        DWORD vertexCount;
        DWORD indexCount;
    } cases[] = {
        {"triangle list", [&](CRenderDevice& d) { return d.DrawTriangleList(unlit, 6); },
         D3DPT_TRIANGLELIST, 0x112, 6, 0},
        {"triangle strip", [&](CRenderDevice& d) { return d.DrawTriangleStrip(unlit, 5); },
         D3DPT_TRIANGLESTRIP, 0x112, 5, 0},
        {"lit triangle strip", [&](CRenderDevice& d) { return d.DrawLitTriangleStrip(lit, 4); },
         D3DPT_TRIANGLESTRIP, 0x1e2, 4, 0},
        {"lit line list", [&](CRenderDevice& d) { return d.DrawLitLineList(lit, 4); },
         D3DPT_LINELIST, 0x1e2, 4, 0},
        {"lit indexed line list",
         [&](CRenderDevice& d) { return d.DrawLitIndexedLineList(lit, 4, indices, 6); },
         D3DPT_LINELIST, 0x1e2, 4, 6},
    };
    // The scene is opened on the fake itself, because the wrappers do not open one; the last line
    // shows that a draw outside a scene is refused.
    ASSERT_EQ(d3d().BeginScene(), D3D_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        d3d().ClearDraws();
        fake().Log().Clear();
        EXPECT_EQ(c.draw(device()), D3D_OK);
        EXPECT_EQ(fake().Log().Calls().size(), 1u);
        ASSERT_EQ(d3d().Draws().size(), 1u);
        const FakeDraw& draw = d3d().Draws()[0];
        EXPECT_EQ(draw.type, c.type);
        EXPECT_EQ(draw.fvf, c.fvf);
        EXPECT_EQ(draw.vertexCount, c.vertexCount);
        EXPECT_EQ(draw.indexCount, c.indexCount);
        // For the draws without indices the count is 0, so the expected vector is empty and the
        // same line serves both kinds.
        EXPECT_EQ(draw.indices, std::vector<uint16_t>(indices, indices + c.indexCount));
    }
    // The vertices reach the device as laid out.
    LitVertex seen;
    // The list still holds the draw of the last case, the indexed lines. The recorded vertices are
    // plain bytes, so the third one starts at twice the vertex size and is copied out rather than
    // cast in place.
    std::memcpy(&seen, d3d().Draws()[0].vertices.data() + 2 * sizeof(LitVertex), sizeof seen);
    EXPECT_EQ(seen.color, 0xFF112233u);

    // The device's result comes back unchanged.
    fake().Log().FailCall("DrawPrimitive", DDERR_GENERIC);
    // The wrapper both returns the error and leaves it in lastResult, where a caller can still
    // find it.
    EXPECT_EQ(device().DrawLitLineList(lit, 4), DDERR_GENERIC);
    EXPECT_EQ(device().lastResult, DDERR_GENERIC);
    d3d().EndScene();
    // Must come after EndScene: the same kind of call succeeded inside the scene.
    EXPECT_EQ(device().DrawTriangleList(unlit, 3), D3DERR_SCENE_NOT_IN_SCENE);
}

TEST_F(RenderDeviceFrame, MaterialsTakeEachColourToItsPlace) {
    // The twelve channel values all differ, so a colour or channel copied to the wrong place
    // cannot match by chance. Exact comparison is right here because the values are copied, not
    // computed.
    MaterialColors colors;
    colors.ambient = ColorValue{0.1f, 0.2f, 0.3f, 0.4f};
    colors.diffuse = ColorValue{0.5f, 0.6f, 0.7f, 0.8f};
    colors.specular = ColorValue{0.9f, 1.0f, 0.25f, 0.75f};
    const D3DMATERIAL7 m = CRenderDevice::MakeMaterial(colors);
    EXPECT_EQ(m.ambient.r, 0.1f);
    EXPECT_EQ(m.ambient.a, 0.4f);
    EXPECT_EQ(m.diffuse.g, 0.6f);
    EXPECT_EQ(m.specular.b, 0.25f);
    EXPECT_EQ(m.specular.a, 0.75f);
    EXPECT_EQ(m.emissive.r + m.emissive.g + m.emissive.b + m.emissive.a, 0.0f);
    EXPECT_EQ(m.power, 1.0f);

    // White applies to diffuse and ambient; specular is half strength in its alpha too. Both
    // functions are static, so this test needs no device and does not call Start.
    const D3DMATERIAL7 white = CRenderDevice::MakeWhiteMaterial();
    EXPECT_EQ(white.diffuse.b, 1.0f);
    EXPECT_EQ(white.ambient.a, 1.0f);
    EXPECT_EQ(white.specular.r, 0.5f);
    EXPECT_EQ(white.specular.a, 0.5f);
    EXPECT_EQ(white.emissive.g, 0.0f);
    EXPECT_EQ(white.power, 1.0f);
}

TEST_F(RenderDeviceFrame, DirectionalLightIsSetAndEnabled) {
    Start(false);
    // The colours go in as ambient, diffuse, specular, followed by the direction. The checks below
    // read a different field of each to show that none are exchanged.
    device().SetDirectionalLight(3, ColorValue{0.1f, 0.1f, 0.1f, 1.0f},
                                 ColorValue{0.9f, 0.8f, 0.7f, 1.0f},
                                 ColorValue{0.5f, 0.5f, 0.5f, 0.5f}, Vec3{0.0f, -1.0f, 2.0f});
    // Setting a light does not switch it on, so the second call is needed, and both must use the
    // same index.
    EXPECT_EQ(fake().Log().Lines(),
              (std::vector<std::string>{"SetLight(3, DIRECTIONAL)", "LightEnable(3, TRUE)"}));
    const FakeLight& light = d3d().Lights().at(3);
    EXPECT_TRUE(light.enabled);
    EXPECT_EQ(light.light.dcvAmbient.r, 0.1f);
    EXPECT_EQ(light.light.dcvDiffuse.g, 0.8f);
    EXPECT_EQ(light.light.dcvSpecular.a, 0.5f);
    EXPECT_EQ(light.light.dvDirection.y, -1.0f);
    EXPECT_EQ(light.light.dvDirection.z, 2.0f);
    EXPECT_FLOAT_EQ(light.light.dvRange, 1.8446743e19f);
    // Attenuation and position have no meaning for a directional light. They are expected to be
    // zero, so that no stray values reach the device.
    EXPECT_EQ(light.light.dvAttenuation0, 0.0f);
    EXPECT_EQ(light.light.dvPosition.x, 0.0f);
}

// Values are given row by row and must be sixteen. Points are row vectors multiplied from the
// left, so a translation stands in the last row, values 13 to 15.
D3DMATRIX Matrix(std::initializer_list<float> values) {
    D3DMATRIX m;
    int i = 0;
    for (float v : values) m.m[i++] = v;
    return m;
}

const D3DMATRIX kIdentity = Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
// Perspective with w' = z and depth 0 at z = 1, 1 at z = 101.
const D3DMATRIX kPerspective = Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0});

TEST_F(RenderDeviceFrame, ProjectsWorldPointsToTheViewport) {
    Start(false);
    // Worked example for "off the axis": the point (1, 0.5, 2) gives w' = 2, so x' = 0.5, y' =
    // 0.25 and depth (1.01 * 2 - 1.01) / 2 = 0.505. On screen x is 400 * (1 + 0.5) = 600 and y is
    // 300 * (1 - 0.25) = 225, because screen y grows downwards. The odd viewport is halved as an
    // integer: 801 gives 400, and 400.5 would miss the tolerance.
    const struct {
        const char* title;
        D3DVIEWPORT7 viewport;
        D3DMATRIX world, view, projection;
        Vec3 point;
        Vec3 screen;
    } cases[] = {
        {"odd viewport, point on the axis",
         {0, 0, 801, 601, 0, 1},
         kIdentity,
         kIdentity,
         kPerspective,
         {0, 0, 5},
         {400, 300, 0.808f}},
        {"point on the axis further away",
         {0, 0, 801, 601, 0, 1},
         kIdentity,
         kIdentity,
         kPerspective,
         {0, 0, 50},
         {400, 300, 0.9898f}},
        {"off the axis",
         {0, 0, 800, 600, 0, 1},
         kIdentity,
         kIdentity,
         kPerspective,
         {1, 0.5f, 2},
         {600, 225, 0.505f}},
        {"the viewport origin is not added",
         {100, 40, 800, 600, 0, 1},
         kIdentity,
         kIdentity,
         kPerspective,
         {1, 0.5f, 2},
         {600, 225, 0.505f}},
        // World moves the point 3 along z, the view 1 along x: (0,0,0) -> (1,0,3).
        {"world then view",
         {0, 0, 800, 600, 0, 1},
         Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1}),
         Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}),
         kPerspective,
         {0, 0, 0},
         {400 * (1 + 1.0f / 3), 300, (3 * 1.01f - 1.01f) / 3}},
        {"w' = 0 gives the centre",
         {0, 0, 800, 600, 0, 1},
         kIdentity,
         kIdentity,
         kPerspective,
         {5, 5, 0},
         {400, 300, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Viewport and matrices are set directly on the device, so ProjectToScreen has to read the
        // current ones back and cannot rely on values it kept from earlier calls.
        d3d().SetViewport(&c.viewport);
        d3d().SetTransform(D3DTRANSFORMSTATE_WORLD, &c.world);
        d3d().SetTransform(D3DTRANSFORMSTATE_VIEW, &c.view);
        d3d().SetTransform(D3DTRANSFORMSTATE_PROJECTION, &c.projection);
        const Vec3 s = device().ProjectToScreen(c.point.x, c.point.y, c.point.z);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3);
        // Dividing by w' = 0 would give infinity or NaN; the last case expects the centre and
        // depth 0 instead.
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    }
}

// An empty result list means that the first call succeeds. The call count includes the successful
// one, so two busy results give 3 calls, and restored tells whether the loss led to a restore.
struct PresentCase {
    const char* title;
    std::vector<HRESULT> results;  // what the presenting call reports, one call after another
    bool shown;
    int calls;
    bool restored;
};

TEST_F(RenderDeviceFrame, PresentRetriesWhileStillDrawingAndGivesUpOtherwise) {
    const HRESULT busy = DDERR_WASSTILLDRAWING;
    // Only "still drawing" is retried, and a thousand times in a row is not yet too often. A lost
    // surface ends the attempt and triggers a restore, without presenting again in the same call.
    // Other errors end it without a restore.
    const PresentCase cases[] = {
        {"at once", {}, true, 1, false},
        {"still drawing twice", {busy, busy}, true, 3, false},
        {"still drawing a thousand times", std::vector<HRESULT>(1000, busy), true, 1001, false},
        {"still drawing, then lost", {busy, busy, busy, DDERR_SURFACELOST}, false, 4, true},
        {"lost", {DDERR_SURFACELOST}, false, 1, true},
        {"other error", {DDERR_GENERIC}, false, 1, false},
        {"still drawing, then other error", {busy, DDERR_INVALIDPARAMS}, false, 2, false},
    };
    for (bool windowed : {false, true}) {
        const char* call = windowed ? "Blt" : "Flip";
        for (const PresentCase& c : cases) {
            SCOPED_TRACE(std::string(call) + ": " + c.title);
            // A new fake for each case drops the failures planted for the one before.
            Start(windowed);
            for (size_t i = 0; i < c.results.size(); ++i) {
                // The last argument says which call is to fail, counted from 1. Calls after the
                // listed ones succeed, which is what ends the busy cases.
                fake().Log().FailCall(call, c.results[i], static_cast<int>(i) + 1);
            }
            EXPECT_EQ(device().Present(), c.shown);
            EXPECT_EQ(fake().Log().Count(call), c.calls);
            // Three restores are the primary, the back buffer and the z-buffer; the texture and
            // image tables are empty here.
            EXPECT_EQ(fake().Log().Count("Restore"), c.restored ? 3 : 0);
            // The frame after a restore is shown normally.
            fake().Log().Clear();
            EXPECT_TRUE(device().Present());
            EXPECT_EQ(fake().Log().Count(call), 1);
        }
    }
}

TEST_F(RenderDeviceFrame, FullScreenPresentsByFlip) {
    Start(false);
    EXPECT_TRUE(device().Present());
    EXPECT_EQ(fake().Log().Lines(), std::vector<std::string>{"Flip(primary, null, 0x0)"});
}

// The target rectangle is the client area in desktop coordinates, the origin plus the size: 100 +
// 640 = 740 and 50 + 480 = 530. The source is the whole back buffer, whatever the client's size.
TEST_F(RenderDeviceFrame, WindowPresentStretchesTheBackBufferOverTheClientArea) {
    const struct {
        const char* title;
        int32_t clientWidth, clientHeight;
        POINT origin;
        const char* blt;
        POINT probeBack;    // a back-buffer pixel ...
        POINT probeScreen;  // ... and where it lands on the desktop
    } cases[] = {
        {"client of the back buffer's size",
         640,
         480,
         {100, 50},
         "Blt(primary, {100,50,740,530}, backbuffer, {0,0,640,480}, WAIT, fx.dwSize=100)",
         {10, 20},
         {110, 70}},
        {"client twice as large",
         1280,
         960,
         {0, 30},
         "Blt(primary, {0,30,1280,990}, backbuffer, {0,0,640,480}, WAIT, fx.dwSize=100)",
         {10, 20},
         {21, 71}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The window is assigned in place, so its address stays the same for the earlier device
        // that Start is about to shut down.
        window_ = FakeWindow(c.clientWidth, c.clientHeight, c.origin);
        Start(true);
        auto* back = fake().Surface("backbuffer");
        auto* primary = fake().Surface("primary");
        ASSERT_NE(back, nullptr);
        // With the client twice as large, pixel (10, 20) covers x 20 to 21 and y 40 to 41. With
        // the origin (0, 30) added that is y 70 to 71, so the probe (21, 71) is the far corner of
        // the enlarged pixel.
        back->SetPixelAt(c.probeBack.x, c.probeBack.y, 0xABCDEF);
        EXPECT_TRUE(device().Present());
        EXPECT_EQ(fake().Log().LinesOf({"Blt"}), std::vector<std::string>{c.blt});
        EXPECT_EQ(primary->PixelAt(c.probeScreen.x, c.probeScreen.y), 0xABCDEFu);
    }
}

// The entries' names are paths of real bitmaps, and restoring a surface brings back its memory but
// not its picture. The test never fills the two named surfaces itself, so the red and green found
// afterwards can come only from the files being loaded again.
TEST_F(RenderDeviceFrame, LostDisplayIsRestoredWithEveryNamedTextureAndImage) {
    TempDir dir;
    const std::string red =
        dir.Write("red.bmp", fixtures::WriteRgbBmp(4, 4, [](int, int) { return 0xFF0000u; }));
    const std::string green =
        dir.Write("green.bmp", fixtures::WriteRgbBmp(4, 4, [](int, int) { return 0x00FF00u; }));
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "window" : "full screen");
        Start(windowed);
        device().transparentColor = 0x001F;  // blue: in neither bitmap
        TextureEntry* texture = AddEntry(device().textureTable[5], red, DDSCAPS_TEXTURE);
        TextureEntry* unnamed = AddEntry(device().textureTable[9], "", DDSCAPS_TEXTURE);
        TextureEntry* image = AddEntry(device().imageTable[1], green, DDSCAPS_OFFSCREENPLAIN);
        auto* unnamedSurface = static_cast<FakeSurface*>(unnamed->surface);
        // Written before the loss, this marker would be overwritten if the entry without a file
        // were refilled too.
        unnamedSurface->SetPixelAt(0, 0, 0x1234);

        fake().LoseSurfaces();
        EXPECT_FALSE(device().Present()) << "the frame of the loss is not shown";
        // Goes over the fake's complete list of surfaces, so primary, back buffer and z-buffer are
        // checked along with the table entries.
        for (FakeSurface* s : fake().Surfaces()) {
            EXPECT_EQ(s->IsLost(), DD_OK) << s->Label();
        }
        auto* textureSurface = static_cast<FakeSurface*>(texture->surface);
        auto* imageSurface = static_cast<FakeSurface*>(image->surface);
        // The packed value depends on the surface's bit depth, so it is computed from that depth.
        // The last pixel of the 4 x 4 surface is read to show that the picture reaches the far
        // corner.
        EXPECT_EQ(textureSurface->PixelAt(3, 3),
                  MemorySurface::PackRgb(textureSurface->BitDepth(), 255, 0, 0));
        EXPECT_EQ(imageSurface->PixelAt(3, 3),
                  MemorySurface::PackRgb(imageSurface->BitDepth(), 0, 255, 0));
        EXPECT_EQ(unnamedSurface->RestoreCount(), 1);
        EXPECT_EQ(unnamedSurface->PixelAt(0, 0), 0x1234u) << "restored, not refilled";
        EXPECT_TRUE(device().Present());
    }
}

// The order is primary, back buffer, z-buffer, textures, images. The failing call is logged too,
// so each expected list ends with the surface that failed, and nothing after it is touched.
TEST_F(RenderDeviceFrame, FirstFailingRestoreEndsTheRestore) {
    const struct {
        const char* failing;
        std::vector<std::string> restores;
    } cases[] = {
        {"primary.Restore", {"Restore(primary)"}},
        {"backbuffer.Restore", {"Restore(primary)", "Restore(backbuffer)"}},
        {"zbuffer.Restore", {"Restore(primary)", "Restore(backbuffer)", "Restore(zbuffer)"}},
        {"texture1.Restore",
         {"Restore(primary)", "Restore(backbuffer)", "Restore(zbuffer)", "Restore(texture1)"}},
        {"offscreen1.Restore",
         {"Restore(primary)", "Restore(backbuffer)", "Restore(zbuffer)", "Restore(texture1)",
          "Restore(texture2)", "Restore(offscreen1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        Start(false);
        // The entries are far apart in their tables, so the restore has to skip the empty slots
        // between them instead of stopping at the first.
        AddEntry(device().textureTable[0], "", DDSCAPS_TEXTURE);
        AddEntry(device().textureTable[200], "", DDSCAPS_TEXTURE);
        AddEntry(device().imageTable[3], "", DDSCAPS_OFFSCREENPLAIN);
        AddEntry(device().imageTable[15], "", DDSCAPS_OFFSCREENPLAIN);
        // Creating the surfaces has been logged as well, so the log is emptied before the restore.
        fake().Log().Clear();
        fake().Log().FailCall(c.failing, DDERR_GENERIC);
        EXPECT_FALSE(device().RestoreSurfaces());
        // The code of the failing restore must still be there afterwards, since the function
        // itself returns just false.
        EXPECT_EQ(device().lastResult, DDERR_GENERIC);
        EXPECT_EQ(fake().Log().LinesOf({"Restore"}), c.restores);
    }
    // Without a failure every surface is restored once, the tables in slot order.
    Start(false);
    // Slot 200 is filled before slot 0, so its surface is labelled texture1 and that of slot 0
    // texture2. Expecting texture2 first therefore proves that the table is walked by slot and not
    // by creation.
    AddEntry(device().textureTable[200], "", DDSCAPS_TEXTURE);
    AddEntry(device().textureTable[0], "", DDSCAPS_TEXTURE);
    AddEntry(device().imageTable[15], "", DDSCAPS_OFFSCREENPLAIN);
    fake().Log().Clear();
    EXPECT_TRUE(device().RestoreSurfaces());
    EXPECT_EQ(fake().Log().LinesOf({"Restore"}),
              (std::vector<std::string>{"Restore(primary)", "Restore(backbuffer)",
                                        "Restore(zbuffer)", "Restore(texture2)",
                                        "Restore(texture1)", "Restore(offscreen1)"}));
}

}  // namespace
