// The back buffer: images BltFast'ed onto it (text), their colour key, their order with the 3D
// draws, clipping at its edges, and its size.
#include "platform/qt/GlRenderTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "GlTestRig.h"

namespace {

class GlRenderTargetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ok) << rig.error; }
    // 4 x 2 glyph: white on black, the black keyed.
    IDirectDrawSurface7* Glyph() {
        return rig.MakeTexture(4, 2, {0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 0}, true,
                               DDSCAPS_OFFSCREENPLAIN);
    }
    GlTestRig rig;
};

TEST_F(GlRenderTargetTest, KeyedBltFastCopiesOnlyTheGlyph) {
    IDirectDrawSurface7* glyph = Glyph();
    for (DWORD flags : {DDBLTFAST_SRCCOLORKEY, DDBLTFAST_NOCOLORKEY}) {
        rig.ClearTo(0xFF0000);
        ASSERT_EQ(rig.backBuffer->BltFast(10, 20, glyph, nullptr, flags), DD_OK);
        EXPECT_TRUE(Near(rig.Color(10, 20), Rgb{255, 255, 255}, 0));
        EXPECT_TRUE(Near(rig.Color(12, 21), Rgb{255, 255, 255}, 0));
        const Rgb background = rig.Color(11, 20);
        EXPECT_TRUE(Near(background, flags ? Rgb{255, 0, 0} : Rgb{0, 0, 0}, 0));
        EXPECT_TRUE(Near(rig.Color(14, 20), Rgb{255, 0, 0}, 0));  // beside the glyph
    }
    glyph->Release();
}

TEST_F(GlRenderTargetTest, SourceRectangleSelectsTheCell) {
    IDirectDrawSurface7* glyph = Glyph();
    rig.ClearTo(0x0000FF);
    RECT cell{1, 1, 3, 2};  // the two white texels of the second row
    rig.backBuffer->BltFast(0, 0, glyph, &cell, DDBLTFAST_SRCCOLORKEY);
    EXPECT_TRUE(Near(rig.Color(0, 0), Rgb{255, 255, 255}, 0));
    EXPECT_TRUE(Near(rig.Color(1, 0), Rgb{255, 255, 255}, 0));
    EXPECT_TRUE(Near(rig.Color(2, 0), Rgb{0, 0, 255}, 0));
    EXPECT_TRUE(Near(rig.Color(0, 1), Rgb{0, 0, 255}, 0));
    glyph->Release();
}

// Glyph copies side by side form a line, composed once and drawn from then on until its glyphs
// or their texels change.
TEST_F(GlRenderTargetTest, ALineOfGlyphsIsComposedAgainOnlyWhenItChanges) {
    IDirectDrawSurface7* glyph = Glyph();
    auto* target = dynamic_cast<GlRenderTarget*>(rig.backBuffer);
    ASSERT_NE(target, nullptr);
    RECT left{0, 0, 2, 2}, right{2, 0, 4, 2};
    // Two lines: left+right+left at row 10, right alone at row 30.
    const auto frame = [&](RECT* second) {
        rig.ClearTo(0x0000FF);
        rig.backBuffer->BltFast(5, 10, glyph, &left, DDBLTFAST_SRCCOLORKEY);
        rig.backBuffer->BltFast(7, 10, glyph, second, DDBLTFAST_SRCCOLORKEY);
        rig.backBuffer->BltFast(9, 10, glyph, &left, DDBLTFAST_SRCCOLORKEY);
        rig.backBuffer->BltFast(5, 30, glyph, &right, DDBLTFAST_SRCCOLORKEY);
        rig.Pixel(0, 0);  // a read issues the queued copies
    };
    const uint64_t start = target->TextLinesComposed();
    frame(&right);
    // Texels: row 0 is white, black(keyed), black, white; row 1 black, white, white, black.
    const std::pair<int, int> white[] = {{5, 10}, {6, 11}, {8, 10}, {7, 11}, {9, 10}, {10, 11}};
    for (auto [x, y] : white) EXPECT_TRUE(Near(rig.Color(x, y), Rgb{255, 255, 255}, 0)) << x;
    EXPECT_TRUE(Near(rig.Color(6, 10), Rgb{0, 0, 255}, 0));
    EXPECT_TRUE(Near(rig.Color(7, 10), Rgb{0, 0, 255}, 0));
    EXPECT_EQ(target->TextLinesComposed(), start + 2);

    frame(&right);
    EXPECT_EQ(target->TextLinesComposed(), start + 2);  // the same lines again
    frame(&left);
    EXPECT_EQ(target->TextLinesComposed(), start + 3);  // the first line changed
    EXPECT_TRUE(Near(rig.Color(7, 10), Rgb{255, 255, 255}, 0));

    // New texels under the same cells: the line shows them.
    DDSURFACEDESC2 desc;
    ASSERT_EQ(glyph->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
    std::memset(desc.lpSurface, 0x80, static_cast<size_t>(desc.lPitch) * 2);
    glyph->Unlock(nullptr);
    frame(&left);
    EXPECT_TRUE(Near(rig.Color(6, 10), Rgb{128, 128, 128}, 0));
    EXPECT_TRUE(Near(rig.Color(5, 30), Rgb{128, 128, 128}, 0));
    glyph->Release();
}

TEST_F(GlRenderTargetTest, CopiesPastTheEdgeAreCut) {
    IDirectDrawSurface7* glyph = Glyph();
    rig.ClearTo(0);
    EXPECT_EQ(rig.backBuffer->BltFast(62, 63, glyph, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_EQ(rig.backBuffer->BltFast(500, 500, glyph, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_TRUE(Near(rig.Color(62, 63), Rgb{255, 255, 255}, 0));
    EXPECT_TRUE(Near(rig.Color(63, 63), Rgb{0, 0, 0}, 0));
    glyph->Release();
}

TEST_F(GlRenderTargetTest, BlitsAndDrawsLandInTheOrderTheyWereMade) {
    IDirectDrawSurface7* glyph = Glyph();
    const auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFF00FF00);
    rig.device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    for (bool textFirst : {true, false}) {
        rig.ClearTo(0);
        if (textFirst)
            rig.backBuffer->BltFast(0, 0, glyph, nullptr, DDBLTFAST_SRCCOLORKEY);
        rig.device->BeginScene();
        rig.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0);
        rig.device->EndScene();
        if (!textFirst)
            rig.backBuffer->BltFast(0, 0, glyph, nullptr, DDBLTFAST_SRCCOLORKEY);
        const Rgb corner = rig.Color(0, 0);
        EXPECT_TRUE(Near(corner, textFirst ? Rgb{0, 255, 0} : Rgb{255, 255, 255}, 0))
            << "text first " << textFirst;
    }
    glyph->Release();
}

TEST(GlRenderTargetSize, WindowModeBackBufferIsExactlyTheAskedSize) {
    for (auto [w, h] : {std::pair{300, 200}, std::pair{801, 601}}) {
        GlTestRig rig(RigOptions{w, h, 32, true, 16});
        ASSERT_TRUE(rig.ok) << rig.error;
        DDSURFACEDESC2 desc;
        rig.backBuffer->GetSurfaceDesc(&desc);
        EXPECT_EQ(desc.dwWidth, static_cast<DWORD>(w));
        EXPECT_EQ(desc.dwHeight, static_cast<DWORD>(h));
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
        const RECT client = rig.window->GetClientRect();
        EXPECT_EQ(client.right, w);
        EXPECT_EQ(client.bottom, h);
        rig.ClearTo(0x123456);
        EXPECT_EQ(rig.Pixel(w - 1, h - 1), 0x123456u);
    }
}

}  // namespace
