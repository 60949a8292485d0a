/*
 * Turns eye, target, up and roll into the device's view transform, a head light and a
 * camera-facing rotation. Construction and each Update recompute all three, so a changed field
 * takes effect only at the next Update. Without a device the matrices are still computed and only
 * the device calls are skipped.
 */
#include "world/Camera.h"

#include <bit>

#include "render/RenderDevice.h"

namespace {

// The head light's colours; their alpha has no meaning for a light.
constexpr ColorValue kHeadLightAmbient{0.2f, 0.2f, 0.2f, 1.0f};
constexpr ColorValue kHeadLightDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColorValue kHeadLightSpecular{0.2f, 0.2f, 0.2f, 1.0f};
constexpr DWORD kHeadLightIndex = 0;

void SetViewTransform(const Mat4& view) {
    if (!theRenderDevice || !theRenderDevice->device)
        return;
    const D3DMATRIX matrix = std::bit_cast<D3DMATRIX>(view);
    theRenderDevice->device->SetTransform(D3DTRANSFORMSTATE_VIEW, &matrix);
}

}  // namespace

CCamera::CCamera(const Vec3& eye_, const Vec3& target_, const Vec3& up_, float roll_)
    : eye(eye_), target(target_), up(up_), roll(roll_) {
    view = Mat4LookAt(eye, target, up, roll);
    SetViewTransform(view);
    Update();
}

CCamera::~CCamera() = default;

bool CCamera::Update() {
    view = Mat4LookAt(eye, target, up, roll);
    SetViewTransform(view);
    if (theRenderDevice && theRenderDevice->device) {
        // The light shines along the viewing direction wherever the camera looks.
        theRenderDevice->SetDirectionalLight(kHeadLightIndex, kHeadLightAmbient, kHeadLightDiffuse,
                                             kHeadLightSpecular,
                                             Vec3Normalize(Vec3Sub(target, eye)));
    }
    // Clearing the translation row leaves the pure turn, so its inverse rotates geometry about its
    // own origin; with the row kept, the inverse would also shift it by the eye's position.
    Mat4 rotationOnly = view;
    rotationOnly._41 = 0.0f;
    rotationOnly._42 = 0.0f;
    rotationOnly._43 = 0.0f;
    rotationOnly._44 = 1.0f;
    inverseViewRotation = Mat4Inverse(rotationOnly);
    return true;
}
