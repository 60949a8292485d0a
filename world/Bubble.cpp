#include "world/Bubble.h"

#include "render/Model.h"
#include "world/Camera.h"
#include "world/SceneState.h"

CBubble::CBubble(CModel* model_, const Vec3& position_, const Vec3& scale_, const Vec3& velocity_)
    : model(model_), velocity(velocity_) {
    position = position_;
    scale = scale_;
    // DrawBlended turns it towards the camera before every draw; until then it is upright.
    world = Mat4Multiply(Mat4Translation(position), Mat4Scaling(scale));
}

bool CBubble::Update() {
    position += velocity;
    const int32_t p = age;
    age = p + 1;
    return p != kLifeUpdates - 1;
}

bool CBubble::DrawBlended() {
    // The camera's inverse turn acts first, so the bubble always shows the viewer the same side.
    const Mat4 facing = MainCamera ? MainCamera->inverseViewRotation : Mat4Identity();
    world = Mat4Multiply(Mat4Multiply(Mat4Translation(position), Mat4Scaling(scale)), facing);
    ApplyWorldTransform();
    if (model)
        model->DrawTransparent();
    return true;
}
