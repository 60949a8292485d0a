// The base of everything placed in the scene: the molecule, the explorer vessel, the indicator
// cube and the bubbles. Its three drawing and update operations are the whole contract between
// the scene and its objects.
#pragma once

#include "geometry/Mat4.h"
#include "geometry/Vec3.h"

class CSceneObject {
public:
    CSceneObject() = default;
    // The scene deletes any object through a base pointer.
    virtual ~CSceneObject();

    CSceneObject(const CSceneObject&) = delete;
    CSceneObject& operator=(const CSceneObject&) = delete;

    // The first drawing pass of a frame, alpha blending off. The scene ignores the result.
    virtual bool Draw();
    // The second drawing pass, alpha blending on (colours are added). The result is ignored.
    virtual bool DrawBlended();
    // One 20 ms tick; false asks the scene to delete the object.
    virtual bool Update();

    // Sets world as the device's world transform; called before any geometry is drawn.
    void ApplyWorldTransform();
    // Adds the three angles (radians) to rotation.
    void Rotate(float dx, float dy, float dz);
    // world = Rz * Ry * Rx * S * T: for a row vector the z rotation acts first, the
    // translation last.
    void UpdateWorldFromAngles();

    Mat4 world;     // recomputed by the object itself
    Vec3 position;  // world units
    Vec3 scale;     // per axis
    Vec3 rotation;  // Euler angles about x, y, z in radians, for objects turned by angles
};
