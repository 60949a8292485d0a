#include "world/IndicatorCube.h"

#include <bit>

#include "render/Model.h"
#include "render/RenderDevice.h"
#include "world/HudCamera.h"
#include "world/SceneState.h"

namespace {

// pi as a float: the cube starts upside down about x.
constexpr float kStartAngleX = 3.1415927f;
// Radians about y per tick: half a turn in about 6.3 seconds.
constexpr float kSpinPerTick = 0.01f;

}  // namespace

CIndicatorCube::CIndicatorCube(CModel* model_, const Vec3& position_, const Vec3& scale_)
    : model(model_) {
    position = position_;
    scale = scale_;
    rotation = Vec3{kStartAngleX, 0.0f, 0.0f};
}

bool CIndicatorCube::Update() {
    Rotate(0.0f, kSpinPerTick, 0.0f);
    return true;
}

bool CIndicatorCube::DrawBlended() {
    if (!ShowInfo)
        return true;
    if (!theRenderDevice || !theRenderDevice->device)
        return true;
    IDirect3DDevice7* device = theRenderDevice->device;
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    D3DMATRIX savedView;
    device->GetTransform(D3DTRANSFORMSTATE_VIEW, &savedView);
    DWORD savedZEnable = D3DZB_TRUE;
    device->GetRenderState(D3DRENDERSTATE_ZENABLE, &savedZEnable);
    if (HudCamera) {
        const D3DMATRIX hudView = std::bit_cast<D3DMATRIX>(HudCamera->view);
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &hudView);
    }
    // With the z-buffer off the molecule and the vessel never hide the cube.
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
    UpdateWorldFromAngles();
    ApplyWorldTransform();
    if (model)
        model->DrawTransparent();
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, savedZEnable);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &savedView);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
    return true;
}
