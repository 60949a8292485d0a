// A bubble the explorer vessel leaves behind: it rises at a fixed velocity, always faces the
// camera, and is removed by the scene after its 201st update.
#pragma once

#include <cstdint>

#include "geometry/Vec3.h"
#include "world/SceneObject.h"

class CModel;

class CBubble : public CSceneObject {
public:
    // Updates a bubble lives; it moves in every one of them.
    static constexpr int32_t kLifeUpdates = 201;

    // model may be null (a missing model file): the bubble rises unseen then.
    CBubble(CModel* model, const Vec3& position, const Vec3& scale, const Vec3& velocity);

    // The model's translucent parts, turned towards the main camera.
    bool DrawBlended() override;
    // Moves by velocity; false on the 201st update.
    bool Update() override;

    CModel* model = nullptr;  // owned by the model cache
    Vec3 velocity;            // world units per tick
    int32_t age = 0;          // updates so far
};
