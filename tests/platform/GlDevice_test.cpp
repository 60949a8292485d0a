// Pixel checks of the fixed-function 3D device: what each render state the program sets does
// to the picture, read back from the back buffer.
#include "platform/qt/GlDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GlTestRig.h"
#include "platform/graphics/MemorySurface.h"

namespace {

// Draws small scenes through the Direct3D 7 device interface and checks single pixels read back
// from the back buffer; two tests count GL draw calls instead. The usual path is to set states,
// clear colour and depth through the rig, draw quads between BeginScene and EndScene, then compare
// a pixel with a colour worked out by hand. States stay set until changed, so loops that compare
// states set them again in each pass. Fog distances travel as the bit pattern of a float, since a
// render state is a DWORD.
DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

// The vertex count is taken from the vector, so four vertices make two triangles as a strip and
// two separate lines as D3DPT_LINELIST. The vertices carry colours and no normals.
void DrawLit(IDirect3DDevice7* device, const std::vector<LitVertex>& v,
             D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP) {
    device->DrawPrimitive(type, D3DFVF_LVERTEX, v.data(), static_cast<DWORD>(v.size()), 0);
}

class GlDeviceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the bodies use device without
    // checking it. Lighting goes off so that vertex colours reach the picture unchanged; the tests
    // of lights turn it back on.
    void SetUp() override {
        ASSERT_TRUE(rig.ok) << rig.error;
        device = rig.device;
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    }
    GlTestRig rig;
    // Borrowed from rig, whose destructor releases it.
    IDirect3DDevice7* device = nullptr;
};

// The quad covers clip y from 0.5 to 1, which is rows 0 to 15 of 64. Row 4 is inside it and row 60
// far outside, so an upside-down picture would swap the two results.
TEST_F(GlDeviceTest, TopOfClipSpaceIsTheTopRowOfTheBackBuffer) {
    rig.ClearTo(0x000000);
    device->BeginScene();
    DrawLit(device, LitQuad(-1, 0.5f, 1, 1, 0.5f, 0xFFFF0000));
    device->EndScene();
    EXPECT_TRUE(Near(rig.Color(32, 4), Rgb{255, 0, 0}, 0));
    EXPECT_TRUE(Near(rig.Color(32, 60), Rgb{0, 0, 0}, 0));
}

TEST_F(GlDeviceTest, DefaultCullingDropsCounterClockwiseFaces) {
    struct Case {
        DWORD cull;
        bool mirrored;  // x mirrored: the faces run counter-clockwise on screen
        bool visible;
    };
    for (const Case& c : {Case{D3DCULL_CCW, false, true}, Case{D3DCULL_CCW, true, false},
                          Case{D3DCULL_CW, false, false}, Case{D3DCULL_CW, true, true},
                          Case{D3DCULL_NONE, true, true}}) {
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, c.cull);
        rig.ClearTo(0x000000);
        auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFF00FF00);
        if (c.mirrored) {
            // LitQuad runs clockwise and is symmetric about x = 0 here, so negating x reverses the
            // winding but covers the same pixels. The centre pixel then depends on culling alone.
            for (LitVertex& v : quad) v.x = -v.x;
        }
        device->BeginScene();
        DrawLit(device, quad);
        device->EndScene();
        const bool drawn = rig.Color(32, 32).g == 255;
        EXPECT_EQ(drawn, c.visible) << "cull " << c.cull << " mirrored " << c.mirrored;
    }
}

// The nearer red quad is drawn first on purpose: with the test on, green at 0.7 fails against the
// stored 0.3, and with it off the last quad drawn wins. In the opposite order both passes would
// end in red.
TEST_F(GlDeviceTest, DepthTestKeepsTheNearerQuadUnlessDisabled) {
    for (DWORD z : {D3DZB_TRUE, D3DZB_FALSE}) {
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, z);
        rig.ClearTo(0x000000);
        device->BeginScene();
        DrawLit(device, LitQuad(-1, -1, 1, 1, 0.3f, 0xFFFF0000));
        DrawLit(device, LitQuad(-1, -1, 1, 1, 0.7f, 0xFF00FF00));
        device->EndScene();
        const Rgb expected = z == D3DZB_TRUE ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
        EXPECT_TRUE(Near(rig.Color(32, 32), expected, 0)) << "ZENABLE " << z;
    }
}

TEST_F(GlDeviceTest, DirectionalLightAndMaterialGiveTheLitColour) {
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0x202020);
    D3DMATERIAL7 m;
    m.diffuse = {0.6f, 0.4f, 0.2f, 1.0f};
    m.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m.power = 1.0f;
    device->SetMaterial(&m);
    D3DLIGHT7 light;
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.dvDirection = {0.0f, 0.0f, 1.0f};  // travelling away from the viewer
    device->SetLight(0, &light);
    device->LightEnable(0, true);
    rig.ClearTo(0x000000);
    device->BeginScene();
    // UnlitQuad's normals point along -z, straight against the light's direction, which makes N.L
    // exactly 1.
    const auto quad = UnlitQuad(-1, -1, 1, 1, 0.5f);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, quad.data(), 4, 0);
    device->EndScene();
    // diffuse * (N.L = 1) + ambient material * 0x20
    EXPECT_TRUE(Near(rig.Color(32, 32), Rgb{153 + 32, 102 + 32, 51 + 32}, 2));
}

// Normal and light must be brought into the same space. This view turns the wall's normal (-1, 0,
// 0) into (0, 0, -1) and the light's direction (1, 0, 0) into (0, 0, 1), so N.L is 1 and the wall
// is white. A direction used as if it were already in view space would be at right angles to the
// normal and give no diffuse light.
TEST_F(GlDeviceTest, LightDirectionsAreInWorldSpaceWhateverTheView) {
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    D3DMATERIAL7 m;
    m.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&m);
    // The camera looks along world +x: world x becomes view z, world z becomes view -x.
    D3DMATRIX view;
    // Vectors are rows, so m[2] carries world x into view z and m[8] carries world z into view x.
    // The elements not set here have to be zero from construction.
    view.m[2] = 1.0f;
    view.m[5] = 1.0f;
    view.m[8] = -1.0f;
    view.m[15] = 1.0f;
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    D3DLIGHT7 light;
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.dvDirection = {1.0f, 0.0f, 0.0f};  // along world +x, straight at the wall below
    device->SetLight(0, &light);
    device->LightEnable(0, true);
    // A wall at world x = 0.5 facing the camera (normal -x).
    std::vector<UnlitVertex> wall(4);
    const float ys[4] = {1, 1, -1, -1}, zs[4] = {1, -1, 1, -1};
    for (int i = 0; i < 4; ++i) {
        wall[i].x = 0.5f;
        wall[i].y = ys[i];
        wall[i].z = zs[i];
        wall[i].nx = -1.0f;
    }
    rig.ClearTo(0x000000);
    device->BeginScene();
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, wall.data(), 4, 0);
    device->EndScene();
    EXPECT_TRUE(Near(rig.Color(32, 32), Rgb{255, 255, 255}, 1));
}

// The share of the quad's own colour is (end - depth) / (end - start). Depth 1 gives 0.5, an even
// mix of red and blue; depth 1.5 gives 0.25, so 64 red and 191 blue; depth 3 lies past the end and
// is all fog.
TEST_F(GlDeviceTest, LinearFogBlendsByViewDepth) {
    rig.SetCamera(0.1f, 10.0f);
    device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x0000FF);
    device->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRENDERSTATE_FOGSTART, Bits(0.0f));
    device->SetRenderState(D3DRENDERSTATE_FOGEND, Bits(2.0f));
    struct Case {
        float depth;
        Rgb expected;
    };
    for (const Case& c :
         {Case{1.0f, Rgb{128, 0, 128}}, Case{1.5f, Rgb{64, 0, 191}}, Case{3.0f, Rgb{0, 0, 255}}}) {
        rig.ClearTo(0x000000);
        device->BeginScene();
        // SetCamera makes w equal to the depth, so corners at plus and minus the depth land on the
        // screen edges and the quad fills the target at each distance.
        DrawLit(device, LitQuad(-c.depth, -c.depth, c.depth, c.depth, c.depth, 0xFFFF0000));
        device->EndScene();
        EXPECT_TRUE(Near(rig.Color(32, 32), c.expected, 2)) << "depth " << c.depth;
    }
}

// The fog factor is 1 at depth 1 and (4 - 3) / 2 = 0.5 at depth 3, so one batch holds a draw that
// fog leaves alone and one that it changes. Skipping fog on the strength of the first draw would
// leave the far half pure red.
TEST_F(GlDeviceTest, FogStillReachesFarDrawsWhenNearOnesShareTheirBatch) {
    rig.SetCamera(0.1f, 10.0f);
    device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x0000FF);
    device->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRENDERSTATE_FOGSTART, Bits(2.0f));
    device->SetRenderState(D3DRENDERSTATE_FOGEND, Bits(4.0f));
    // Left half at depth 1, before the fog starts; right half at depth 3, half fogged.
    const auto nearQuad = LitQuad(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0xFFFF0000);
    const auto farQuad = LitQuad(0.0f, -3.0f, 3.0f, 3.0f, 3.0f, 0xFFFF0000);
    const Rgb red{255, 0, 0}, halfFogged{128, 0, 128};

    rig.ClearTo(0x000000);
    device->BeginScene();
    DrawLit(device, nearQuad);
    DrawLit(device, farQuad);
    device->EndScene();
    EXPECT_EQ(rig.Pixel(16, 32), 0xFF0000u);
    EXPECT_TRUE(Near(rig.Color(48, 32), halfFogged, 2));

    // A batch drawn without fog must not leave it off for the next one.
    rig.ClearTo(0x000000);
    device->BeginScene();
    DrawLit(device, nearQuad);
    device->EndScene();
    // There is no clear between the two scenes, so the near quad is still in the picture when both
    // halves are read.
    device->BeginScene();
    DrawLit(device, farQuad);
    device->EndScene();
    EXPECT_TRUE(Near(rig.Color(16, 32), red, 0));
    EXPECT_TRUE(Near(rig.Color(48, 32), halfFogged, 2));
}

// A quad over the whole 64 x 64 target whose left edge lies at view depth nearZ and right edge
// at farZ, under a projection that leaves w at 1: whatever is interpolated across it runs
// linearly with the pixel column. The world and view transforms each move it half a unit
// away, so its vertices are written one unit nearer than they are seen.
template <typename Vertex>
std::vector<Vertex> FogRamp(std::vector<Vertex> quad, float nearZ, float farZ) {
    // The sign of x picks the edge, so the quad must have its left corners below zero. A depth of
    // 2.5 is written as 1.5, and the two half-unit moves bring it back to 2.5.
    for (Vertex& v : quad) v.z = (v.x < 0.0f ? nearZ : farZ) - 1.0f;
    return quad;
}

TEST_F(GlDeviceTest, LinearFogIsTakenAtTheVerticesAndInterpolatedBetweenThem) {
    constexpr float kStart = 2.0f, kEnd = 4.0f, kFar = 10.0f;
    device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x0000FF);
    device->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRENDERSTATE_FOGSTART, Bits(kStart));
    device->SetRenderState(D3DRENDERSTATE_FOGEND, Bits(kEnd));
    D3DMATRIX orthographic = IdentityMatrix();  // x' = x, y' = y, depth z / kFar, w' = 1
    orthographic.m[10] = 1.0f / kFar;
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &orthographic);
    D3DMATRIX halfAway = IdentityMatrix();
    // Element 14 is the move along z. Fog that left out the world or the view transform would see
    // depths 0.5 too small and miss the expected colours on the first ramp.
    halfAway.m[14] = 0.5f;
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &halfAway);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &halfAway);

    auto factor = [&](float depth) {
        return std::clamp((kEnd - depth) / (kEnd - kStart), 0.0f, 1.0f);
    };
    struct Case {
        const char* what;
        float nearZ, farZ;
    };
    struct Layout {
        DWORD fvf;
        Rgb color;  // the unlit layout drawn without lighting is white
    };
    for (const Layout& layout :
         {Layout{D3DFVF_LVERTEX, Rgb{255, 0, 0}}, Layout{D3DFVF_VERTEX, Rgb{255, 255, 255}}}) {
        for (const Case& c :
             {Case{"between start and end", 2.5f, 3.5f}, Case{"across the start", 0.5f, 3.0f},
              Case{"across the end", 3.0f, 6.0f}, Case{"across both", 1.0f, 7.0f}}) {
            rig.ClearTo(0x000000);
            device->BeginScene();
            if (layout.fvf == D3DFVF_LVERTEX) {
                DrawLit(device, FogRamp(LitQuad(-1, -1, 1, 1, 0, 0xFFFF0000), c.nearZ, c.farZ));
            } else {
                const auto quad = FogRamp(UnlitQuad(-1, -1, 1, 1, 0), c.nearZ, c.farZ);
                device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, quad.data(), 4, 0);
            }
            device->EndScene();
            float widestGap = 0.0f;  // from fog taken at each pixel's own depth
            for (int x : {8, 24, 40, 56}) {
                const float t = (static_cast<float>(x) + 0.5f) / 64.0f;
                // The factors are clamped at the two edges first and mixed afterwards; perPixel
                // below mixes the depths first and clamps afterwards.
                const float f = (1.0f - t) * factor(c.nearZ) + t * factor(c.farZ);
                const float perPixel = factor(c.nearZ + t * (c.farZ - c.nearZ));
                widestGap = std::max(widestGap, std::abs(f - perPixel));
                auto mix = [f](int color, int fog) {
                    return static_cast<int>(std::lround(f * color + (1.0f - f) * fog));
                };
                const Rgb expected{mix(layout.color.r, 0), mix(layout.color.g, 0),
                                   mix(layout.color.b, 255)};
                const Rgb got = rig.Color(x, 32);
                EXPECT_TRUE(Near(got, expected, 2))
                    << c.what << ", fvf " << layout.fvf << ", column " << x << ": got " << got.r
                    << "," << got.g << "," << got.b << ", expected " << expected.r << ","
                    << expected.g << "," << expected.b;
            }
            // The ramps that cross the start or the end tell the two kinds of fog apart.
            if (c.nearZ < kStart || c.farZ > kEnd) {
                // The ramp between start and end never meets the clamp, so both ways agree on it
                // and it is left out of this check.
                EXPECT_GT(widestGap, 0.1f) << c.what;
            }
        }
    }
}

// The quad spans pixels 16 to 48 both ways. Columns 12 to 21 of row 24 cross its left edge without
// reaching the diagonal, and one white pixel is enough, so the line may fall on either side of the
// exact edge.
TEST_F(GlDeviceTest, WireframeLeavesTheInsideEmpty) {
    for (DWORD fill : {D3DFILL_SOLID, D3DFILL_WIREFRAME}) {
        device->SetRenderState(D3DRENDERSTATE_FILLMODE, fill);
        rig.ClearTo(0x000000);
        device->BeginScene();
        DrawLit(device, LitQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0xFFFFFFFF));
        device->EndScene();
        int edge = 0;
        for (int x = 12; x < 22; ++x) edge += rig.Color(x, 24).r == 255 ? 1 : 0;
        EXPECT_GT(edge, 0);
        // The diagonal of the strip is an edge too; (40, 26) lies off it, inside the quad.
        EXPECT_EQ(rig.Color(40, 26).r == 255, fill == D3DFILL_SOLID) << "fill " << fill;
    }
}

// OpenGL by default colours a flat triangle from its last vertex, which would give blue and white
// here instead of red and green, so the device has to choose the first one.
TEST_F(GlDeviceTest, FlatShadingTakesEachTrianglesFirstVertex) {
    // Strip: top-left red, top-right green, bottom-left blue, bottom-right white. The second
    // triangle (1, 2, 3) starts at the green vertex.
    auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0);
    quad[0].color = 0xFFFF0000;
    quad[1].color = 0xFF00FF00;
    quad[2].color = 0xFF0000FF;
    quad[3].color = 0xFFFFFFFF;
    for (DWORD shade : {D3DSHADE_FLAT, D3DSHADE_GOURAUD}) {
        device->SetRenderState(D3DRENDERSTATE_SHADEMODE, shade);
        rig.ClearTo(0x000000);
        device->BeginScene();
        DrawLit(device, quad);
        device->EndScene();
        const Rgb topLeft = rig.Color(4, 4), bottomRight = rig.Color(60, 60);
        if (shade == D3DSHADE_FLAT) {
            EXPECT_TRUE(Near(topLeft, Rgb{255, 0, 0}, 0));
            EXPECT_TRUE(Near(bottomRight, Rgb{0, 255, 0}, 0));
        } else {
            EXPECT_GT(topLeft.g + topLeft.b, 0);  // blended towards its neighbours
            EXPECT_GT(bottomRight.r, 200);        // mostly the white corner
        }
    }
}

// ONE and ONE add source and target without regard to alpha: 0x402010 + 0x303030 = 0x705040. The
// left half then gets 0xC0 more per channel, and even the smallest sum, 0x40 + 0xC0 = 0x100, is
// past 255.
TEST_F(GlDeviceTest, AdditiveBlendingSumsAndSaturates) {
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    rig.ClearTo(0x402010);
    device->BeginScene();
    DrawLit(device, LitQuad(-1, -1, 1, 1, 0.5f, 0xFF303030));
    DrawLit(device, LitQuad(-1, -1, 0, 1, 0.5f, 0xFFC0C0C0));
    device->EndScene();
    EXPECT_TRUE(Near(rig.Color(48, 32), Rgb{0x70, 0x50, 0x40}, 1));
    EXPECT_TRUE(Near(rig.Color(16, 32), Rgb{255, 255, 255}, 0));  // every channel past 255
}

// The left texel is the keyed black and the right one red, over a green clear. With the key on,
// the left half lets green through; with it off, the same texel is drawn as black. One texture
// serves both passes, so keying has to follow the render state.
TEST_F(GlDeviceTest, ColourKeyDropsKeyedTexelsOnlyWhileEnabled) {
    IDirectDrawSurface7* texture = rig.MakeTexture(2, 1, {0x000000, 0xFF0000}, true);
    ASSERT_NE(texture, nullptr);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    for (DWORD key : {1u, 0u}) {
        device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, key);
        rig.ClearTo(0x00FF00);
        device->BeginScene();
        DrawLit(device, LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF));
        device->EndScene();
        EXPECT_TRUE(Near(rig.Color(48, 32), Rgb{255, 0, 0}, 0));
        const Rgb left = rig.Color(16, 32);
        EXPECT_TRUE(Near(left, key ? Rgb{0, 255, 0} : Rgb{0, 0, 0}, 0)) << "key " << key;
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GlDeviceTest, TextureChangesShowInTheNextDraw) {
    IDirectDrawSurface7* texture = rig.MakeTexture(1, 1, {0xFF0000}, false);
    device->SetTexture(0, texture);
    rig.ClearTo(0);
    device->BeginScene();
    DrawLit(device, LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF));
    device->EndScene();
    // This draw and read make the device use the red texel first. Without them the blue result
    // would not show that an earlier copy was replaced.
    EXPECT_TRUE(Near(rig.Color(32, 32), Rgb{255, 0, 0}, 0));
    // The program marks texels through Lock after loading; the copy on the GPU must follow.
    DDSURFACEDESC2 desc;
    texture->Lock(nullptr, &desc, 0);
    // The value goes in without MemorySurface::PackRgb, so this counts on a 32-bit surface with
    // blue in the low byte.
    dynamic_cast<MemorySurface*>(texture)->SetPixelAt(0, 0, 0x0000FF);
    texture->Unlock(nullptr);
    rig.ClearTo(0);
    device->BeginScene();
    DrawLit(device, LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF));
    device->EndScene();
    EXPECT_TRUE(Near(rig.Color(32, 32), Rgb{0, 0, 255}, 0));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST(GlDevice16, SixteenBitTargetQuantisesToRgb565) {
    GlTestRig rig(RigOptions{64, 64, 16, true, 16});
    ASSERT_TRUE(rig.ok) << rig.error;
    rig.ClearTo(0x404040);
    EXPECT_EQ(rig.Pixel(10, 10), 0x4208u);  // 0x40 -> 8 of 31, 16 of 63, 8 of 31
    // 8 of 31 is 65.8 on a scale of 255 and 16 of 63 is 64.8, which is why green reads back one
    // lower than red and blue.
    EXPECT_TRUE(Near(rig.Color(10, 10), Rgb{0x42, 0x41, 0x42}, 0));
}

// The 1000 strips share state and primitive type and must be joined into one call; the change to
// lines starts the second. The count is read right after EndScene with no pixel read, so the queue
// has to be issued by then.
TEST_F(GlDeviceTest, ManySmallDrawsWithOneStateBecomeOneGlDraw) {
    auto* gl = dynamic_cast<GlDevice*>(device);
    ASSERT_NE(gl, nullptr);
    const uint64_t before = gl->GlDrawCalls();
    rig.ClearTo(0);
    device->BeginScene();
    for (int i = 0; i < 1000; ++i) DrawLit(device, LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF));
    std::vector<LitVertex> lines = LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    for (int i = 0; i < 100; ++i) DrawLit(device, lines, D3DPT_LINELIST);
    device->EndScene();
    EXPECT_EQ(gl->GlDrawCalls() - before, 2u);  // the strips, then the lines
}

// Culling is the same at each DrawPrimitive even though it changes in between, and the material is
// set again with equal contents. Batches must therefore be split by comparing the state in force
// at the draws, not by the setter calls.
TEST_F(GlDeviceTest, StateSwitchedAndPutBackBetweenDrawsKeepsOneGlDraw) {
    auto* gl = dynamic_cast<GlDevice*>(device);
    ASSERT_NE(gl, nullptr);
    D3DMATERIAL7 material{};
    material.diffuse = D3DCOLORVALUE{1, 0, 0, 1};
    const uint64_t before = gl->GlDrawCalls();
    rig.ClearTo(0);
    device->BeginScene();
    for (int i = 0; i < 100; ++i) {
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->SetMaterial(&material);
        DrawLit(device, LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF));
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    }
    device->EndScene();
    EXPECT_EQ(gl->GlDrawCalls() - before, 1u);
}

TEST_F(GlDeviceTest, QueuedDrawsKeepTheStateTheyWereMadeUnder) {
    // Mirrored quads run counter-clockwise: the left one is drawn without culling, the right
    // one after culling came back on, in the same scene.
    auto mirrored = [](float x0, float x1) {
        auto quad = LitQuad(x0, -1, x1, 1, 0.5f, 0xFF00FF00);
        for (LitVertex& v : quad) v.x = x0 + x1 - v.x;
        return quad;
    };
    rig.ClearTo(0);
    device->BeginScene();
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    DrawLit(device, mirrored(-1.0f, 0.0f));
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    DrawLit(device, mirrored(0.0f, 1.0f));
    // Set after the last draw, so that a queue issued at EndScene with the current state would let
    // the right quad through and fail the test.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->EndScene();
    EXPECT_TRUE(Near(rig.Color(16, 32), Rgb{0, 255, 0}, 0));
    EXPECT_TRUE(Near(rig.Color(48, 32), Rgb{0, 0, 0}, 0));
}

}  // namespace
