// A scene for the vessel's tests: the default engine settings, the fake input (and, when asked,
// one fake joystick), both cameras, a molecule object without a molecule in entry 0 and
// the vessel in entry 1, ticked by the scene as a run ticks it.
#pragma once

#include <initializer_list>

#include "tests/world/WorldTestRig.h"
#include "world/Bubble.h"
#include "world/Camera.h"
#include "world/HudCamera.h"
#include "world/MoleculeObject.h"
#include "world/Scene.h"
#include "world/Vessel.h"

namespace vesseltest {

class VesselRig : public worldtest::WorldTestRig {
protected:
    void SetUp() override {
        WorldTestRig::SetUp();
        if (withJoystick_)
            fakeInput_.AddJoystick();
        StartInput();
        AutoPilot = false;
        CameraMode = 0;
        ShowInfo = true;
        MainCamera = new CCamera(Vec3{0.0f, 0.0f, -200.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
        HudCamera = new CHudCamera(Vec3{0.0f, 0.0f, -100.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
        // Without a molecule: the autopilot needs only the object's position.
        MoleculeObjectIndex = AddSceneObject(
            new CMoleculeObject(nullptr, settings_->MOLECULE_POS, settings_->MOLECULE_SCALE));
        vessel_ = new CVessel(nullptr, settings_->VESSEL_POS, settings_->VESSEL_SCALE);
        VesselIndex = AddSceneObject(vessel_);
    }
    void TearDown() override {
        delete MainCamera;
        MainCamera = nullptr;
        delete HudCamera;
        HudCamera = nullptr;
        MoleculeObjectIndex = kNoSceneObject;
        VesselIndex = kNoSceneObject;
        AutoPilot = false;
        CameraMode = 0;
        WorldTestRig::TearDown();
    }

    CSceneObject* Molecule() { return SceneObjects[MoleculeObjectIndex]; }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(scene_.Tick());
    }
    // The keys held for n ticks and let go afterwards.
    void Hold(std::initializer_list<uint8_t> keys, int n) {
        Keys(keys, true);
        Ticks(n);
        Keys(keys, false);
    }

    // The bubbles alive in the scene, lowest entry first.
    std::vector<CBubble*> Bubbles() {
        std::vector<CBubble*> bubbles;
        for (CSceneObject* object : SceneObjects) {
            if (auto* bubble = dynamic_cast<CBubble*>(object))
                bubbles.push_back(bubble);
        }
        return bubbles;
    }

    bool withJoystick_ = false;
    CScene scene_;
    CVessel* vessel_ = nullptr;  // owned by the scene's entry
};

}  // namespace vesseltest
