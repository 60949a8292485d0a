/*
 * Draws one fixed frame that exercises the render device's main paths: lit and fogged triangle
 * lists, pre-lit lines with and without indices, a colour-keyed texture, additive blending and
 * glyph blits. DrawTestScene writes its switches into the caller's settings, applies them, sets
 * camera and light, and then draws between BeginScene and EndScene. The helpers above it only
 * build matrices and vertices, apart from the text routine, which blits straight to the back
 * buffer and so runs after the scene has ended. Render states carry over from one step to the
 * next, so the order of the steps matters.
 */
#include "TestScene.h"

#include <cmath>
#include <vector>

#include "config/EngineSettings.h"
#include "render/RenderDevice.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSphereRings = 24;
constexpr int kSphereSegments = 32;

// The offsets sit in elements 12 to 14, as Direct3D's row vectors need. The nine elements not
// written here must start as zero from D3DMATRIX itself.
D3DMATRIX Translation(float x, float y, float z) {
    D3DMATRIX m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Left-handed perspective, 60 degrees vertically, depth 0..1.
D3DMATRIX Perspective(float aspect, float nearZ, float farZ) {
    // Half of the 60 degrees is pi / 6, which gives a factor of about 1.732; at 800x600 the
    // horizontal one becomes about 1.299, so circles stay round.
    const float y = 1.0f / std::tan(kPi / 6.0f);
    // With the planes at 0.5 and 50, q is about 1.0101. Depth 0.5 then gives 0, and depth 50 gives
    // 50, which is 1 after the division by w.
    const float q = farZ / (farZ - nearZ);
    D3DMATRIX m;
    m.m[0] = y / aspect;
    m.m[5] = y;
    m.m[10] = q;
    // Copies the view depth into w, which makes the later division shrink distant things.
    m.m[11] = 1.0f;
    m.m[14] = -nearZ * q;
    return m;
}

// A triangle list, each triangle clockwise seen from outside (what the default culling keeps).
std::vector<UnlitVertex> Sphere(float radius) {
    // Ring 0 is the pole at +y and the last ring the one at -y. The unit-sphere point serves as
    // the normal and, times the radius, as the position.
    auto point = [radius](int ring, int segment) {
        const float theta = kPi * static_cast<float>(ring) / kSphereRings;
        const float phi = 2.0f * kPi * static_cast<float>(segment) / kSphereSegments;
        UnlitVertex v;
        v.nx = std::sin(theta) * std::cos(phi);
        v.ny = std::cos(theta);
        v.nz = std::sin(theta) * std::sin(phi);
        v.x = v.nx * radius;
        v.y = v.ny * radius;
        v.z = v.nz * radius;
        return v;
    };
    std::vector<UnlitVertex> out;
    for (int r = 0; r < kSphereRings; ++r) {
        for (int s = 0; s < kSphereSegments; ++s) {
            // Each patch between two rings is split into two triangles, 24 * 32 * 2 = 1536 in all,
            // or 4608 vertices. At either pole one of the two collapses to practically no area.
            // Segment 32 falls on the same angle as segment 0 and closes the sphere.
            const UnlitVertex a = point(r, s), b = point(r, s + 1), c = point(r + 1, s),
                              d = point(r + 1, s + 1);
            out.insert(out.end(), {a, b, c, b, d, c});
        }
    }
    return out;
}

LitVertex Lit(float x, float y, float z, D3DCOLOR color, float tu = 0, float tv = 0) {
    LitVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.color = color;
    v.tu = tu;
    v.tv = tv;
    return v;
}

// Cycles through the font's four cells: glyph 5 takes cell 1, columns 8 to 15, and lands 40 pixels
// right of x. The right and bottom edges of the RECT are exclusive.
void DrawText(CRenderDevice& device, IDirectDrawSurface7* font, int x, int y, int glyphs) {
    for (int i = 0; i < glyphs; ++i) {
        RECT cell{(i % 4) * 8, 0, (i % 4) * 8 + 8, 9};
        device.backBuffer->BltFast(static_cast<DWORD>(x + 8 * i), static_cast<DWORD>(y), font,
                                   &cell, DDBLTFAST_SRCCOLORKEY);
    }
}

}  // namespace

void DrawTestScene(CRenderDevice& r, EngineSettings& settings, const SceneOptions& options,
                   IDirectDrawSurface7* texture, IDirectDrawSurface7* font) {
    // Background and fog share one colour, so distant objects fade into the backdrop. The far
    // sphere's centre at depth 8 lies four fifths of the way from the fog's start at 4 to its end
    // at 9.
    settings.BACK_COLOR = 0x102040;
    settings.AMBIENT_LIGHT = 0x303030;
    settings.RENDER_SOLID = !options.wireframe;
    settings.RENDER_GOURAUD = !options.flat;
    settings.RENDER_SPECULAR = true;
    settings.RENDER_PERSPECTIVE = true;
    settings.RENDER_FOG = true;
    settings.FOG_COLOR = 0x102040;
    settings.FOG_START = 4.0f;
    settings.FOG_END = 9.0f;
    r.ApplyRenderSettings(settings);
    IDirect3DDevice7* d = r.device;

    // Used as the view matrix and later as the world matrix too: the eye sits at the origin
    // looking along +z, and the pre-lit vertices are given directly in view coordinates.
    const D3DMATRIX identity = Translation(0, 0, 0);
    const D3DMATRIX projection =
        Perspective(static_cast<float>(r.width) / static_cast<float>(r.height), 0.5f, 50.0f);
    d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    d->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
    r.SetDirectionalLight(0, ColorValue{0.1f, 0.1f, 0.1f, 1.0f}, ColorValue{1.0f, 1.0f, 1.0f, 1.0f},
                          ColorValue{1.0f, 1.0f, 1.0f, 1.0f}, Vec3{0.5f, -0.6f, 0.6f});

    // No rectangles means the whole target is cleared; 1.0 is the farthest depth.
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, settings.BACK_COLOR, 1.0f, 0);
    if (Failed(d->BeginScene()))
        return;

    // Two lit spheres, the far one deep in the fog.
    const std::vector<UnlitVertex> sphere = Sphere(1.0f);
    MaterialColors red{ColorValue{0.8f, 0.1f, 0.1f, 1.0f}, ColorValue{0.9f, 0.15f, 0.1f, 1.0f},
                       ColorValue{0.6f, 0.6f, 0.6f, 1.0f}};
    D3DMATERIAL7 material = CRenderDevice::MakeMaterial(red);
    material.power = 20.0f;
    d->SetMaterial(&material);
    d->SetTexture(0, nullptr);
    // Both spheres share the same vertices and material; only the world matrix changes between the
    // two draws.
    const D3DMATRIX near = Translation(-1.0f, 0.0f, 4.0f);
    d->SetTransform(D3DTRANSFORMSTATE_WORLD, &near);
    r.DrawTriangleList(sphere.data(), static_cast<DWORD>(sphere.size()));
    const D3DMATRIX far = Translation(2.2f, 0.6f, 8.0f);
    d->SetTransform(D3DTRANSFORMSTATE_WORLD, &far);
    r.DrawTriangleList(sphere.data(), static_cast<DWORD>(sphere.size()));

    // Pre-lit lines: a line list (a yellow star) and an indexed line list (a green grid).
    d->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
    // From here on the vertices bring their own colours, so lighting stays off until the end of
    // the scene.
    d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    std::vector<LitVertex> star;
    for (int i = 0; i < 12; ++i) {
        // Twelve spokes, 30 degrees apart, each a pair of centre and tip. For i = 3 the angle is
        // 90 degrees and the tip lies at (1.6, -0.4).
        const float a = 2.0f * kPi * static_cast<float>(i) / 12.0f;
        star.push_back(Lit(1.6f, -0.9f, 3.5f, 0xFFFFFF00));
        star.push_back(
            Lit(1.6f + 0.5f * std::cos(a), -0.9f + 0.5f * std::sin(a), 3.5f, 0xFFFF8000));
    }
    r.DrawLitLineList(star.data(), static_cast<DWORD>(star.size()));
    std::vector<LitVertex> grid;
    std::vector<uint16_t> gridIndex;
    constexpr int kGrid = 9;
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            grid.push_back(Lit(-4.0f + static_cast<float>(i), -1.6f, 3.0f + static_cast<float>(j),
                               0xFF40FF40));
        }
    }
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i + 1 < kGrid; ++i) {
            // Adds two lines per step: one along row j and, with i and j swapped, one along column
            // j. For j = 2 and i = 3 these are 21-22 and 29-38. That makes 144 lines, and the
            // highest index is 80, the last of the 81 points.
            gridIndex.insert(
                gridIndex.end(),
                {static_cast<uint16_t>(j * kGrid + i), static_cast<uint16_t>(j * kGrid + i + 1),
                 static_cast<uint16_t>(i * kGrid + j), static_cast<uint16_t>((i + 1) * kGrid + j)});
        }
    }
    r.DrawLitIndexedLineList(grid.data(), static_cast<DWORD>(grid.size()), gridIndex.data(),
                             static_cast<DWORD>(gridIndex.size()));

    // A textured, colour-keyed quad: the checker's black squares are dropped.
    d->SetTexture(0, texture);
    // Strip order: top left, top right, bottom left, bottom right. tv is 0 along the top edge, so
    // the texture's first rows appear there.
    const LitVertex quad[4] = {
        Lit(-0.2f, 1.6f, 3.0f, 0xFFFFFFFF, 0, 0), Lit(1.2f, 1.6f, 3.0f, 0xFFFFFFFF, 1, 0),
        Lit(-0.2f, 0.4f, 3.0f, 0xFFFFFFFF, 0, 1), Lit(1.2f, 0.4f, 3.0f, 0xFFFFFFFF, 1, 1)};
    r.DrawLitTriangleStrip(quad, 4);
    d->SetTexture(0, nullptr);

    // Additive pass: three overlapping quads; where they overlap the colours add up.
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    // All three quads lie at depth 3; without depth writes none of them can hide another.
    d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    // Where all three overlap they add 0x808080 to what is behind them. At depth 3 they are nearer
    // than the fog's start.
    const D3DCOLOR colors[3] = {0xFF800000, 0xFF008000, 0xFF000080};
    for (int k = 0; k < 3; ++k) {
        const float x = -2.6f + 0.35f * static_cast<float>(k),
                    y = 0.5f - 0.3f * static_cast<float>(k);
        const LitVertex add[4] = {Lit(x, y + 0.8f, 3.0f, colors[k]),
                                  Lit(x + 0.8f, y + 0.8f, 3.0f, colors[k]),
                                  Lit(x, y, 3.0f, colors[k]), Lit(x + 0.8f, y, 3.0f, colors[k])};
        r.DrawLitTriangleStrip(add, 4);
    }
    // Puts the changed states back, so that later drawing on this device doesn't inherit blending,
    // disabled depth writes or missing lighting.
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    d->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
    d->EndScene();

    // Text after the scene, as the head-up display prints it.
    if (font)
        DrawText(r, font, 8, 8, 24);
}
