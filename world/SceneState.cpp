/*
 * Holds the storage and the pre-Build values of the scene's shared state, and fills the object
 * table by a linear search for a free entry.
 */
#include "world/SceneState.h"

#include "world/SceneObject.h"

CSceneObject* SceneObjects[kMaxSceneObjects] = {};
// Not 0, a valid entry: the autopilot would steer towards whatever object is there.
int MoleculeObjectIndex = kNoSceneObject;
int VesselIndex = kNoSceneObject;
CCamera* MainCamera = nullptr;
CHudCamera* HudCamera = nullptr;
Mat4 ProjectionMatrix;

bool ShowBonds = true;
bool ShowBackbone = true;
bool ShowHelices = true;
bool ShowSheets = true;
bool ShowWater = true;
bool ShowCoulomb = false;
bool ShowVanDerWaals = false;
bool ShowInfo = true;
bool AutoPilot = false;
int CameraMode = 0;
bool ShowFps = false;
ColourMode BondColours = ColourMode::kElement;

int AddSceneObject(CSceneObject* object) {
    for (int i = 0; i < kMaxSceneObjects; ++i) {
        if (SceneObjects[i] == nullptr) {
            SceneObjects[i] = object;
            return i;
        }
    }
    // Full: the new object is lost (a bubble, in practice) and nothing else changes.
    delete object;
    // The caller's pointer is dangling now; only this result says so.
    return kNoSceneObject;
}
