// Each view sets its own camera, light and states, then draws with the two passes the frame
// uses: opaque models, then transparent ones with additive blending, then text after the 3D
// scene has ended.
#include "tools/modelview/ModelViews.h"

#include <bit>
#include <cstring>

#include "config/EngineSettings.h"
#include "geometry/Mat4.h"
#include "render/ModelCache.h"
#include "render/RenderDevice.h"

namespace {

constexpr float kPi = 3.1415927f;
const char kCubeName[] = "W\xFCrfel.n3d";

D3DMATRIX ToD3D(const Mat4& m) {
    return std::bit_cast<D3DMATRIX>(m);
}

// What the scene's build sets: its projection and the camera's head light along the view.
void SetCamera(CRenderDevice& r, Vec3 eye, Vec3 target) {
    const D3DMATRIX projection = ToD3D(Mat4Perspective(10.0f, -10.0f, 0.75f, 0.8f));
    const D3DMATRIX view = ToD3D(Mat4LookAt(eye, target, Vec3{0, 1, 0}, 0.0f));
    r.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    r.device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    r.SetDirectionalLight(0, ColorValue{0.2f, 0.2f, 0.2f, 1}, ColorValue{1, 1, 1, 1},
                          ColorValue{0.2f, 0.2f, 0.2f, 1}, Vec3Normalize(Vec3Sub(target, eye)));
}

// The vessel's world matrix as the vessel builds it: rotation, then scale, then position.
Mat4 World(const Mat4& rotation, float scale, Vec3 position) {
    return Mat4Multiply(Mat4Multiply(Mat4Translation(position), Mat4Scaling({scale, scale, scale})),
                        rotation);
}

void SetWorld(CRenderDevice& r, const Mat4& world) {
    const D3DMATRIX m = ToD3D(world);
    r.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &m);
}

struct Placed {
    const char* model;
    Mat4 world;
};

bool BeginFrame(CRenderDevice& r, EngineSettings& settings) {
    r.ApplyRenderSettings(settings);
    D3DRECT all{0, 0, r.width, r.height};
    r.device->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, settings.BACK_COLOR, 1.0f, 0);
    return Succeeded(r.device->BeginScene());
}

void DrawPasses(CRenderDevice& r, const std::vector<Placed>& objects) {
    for (const Placed& o : objects) {
        if (CModel* model = GetModel(o.model)) {
            SetWorld(r, o.world);
            model->DrawOpaque();
        }
    }
    r.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    for (const Placed& o : objects) {
        if (CModel* model = GetModel(o.model)) {
            SetWorld(r, o.world);
            model->DrawTransparent();
        }
    }
    r.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
}

void DrawModels(CRenderDevice& r, EngineSettings& settings, Vec3 eye, Vec3 target,
                const std::vector<Placed>& objects) {
    if (!BeginFrame(r, settings))
        return;
    SetCamera(r, eye, target);
    DrawPasses(r, objects);
    r.device->EndScene();
}

// The text drawing of the head-up display: upper case, one colour-keyed blit per glyph.
void DrawText(CRenderDevice& r, IDirectDrawSurface7* font, int x, int y, const char* text) {
    for (int i = 0; text[i] != 0; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        const int k = static_cast<signed char>(c) - 32;
        RECT cell{(k % 40) * 8, (k / 40) * 9, (k % 40) * 8 + 8, (k / 40) * 9 + 9};
        r.backBuffer->BltFast(static_cast<DWORD>(x + 8 * i), static_cast<DWORD>(y), font, &cell,
                              DDBLTFAST_SRCCOLORKEY);
    }
}

const Mat4 kUpright = Mat4Identity();

void VesselSide(CRenderDevice& r, EngineSettings& s) {
    DrawModels(r, s, {38, 16, -30}, {0, 2, -2}, {{"UBoot.n3d", World(kUpright, 0.5f, {})}});
}

void VesselFront(CRenderDevice& r, EngineSettings& s) {
    DrawModels(r, s, {-30, 12, 38}, {0, 2, 2}, {{"UBoot.n3d", World(kUpright, 0.5f, {})}});
}

// The start of a run with the default settings: vessel at (0, 0, 600), chase camera at
// (0, 40, 400).
void VesselChase(CRenderDevice& r, EngineSettings& s) {
    DrawModels(r, s, {0, 40, 400}, {0, 0, 600},
               {{"UBoot.n3d", World(kUpright, 0.5f, {0, 0, 600})}});
}

// Bubbles where the vessel releases them: 40 model units behind, rising 0.1 per tick; each
// faces the camera, which from this side needs no turn.
void VesselBubbles(CRenderDevice& r, EngineSettings& s) {
    std::vector<Placed> objects{{"UBoot.n3d", World(kUpright, 0.5f, {})}};
    for (int age = 0; age < 5; ++age) {
        const float rise = 0.1f * 40.0f * static_cast<float>(age);
        const float x = (age % 2) * 2.0f;
        objects.push_back({"Blase.n3d", World(kUpright, 0.005f, {x, rise, -20.0f - 0.5f * age})});
    }
    DrawModels(r, s, {45, 10, -50}, {0, 4, -10}, objects);
}

void BubbleClose(CRenderDevice& r, EngineSettings& s) {
    DrawModels(r, s, {0, 0, -15}, {0, 0, 0}, {{"Blase.n3d", World(kUpright, 0.005f, {})}});
}

// The same bubble at scale 1 from 200 times as far: the model's own shading. At the scene's scale
// the device lights the bubble with normals 200 times too long (they are transformed with the
// world matrix and not renormalised), which saturates it to white.
// Fog is off here: at that distance the fog would hide everything.
void BubbleUnscaled(CRenderDevice& r, EngineSettings& s) {
    const bool fog = s.RENDER_FOG;
    s.RENDER_FOG = false;
    DrawModels(r, s, {0, 0, -3000}, {0, 0, 0}, {{"Blase.n3d", World(kUpright, 1.0f, {})}});
    s.RENDER_FOG = fog;
}

void CubeClose(CRenderDevice& r, EngineSettings& s) {
    const Mat4 turn = Mat4Multiply(Mat4RotationX(0.5f), Mat4RotationY(0.6f));
    DrawModels(r, s, {0, 0, -30}, {0, 0, 0}, {{kCubeName, World(turn, 0.1f, {})}});
}

// The cube in the head-up corner, as the indicator cube draws it: head-up camera, lighting
// and z-buffer off, transparent pass; with the vessel's chase view behind it.
void CubeHud(CRenderDevice& r, EngineSettings& s) {
    if (!BeginFrame(r, s))
        return;
    SetCamera(r, {0, 40, 400}, {0, 0, 600});
    DrawPasses(r, {{"UBoot.n3d", World(kUpright, 0.5f, {0, 0, 600})}});
    const D3DMATRIX hud = ToD3D(Mat4LookAt({0, 0, -100}, {0, 0, 0}, {0, 1, 0}, 0.0f));
    r.device->SetTransform(D3DTRANSFORMSTATE_VIEW, &hud);
    r.device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    r.device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    r.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    const Mat4 turn = Mat4Multiply(Mat4RotationY(0.7f), Mat4RotationX(kPi));
    SetWorld(r, World(turn, 0.05f, {40, -32, 0}));
    if (CModel* cube = GetModel(kCubeName))
        cube->DrawTransparent();
    r.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    r.device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    r.device->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
    r.device->EndScene();
}

void FontSheet(CRenderDevice& r, EngineSettings& s) {
    VesselChase(r, s);
    TextureEntry* font = r.LoadImageSurface("Data/Gfx/Charset.bmp");
    if (font == nullptr)
        return;
    r.backBuffer->BltFast(16, 200, font->surface, nullptr, DDBLTFAST_SRCCOLORKEY);
    DrawText(r, font->surface, 0, 0, "-Explorer-");
    DrawText(r, font->surface, 0, 16, "Camera #1");
    DrawText(r, font->surface, 0, 32, "Pos x: 0.00  Pos y: 0.00  Pos z: 600.00");
    DrawText(r, font->surface, 0, 64, "Bonds ON  Backbone OFF  Water ON  [F1-F8]");
    DrawText(r, font->surface, 0, 80, "(a+b)/c = 50%; 'x' \"y\" <z> _#!?");
    DrawText(r, font->surface, 16, 240, "AUTOPILOT ACTIVATED  FPS: 60.0");
    DrawText(r, font->surface, 0, r.height - 9, "FPS: 60.0");
}

}  // namespace

std::vector<ModelView> ModelViews() {
    return {
        {"uboot-side.png", VesselSide},   {"uboot-front.png", VesselFront},
        {"uboot-chase.png", VesselChase}, {"uboot-bubbles.png", VesselBubbles},
        {"blase.png", BubbleClose},       {"blase-unscaled.png", BubbleUnscaled},
        {"wuerfel.png", CubeClose},       {"wuerfel-hud.png", CubeHud},
        {"font.png", FontSheet},
    };
}
