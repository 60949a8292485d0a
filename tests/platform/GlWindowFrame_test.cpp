// A frame the window shows one to one is drawn straight into the window's own buffer, whose
// rows run the other way: it must come out as the same picture as one drawn off-screen, on
// screen and when locked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <cstdio>
#include <string>
#include <vector>

#include "GlTestRig.h"
#include "platform/qt/GlRenderTarget.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

void WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000) QCoreApplication::processEvents();
}

// Everything whose placement depends on which way the rows run: a partial clear, a viewport
// away from the origin, a triangle the default culling keeps beside one it drops, a depth
// test between two quads, and a keyed glyph.
void DrawScene(GlTestRig& rig, IDirectDrawSurface7* glyph) {
    IDirect3DDevice7* d = rig.device;
    rig.ClearTo(0x000020);
    const D3DRECT band{0, 40, kWidth, 56};
    d->Clear(1, &band, D3DCLEAR_TARGET, 0x404000, 1.0f, 0);
    d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    d->BeginScene();
    D3DVIEWPORT7 corner{8, 4, 48, 32, 0.0f, 1.0f};
    d->SetViewport(&corner);
    const auto back = LitQuad(-1, -1, 1, 1, 0.8f, 0xFF0000FF);
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, back.data(), 4, 0);
    const auto front = LitQuad(-0.5f, 0.2f, 0.9f, 0.9f, 0.3f, 0xFFFF0000);
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, front.data(), 4, 0);
    const auto hidden = LitQuad(-1, -1, 1, 1, 0.5f, 0xFF00FF00);  // behind the red one
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, hidden.data(), 4, 0);
    D3DVIEWPORT7 whole{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    d->SetViewport(&whole);
    // Clockwise on screen (kept), then the same mirrored (dropped).
    LitVertex tri[3] = {{0.2f, 0.9f, 0.1f, 0, 0xFFFFFF00, 0, 0, 0},
                        {0.9f, 0.1f, 0.1f, 0, 0xFFFFFF00, 0, 0, 0},
                        {0.2f, 0.1f, 0.1f, 0, 0xFFFFFF00, 0, 0, 0}};
    d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, tri, 3, 0);
    for (LitVertex& v : tri) v.y -= 1.0f, v.x = -v.x;
    d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, tri, 3, 0);
    d->EndScene();
    rig.backBuffer->BltFast(70, 2, glyph, nullptr, DDBLTFAST_SRCCOLORKEY);
}

std::vector<uint32_t> Picture(GlTestRig& rig) {
    std::vector<uint32_t> pixels;
    DDSURFACEDESC2 desc;
    if (Failed(rig.backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT)))
        return pixels;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(desc.lpSurface) + desc.lPitch * y);
        pixels.insert(pixels.end(), row, row + kWidth);
    }
    rig.backBuffer->Unlock(nullptr);
    return pixels;
}

// The pixels where two pictures differ, as "x,y:got/wanted" (the first few).
std::string Differing(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted) {
    if (got.size() != wanted.size())
        return "sizes differ";
    std::string out;
    int count = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == wanted[i])
            continue;
        if (++count <= 8) {
            char line[64];
            std::snprintf(line, sizeof line, "%zu,%zu:%06x/%06x ", i % kWidth, i / kWidth, got[i],
                          wanted[i]);
            out += line;
        }
    }
    return count == 0 ? out : std::to_string(count) + " pixels: " + out;
}

bool Present(GlTestRig& rig) {
    RECT dest = rig.window->GetClientRect();
    const POINT a = rig.window->ClientToScreen(POINT{dest.left, dest.top});
    const POINT b = rig.window->ClientToScreen(POINT{dest.right, dest.bottom});
    dest = RECT{a.x, a.y, b.x, b.y};
    return Succeeded(rig.primary->Blt(&dest, rig.backBuffer, nullptr, DDBLT_WAIT, nullptr));
}

TEST(GlWindowFrame, AFrameDrawnIntoTheWindowIsTheOffScreenPicture) {
    GlTestRig rig(RigOptions{kWidth, kHeight, 32, true, 16});
    ASSERT_TRUE(rig.ok) << rig.error;
    // 3 x 2 glyph, its black keyed.
    IDirectDrawSurface7* glyph = rig.MakeTexture(3, 2, {0xFFFFFF, 0, 0xFF00FF, 0, 0xFFFFFF, 0},
                                                 true, DDSCAPS_OFFSCREENPLAIN);
    auto* target = dynamic_cast<GlRenderTarget*>(rig.backBuffer);
    ASSERT_NE(target, nullptr);

    DrawScene(rig, glyph);  // nobody sees the window yet
    EXPECT_FALSE(target->RowsBottomUp());
    const std::vector<uint32_t> offScreen = Picture(rig);
    ASSERT_EQ(offScreen.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(offScreen[10 * kWidth + 30], 0xFF0000u);  // the red quad over the green one

    rig.window->show();
    WaitUntil([&] { return rig.window->IsExposedNow(); });
    ASSERT_TRUE(rig.window->IsExposedNow());
    // The first present at the window's size still copies; the window shows plain green.
    rig.ClearTo(0x00FF00);
    ASSERT_TRUE(Present(rig));
    DrawScene(rig, glyph);
    EXPECT_TRUE(target->RowsBottomUp());
    EXPECT_EQ(Differing(Picture(rig), offScreen), "");  // a lock in the middle of a window frame
    ASSERT_TRUE(Present(rig));
    QImage shot;
    WaitUntil([&] {
        shot = rig.window->screen()->grabWindow(rig.window->winId()).toImage();
        return !shot.isNull() && (shot.pixel(0, 0) & 0xFFFFFF) != 0x00FF00;
    });
    ASSERT_EQ(shot.width(), kWidth);
    ASSERT_EQ(shot.height(), kHeight);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if ((shot.pixel(x, y) & 0xFFFFFF) != offScreen[static_cast<size_t>(y * kWidth + x)])
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    glyph->Release();
}

}  // namespace
