/*
 * Gives scene objects inert defaults that draw nothing and keep the object alive; Rotate changes
 * only the angles, which reach the device once UpdateWorldFromAngles and then ApplyWorldTransform
 * have run.
 */
#include "world/SceneObject.h"

#include <bit>

#include "render/RenderDevice.h"

CSceneObject::~CSceneObject() = default;

bool CSceneObject::Draw() {
    return true;
}

bool CSceneObject::DrawBlended() {
    return true;
}

bool CSceneObject::Update() {
    return true;
}

void CSceneObject::ApplyWorldTransform() {
    if (!theRenderDevice || !theRenderDevice->device)
        return;
    const D3DMATRIX matrix = std::bit_cast<D3DMATRIX>(world);
    theRenderDevice->device->SetTransform(D3DTRANSFORMSTATE_WORLD, &matrix);
}

void CSceneObject::Rotate(float dx, float dy, float dz) {
    rotation.x += dx;
    rotation.y += dy;
    rotation.z += dz;
}

void CSceneObject::UpdateWorldFromAngles() {
    // Mat4Multiply(a, b) is "a after b", so the factor applied first is innermost.
    Mat4 m = Mat4RotationZ(rotation.z);
    m = Mat4Multiply(Mat4RotationY(rotation.y), m);
    m = Mat4Multiply(Mat4RotationX(rotation.x), m);
    // Scaling after the rotations stretches along the fixed axes, so unequal factors skew a turned
    // object; position, applied last, stays unscaled.
    m = Mat4Multiply(Mat4Scaling(scale), m);
    m = Mat4Multiply(Mat4Translation(position), m);
    world = m;
}
