// The small cube spinning in the lower-right corner while the information is shown. It is drawn
// through the overlay camera in the additive pass with the z-buffer off, so nothing hides it.
#pragma once

#include "geometry/Vec3.h"
#include "world/SceneObject.h"

class CModel;

class CIndicatorCube : public CSceneObject {
public:
    // The rotation starts at (pi, 0, 0). model may be null (a missing model file): nothing
    // is drawn then.
    CIndicatorCube(CModel* model, const Vec3& position, const Vec3& scale);

    // Only while ShowInfo: the model through HudCamera, lighting and z-buffer off meanwhile.
    bool DrawBlended() override;
    // Spins 0.01 radian about y.
    bool Update() override;

    CModel* model;  // owned by the model cache
};
