// What the scene manages besides its pause flag, process-wide so that every scene object
// reaches it without a scene pointer: the object entries, the indices of the molecule and the
// vessel, the cameras, the projection and the display flags. The head-up texts are in
// HudText.h, the model cache in render/ModelCache.h.
#pragma once

#include "geometry/Mat4.h"
#include "layers/AtomColours.h"

class CCamera;
class CHudCamera;
class CSceneObject;

// Fixed capacity: a full table drops new objects (AddSceneObject).
constexpr int kMaxSceneObjects = 64;
// The index an absent object has (a failed AddSceneObject returns it too).
constexpr int kNoSceneObject = -1;

// An object's index is its identity while it lives; a freed entry is reused by the next one.
extern CSceneObject* SceneObjects[kMaxSceneObjects];
extern int MoleculeObjectIndex;  // kNoSceneObject until the molecule object is added
extern int VesselIndex;          // kNoSceneObject until the vessel is added
extern CCamera* MainCamera;
extern CHudCamera* HudCamera;
extern Mat4 ProjectionMatrix;

// The display flags; every Build sets them to their start values, except ShowFps, which the
// world clears when it starts (before its loop thread runs; from then on only the loop thread,
// through the scene's F key, touches it).
extern bool ShowBonds;        // F1
extern bool ShowBackbone;     // F2
extern bool ShowHelices;      // F3
extern bool ShowSheets;       // F4
extern bool ShowWater;        // F5
extern bool ShowCoulomb;      // F6
extern bool ShowVanDerWaals;  // F7
extern bool ShowInfo;         // I: information texts and the indicator cube
extern bool AutoPilot;        // A, handled by the vessel
extern int CameraMode;        // 0 or 1, keys 1 and 2, handled by the vessel
extern bool ShowFps;          // F: the world draws "FPS: n" at the bottom left
// C: the colours of the bond lines and the backbone. Build starts it by the molecule (a
// predicted model in its confidence), and the cycle offers confidence only for such a model.
extern ColourMode BondColours;

// Stores object in the free entry with the lowest index and returns that index. With every
// entry taken the object is deleted and the result is kNoSceneObject. A null object is
// "stored" like any other, so its entry stays free.
int AddSceneObject(CSceneObject* object);
