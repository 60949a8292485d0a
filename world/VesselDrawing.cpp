// What the vessel draws: its model in both passes, the information texts and the speed bar
// through the overlay camera.
#include <bit>
#include <cmath>
#include <cstdio>

#include "render/Model.h"
#include "render/RenderDevice.h"
#include "world/HudCamera.h"
#include "world/HudLayout.h"
#include "world/HudText.h"
#include "world/SceneState.h"
#include "world/Vessel.h"
#include "world/VesselTuning.h"

namespace {

IDirect3DDevice7* Device() {
    return theRenderDevice ? theRenderDevice->device : nullptr;
}

void AddLine(int line, const char* text) {
    AddHudText(text, kVesselInfoX, kVesselInfoY + line * kHudLineHeight);
}

}  // namespace

bool CVessel::Draw() {
    ApplyWorldTransform();
    if (model)
        model->DrawOpaque();
    if (ShowInfo)
        AddInformationTexts();
    return true;
}

bool CVessel::DrawBlended() {
    // Objects drawn since the opaque pass may have replaced the device's single world transform.
    ApplyWorldTransform();
    if (model)
        model->DrawTransparent();
    // Shown whether or not the information is.
    DrawSpeedBar();
    return true;
}

void CVessel::AddInformationTexts() const {
    // Big enough for three of the longest "%.2f" numbers a float gives (about 40 characters
    // each); AddHudText keeps 255 in any case.
    char text[kHudTextSize];
    AddLine(0, "-Explorer-");
    // CameraMode counts from 0, the keys from 1: mode 0 reads "Camera #1".
    std::snprintf(text, sizeof text, "Camera #%i", CameraMode + 1);
    AddLine(1, text);
    std::snprintf(text, sizeof text, "Pos x: %.2f  Pos y: %.2f  Pos z: %.2f",
                  static_cast<double>(position.x), static_cast<double>(position.y),
                  static_cast<double>(position.z));
    AddLine(2, text);
    // For a turn about a single axis a unit quaternion holds the sine of half the angle, so asin
    // gives that half: 1 radian about x reads 0.50.
    std::snprintf(text, sizeof text, "Rot x: %.2f  Rot y: %.2f  Rot z: %.2f",
                  std::asin(static_cast<double>(orientation.x)),
                  std::asin(static_cast<double>(orientation.y)),
                  std::asin(static_cast<double>(orientation.z)));
    AddLine(3, text);
    std::snprintf(text, sizeof text, "Scale x: %.2f  Scale y: %.2f  Scale z: %.2f",
                  static_cast<double>(scale.x), static_cast<double>(scale.y),
                  static_cast<double>(scale.z));
    AddLine(4, text);
}

// View, depth test and cull mode are saved and put back for whatever is drawn later in the pass.
// The world transform and texture stage 0 stay changed, so the next drawing has to set its own.
void CVessel::DrawSpeedBar() {
    using namespace vessel;
    IDirect3DDevice7* device = Device();
    if (!device)
        return;
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    D3DMATRIX savedView;
    device->GetTransform(D3DTRANSFORMSTATE_VIEW, &savedView);
    // Without an overlay camera the bar goes through whatever view the device holds.
    if (HudCamera) {
        const D3DMATRIX hudView = std::bit_cast<D3DMATRIX>(HudCamera->view);
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &hudView);
    }
    DWORD savedZEnable = D3DZB_TRUE;
    device->GetRenderState(D3DRENDERSTATE_ZENABLE, &savedZEnable);
    // With the depth test off, scene geometry nearer the viewer cannot hide the bar.
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
    DWORD savedCullMode = D3DCULL_CCW;
    device->GetRenderState(D3DRENDERSTATE_CULLMODE, &savedCullMode);
    // A negative speed mirrors the strip and so reverses its winding; with culling on, one of the
    // two directions would vanish.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);

    const D3DMATRIX at = std::bit_cast<D3DMATRIX>(Mat4Translation(kSpeedBarOrigin));
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &at);
    device->SetTexture(0, nullptr);

    // From black at the start to the colour at the end; forwards green, backwards red.
    const float length = kSpeedBarLengthPerSpeed * speed;
    // Speed 2 ends the bar 10 units to the right in green, -1.5 ends it 7.5 units to the left in
    // red; at 0 the ends coincide and nothing shows.
    const D3DCOLOR color = speed >= 0.0f ? kSpeedBarForwardColor : kSpeedBarReverseColor;
    LitVertex bar[4];
    bar[0].color = kSpeedBarStartColor;
    bar[1].y = kSpeedBarHeight;
    bar[1].color = kSpeedBarStartColor;
    bar[2].x = length;
    bar[2].color = color;
    bar[3].x = length;
    bar[3].y = kSpeedBarHeight;
    bar[3].color = color;
    theRenderDevice->DrawLitTriangleStrip(bar, 4);

    device->SetRenderState(D3DRENDERSTATE_ZENABLE, savedZEnable);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, savedCullMode);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &savedView);
    // Lighting is not saved like the other states: it ends up on, whatever it was before.
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
}
