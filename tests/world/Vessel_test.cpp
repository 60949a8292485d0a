// The vessel's tick with the fake input: speed, turn rates, joystick, vessel scale, camera
// distance and placement, the autopilot, bubble release, and settings that make no sense.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "tests/world/VesselTestRig.h"

namespace {

using vesseltest::VesselRig;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// False as soon as one component is NaN or infinite, so a single call covers both kinds of broken
// vector.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Binary-exact settings make "exactly" mean exactly.
void ExactSpeeds(EngineSettings& s, float maxSpeed, float acceleration, float friction) {
    // A test calls this after SetUp has already built the vessel, so the tests count on the tick
    // reading these settings anew instead of keeping values from its construction.
    s.VESSEL_MAX_SPEED = maxSpeed;
    s.VESSEL_ACCELERATION = acceleration;
    s.VESSEL_FRICTION = friction;
}

// ---- speed ----------------------------------------------------------------------------------

TEST_F(VesselRig, ShiftReachesTheDefaultTopSpeedAfter200TicksAndWithoutFrictionKeepsIt) {
    std::vector<float> speeds;
    Keys({DIK_LSHIFT}, true);
    // Entry i holds the speed after tick i + 1. The ten ticks beyond 200 let the accumulated steps
    // run into the limit.
    for (int i = 0; i < 210; ++i) {
        Ticks(1);
        speeds.push_back(vessel_->speed);
    }
    Keys({DIK_LSHIFT}, false);
    EXPECT_FLOAT_EQ(speeds[0], 0.01f);
    EXPECT_NEAR(speeds[99], 1.0f, 1e-4f);
    EXPECT_LT(speeds[198], 2.0f);
    EXPECT_NEAR(speeds[199], 2.0f, 1e-4f);
    for (float s : speeds) EXPECT_LE(s, 2.0f);
    // 200 additions of 0.01f land only near 2, hence the tolerance above. Once the limit has cut a
    // step off, the speed is the limit itself and can be compared exactly.
    EXPECT_EQ(speeds.back(), 2.0f);
    Ticks(50);
    EXPECT_EQ(vessel_->speed, 2.0f);  // friction 0
}

TEST_F(VesselRig, TheSpeedGrowsToTheLimitAndFrictionTakesItToExactlyZero) {
    // Friction is larger than one acceleration step, so it must not act while a speed key is held:
    // three ticks with Shift give 3 * 0.25 = 0.75. Two more would give 1.25 and are cut to 1.
    // Released, the speed goes 0.625, 0.25, and then 0.25 - 0.375 would be below zero, so it ends
    // at exactly 0 instead of swinging to the other side.
    ExactSpeeds(*settings_, 1.0f, 0.25f, 0.375f);
    Hold({DIK_LSHIFT}, 3);
    EXPECT_EQ(vessel_->speed, 0.75f);
    Hold({DIK_LSHIFT}, 2);
    EXPECT_EQ(vessel_->speed, 1.0f);
    Ticks(1);
    EXPECT_EQ(vessel_->speed, 0.625f);
    Ticks(1);
    EXPECT_EQ(vessel_->speed, 0.25f);
    Ticks(1);
    EXPECT_EQ(vessel_->speed, 0.0f);
    // Backwards the same way, with friction back to 0 from below.
    Hold({DIK_LCONTROL}, 6);
    EXPECT_EQ(vessel_->speed, -1.0f);
    Ticks(2);
    EXPECT_EQ(vessel_->speed, -0.25f);
    Ticks(1);
    EXPECT_EQ(vessel_->speed, 0.0f);
}

// Within a tick S clears the speed before Shift adds to it. After 50 ticks the speed is about 0.5,
// and each tick with both keys then gives 0 + 0.01. The other order would leave 0.
TEST_F(VesselRig, SWithShiftLeavesOneAccelerationStep) {
    Hold({DIK_LSHIFT}, 50);
    Hold({DIK_LSHIFT, DIK_S}, 5);
    EXPECT_FLOAT_EQ(vessel_->speed, 0.01f);
}

// The tick changes the speed first, builds the world matrix from the old position and moves last.
// From z = 600 with a step of 0.5, the first tick therefore already moves to 600.5 while the
// matrix still says 600. Swapping any two of these steps breaks one of the expectations.
TEST_F(VesselRig, TheVesselMovesAlongForwardByThisTicksSpeedAndIsDrawnOneTickBehind) {
    ExactSpeeds(*settings_, 2.0f, 0.5f, 0.0f);
    Hold({DIK_LSHIFT}, 1);
    EXPECT_EQ(vessel_->position.z, 600.5f);
    EXPECT_EQ(vessel_->world._43, 600.0f);  // the position before the move
    Ticks(1);
    EXPECT_EQ(vessel_->position.z, 601.0f);
    EXPECT_EQ(vessel_->world._43, 600.5f);
    EXPECT_EQ(vessel_->position.x, 0.0f);
    EXPECT_EQ(vessel_->position.y, 0.0f);
}

// ---- turn rates -----------------------------------------------------------------------------

struct ArrowCase {
    const char* name;
    uint8_t key;
    bool yaw;     // else pitch
    // The sign belongs to the expected value: Left and Down give positive rates, Right and Up
    // negative ones.
    float limit;  // the rate held long enough
};

class VesselArrow : public VesselRig, public ::testing::WithParamInterface<ArrowCase> {
protected:
    // The pair picks the axis the key should drive and the axis it must leave at zero, so one test
    // body serves all four arrows.
    float Rate() const { return GetParam().yaw ? vessel_->yawRate : vessel_->pitchRate; }
    float OtherRate() const { return GetParam().yaw ? vessel_->pitchRate : vessel_->yawRate; }
};

// One tick changes the rate by a twentieth of the limit, 0.01 / 20 = 0.0005, so tick 10 should
// show 0.005. The loop goes on to tick 30 to show that the rate is held at the limit.
TEST_P(VesselArrow, TheRateBuildsUpIn20TicksAndDiesAwayIn20) {
    const ArrowCase& c = GetParam();
    Keys({c.key}, true);
    for (int i = 1; i <= 30; ++i) {
        Ticks(1);
        if (i <= 20) {
            EXPECT_NEAR(Rate(), c.limit * static_cast<float>(i) / 20.0f, 1e-6f) << i;
        }
        EXPECT_LE(std::fabs(Rate()), 0.01f);
    }
    EXPECT_EQ(Rate(), c.limit);
    EXPECT_EQ(OtherRate(), 0.0f);
    Keys({c.key}, false);
    Ticks(19);
    EXPECT_NEAR(Rate(), c.limit / 20.0f, 1e-6f);  // the vessel turns on after the release
    Ticks(1);
    EXPECT_NEAR(Rate(), 0.0f, 1e-6f);
    // Twenty rounded steps down may leave a tiny remainder. The next tick must remove it entirely
    // and not step past zero, or a released vessel would keep turning.
    Ticks(1);
    EXPECT_EQ(Rate(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Arrows, VesselArrow,
                         ::testing::Values(ArrowCase{"Left", DIK_LEFT, true, 0.01f},
                                           ArrowCase{"Right", DIK_RIGHT, true, -0.01f},
                                           ArrowCase{"Up", DIK_UP, false, -0.01f},
                                           ArrowCase{"Down", DIK_DOWN, false, 0.01f}),
                         [](const ::testing::TestParamInfo<ArrowCase>& c) {
                             // This becomes the suffix of the test's name. GoogleTest needs it to
                             // be unique within the suite and made of letters, digits and
                             // underscores.
                             return std::string(c.param.name);
                         });

TEST_F(VesselRig, LeftTurnsTheNoseLeftAndUpDivesAsAPushedStickDoes) {
    Hold({DIK_LEFT}, 40);
    EXPECT_LT(vessel_->forward.x, -0.05f);
    EXPECT_NEAR(vessel_->forward.y, 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3Length(vessel_->forward), 1.0f, 1e-5f);
    // The yaw rate needs 20 ticks to die away. Only after that does the saved forward vector serve
    // as a base for judging the pitch alone.
    Ticks(30);
    const Vec3 turned = vessel_->forward;
    Hold({DIK_UP}, 40);
    EXPECT_LT(vessel_->forward.y, turned.y - 0.05f);
    // The orientation stays a unit quaternion however long the turns go on.
    Hold({DIK_DOWN, DIK_RIGHT}, 2000);
    // Each tick multiplies another small rotation into the orientation, and rounding would make
    // its length drift over 2000 ticks unless it is normalized on the way.
    const Quat& q = vessel_->orientation;
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-5f);
}

// Opposite arrows do not cancel out: three steps of 0.0005 in the winning direction give 0.0015 on
// each axis.
TEST_F(VesselRig, LeftWinsOverRightAndUpOverDown) {
    Hold({DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN}, 3);
    EXPECT_NEAR(vessel_->yawRate, 0.0015f, 1e-7f);
    EXPECT_NEAR(vessel_->pitchRate, -0.0015f, 1e-7f);
}

// ---- joystick -------------------------------------------------------------------------------

class VesselJoystick : public VesselRig {
protected:
    // GoogleTest runs the constructor before SetUp, and the rig's SetUp reads this flag before it
    // starts the input. Set any later, the flag would come too late for the joystick to be added.
    VesselJoystick() { withJoystick_ = true; }
    // Raw positions: half of the travel is dead zone, so 3/4 of it reads 500.
    static constexpr int32_t kHalfDeflectionLeft = -24576;
    // The dead zone ends at half of 32768, that is 16384, so 12000 must read as 0.
    static constexpr int32_t kInsideDeadZone = 12000;
};

TEST_F(VesselJoystick, TheStickWinsOverTheArrowsAndTheDeadZoneCountsAsCentred) {
    // The deflection decides only the direction, not the strength: at half deflection four ticks
    // still give 4 * 0.0005 = 0.002, the same step as an arrow key. Right is held throughout and
    // has no effect.
    fakeInput_.SetJoystickAxis(1, 0, kHalfDeflectionLeft);
    Hold({DIK_RIGHT}, 4);
    EXPECT_EQ(theInputDevices->joystickState.lX, -500);
    EXPECT_NEAR(vessel_->yawRate, 0.002f, 1e-7f);

    fakeInput_.SetJoystickAxis(1, 0, kInsideDeadZone);
    Ticks(1);
    EXPECT_EQ(theInputDevices->joystickState.lX, 0);
    EXPECT_NEAR(vessel_->yawRate, 0.0015f, 1e-7f);  // dying away
    fakeInput_.SetJoystickAxis(1, 0, 32767);
    // Four full steps the other way, starting from 0.0015: 0.0015 - 4 * 0.0005 = -0.0005.
    Ticks(4);
    EXPECT_NEAR(vessel_->yawRate, -0.0005f, 1e-7f);

    // Y: forward on the stick (negative) dives like the Up arrow, back climbs.
    fakeInput_.SetJoystickAxis(1, 1, -32768);
    // Down is held against the stick here and loses, as Right did on the other axis.
    Hold({DIK_DOWN}, 2);
    EXPECT_NEAR(vessel_->pitchRate, -0.001f, 1e-7f);
    fakeInput_.SetJoystickAxis(1, 1, 30000);
    Ticks(3);
    EXPECT_NEAR(vessel_->pitchRate, 0.0005f, 1e-7f);
}

TEST_F(VesselJoystick, ButtonZeroAcceleratesButtonOneBrakes) {
    ExactSpeeds(*settings_, 1.0f, 0.25f, 0.0f);
    fakeInput_.SetJoystickButton(1, 0, true);
    Ticks(2);
    EXPECT_EQ(vessel_->speed, 0.5f);
    // Button 0 wins over Control, as Shift does.
    Hold({DIK_LCONTROL}, 1);
    EXPECT_EQ(vessel_->speed, 0.75f);
    fakeInput_.SetJoystickButton(1, 0, false);
    fakeInput_.SetJoystickButton(1, 1, true);
    // Seven steps of 0.25 take the speed from 0.75 to -1. The last two run into the limit, which
    // holds for reverse too.
    Ticks(9);
    EXPECT_EQ(vessel_->speed, -1.0f);
    // Other buttons do nothing.
    fakeInput_.SetJoystickButton(1, 1, false);
    fakeInput_.SetJoystickButton(1, 2, true);
    Ticks(1);
    EXPECT_EQ(vessel_->speed, -1.0f);
}

// ---- vessel scale and camera distance ---------------------------------------------------------

TEST_F(VesselRig, KeypadSevenGrowsTheVesselKeypadEightShrinksItNoFurtherThanLength005) {
    // One tick changes each component by 0.05, starting from the default scale of 0.5.
    Hold({DIK_NUMPAD7}, 2);
    EXPECT_FLOAT_EQ(vessel_->scale.x, 0.6f);
    EXPECT_FLOAT_EQ(vessel_->scale.z, 0.6f);
    Hold({DIK_NUMPAD7, DIK_NUMPAD8}, 1);  // only 7 acts
    EXPECT_FLOAT_EQ(vessel_->scale.y, 0.65f);
    // The shortest length is tested on the whole vector, but the replacement is written to each
    // component. A step from 0.06 gives 0.01 each, whose length of about 0.017 is under 0.05, so
    // all three become 0.05. From there the next step would reach zero and is put back to 0.05 in
    // the same way.
    vessel_->scale = Vec3{0.06f, 0.06f, 0.06f};
    Hold({DIK_NUMPAD8}, 1);  // (0.01, 0.01, 0.01) is 0.017 long
    EXPECT_EQ(vessel_->scale.x, 0.05f);
    EXPECT_EQ(vessel_->scale.y, 0.05f);
    EXPECT_EQ(vessel_->scale.z, 0.05f);
    Hold({DIK_NUMPAD8}, 10);
    EXPECT_EQ(vessel_->scale.x, 0.05f);
}

// The distance is negative because the camera sits behind the vessel, so Page Up adds 1 and Page
// Down subtracts 1. From -1.5 a step would give -0.5, which is held at -1. There is no limit
// outwards: 999 steps from -1 arrive at -1000.
TEST_F(VesselRig, TheCameraComesNoNearerThanOneUnitAndGoesAsFarAsAsked) {
    EXPECT_EQ(vessel_->cameraDistance, -200.0f);
    vessel_->cameraDistance = -1.5f;
    Hold({DIK_PRIOR}, 1);
    EXPECT_EQ(vessel_->cameraDistance, -1.0f);
    Hold({DIK_NEXT}, 1);
    EXPECT_EQ(vessel_->cameraDistance, -2.0f);
    Hold({DIK_PRIOR, DIK_NEXT}, 1);  // Page Up wins
    EXPECT_EQ(vessel_->cameraDistance, -1.0f);
    Hold({DIK_NEXT}, 999);
    EXPECT_EQ(vessel_->cameraDistance, -1000.0f);
    EXPECT_EQ(MainCamera->eye.z - vessel_->position.z, -1000.0f);
}

// ---- cameras --------------------------------------------------------------------------------

TEST_F(VesselRig, TheChaseCameraStartsAboveAndBehindTheVesselLookingAtIt) {
    Ticks(1);
    EXPECT_EQ(MainCamera->eye.x, 0.0f);
    EXPECT_EQ(MainCamera->eye.y, 40.0f);
    EXPECT_EQ(MainCamera->eye.z, 400.0f);
    EXPECT_EQ(MainCamera->target.z, 600.0f);
    EXPECT_EQ(MainCamera->up.y, 1.0f);
    // The view follows at the next frame, from what the tick wrote.
    MainCamera->Update();
    const Vec3 vesselInView = Vec3TransformPoint(vessel_->position, MainCamera->view);
    EXPECT_NEAR(vesselInView.x, 0.0f, 1e-3f);
    EXPECT_NEAR(vesselInView.y, 0.0f, 1e-3f);
    EXPECT_GT(vesselInView.z, 0.0f);
}

// The camera has an orientation of its own that moves a part of the way towards the vessel's. For
// a pure yaw, w is the cosine and y the sine of half the angle, so a larger w and a smaller y than
// the vessel's mean that the camera has turned less.
TEST_F(VesselRig, TheChaseCameraFollowsTheTurnSlowly) {
    Hold({DIK_LEFT}, 60);
    Ticks(20);
    const Quat& q = vessel_->orientation;
    const Quat& c = vessel_->cameraOrientation;
    // Behind, but on its way.
    EXPECT_GT(c.w, q.w);
    EXPECT_GT(c.y, 0.0f);
    EXPECT_LT(c.y, q.y);
    const Vec3 eyeOffset = Vec3Sub(MainCamera->eye, vessel_->position);
    // The eye must follow the camera's lagging orientation. Using the vessel's own would put it
    // elsewhere during a turn.
    const Vec3 expected =
        Vec3TransformPoint(Vec3{0.0f, 40.0f, -200.0f}, Mat4FromQuat(vessel_->cameraOrientation));
    EXPECT_NEAR(eyeOffset.x, expected.x, 1e-3f);
    EXPECT_NEAR(eyeOffset.z, expected.z, 1e-3f);
    // Long after the turn has stopped it sits straight behind again.
    Ticks(1000);
    const Vec3 behind = Vec3Sub(MainCamera->eye, vessel_->position);
    const Vec3 back = Vec3Scale(vessel_->forward, -200.0f);
    EXPECT_NEAR(behind.x, back.x, 0.05f);
    EXPECT_NEAR(behind.z, back.z, 0.05f);
}

TEST_F(VesselRig, KeyTwoFixesTheCameraOnTheWorldsZAxisKeyOneBringsTheChaseBack) {
    Hold({DIK_LEFT}, 30);  // turned: the fixed camera does not turn with it
    Hold({DIK_2}, 1);
    EXPECT_EQ(CameraMode, 1);
    const Vec3 p = vessel_->position;
    // Unlike the chase view, this one has no height of 40 and ignores the orientation: the eye
    // differs from the vessel on z only.
    EXPECT_EQ(MainCamera->eye.x, p.x);
    EXPECT_EQ(MainCamera->eye.y, p.y);
    EXPECT_EQ(MainCamera->eye.z, p.z - 200.0f);
    EXPECT_EQ(MainCamera->up.x, 0.0f);
    EXPECT_EQ(MainCamera->up.y, 1.0f);
    // The distance is kept across the modes.
    Hold({DIK_PRIOR}, 50);
    EXPECT_EQ(MainCamera->eye.z, vessel_->position.z - 150.0f);
    Hold({DIK_1}, 1);
    EXPECT_EQ(CameraMode, 0);
    EXPECT_EQ(vessel_->cameraDistance, -150.0f);
    // Turning the offset does not change its length, so this holds although the vessel has turned
    // and the camera may still be catching up: the root of 150² + 40² is about 155.2.
    EXPECT_NEAR(Vec3Length(Vec3Sub(MainCamera->eye, vessel_->position)),
                std::sqrt(150.0f * 150.0f + 40.0f * 40.0f), 1e-2f);
}

TEST_F(VesselRig, KeysOneAndTwoTogetherGiveModeZeroThenModeOneNextTick) {
    // Starting in mode 1 makes the 0 after the first tick proof that key 1 acted, and the 1 after
    // the second proof that the press of key 2 was not lost.
    CameraMode = 1;
    Keys({DIK_1, DIK_2}, true);
    Ticks(1);
    EXPECT_EQ(CameraMode, 0);
    Ticks(1);
    EXPECT_EQ(CameraMode, 1);
    Ticks(5);
    EXPECT_EQ(CameraMode, 1);  // held: no further presses
}

// ---- autopilot ------------------------------------------------------------------------------

TEST_F(VesselRig, AToggleTheAutopilotOncePerPress) {
    Keys({DIK_A}, true);
    Ticks(3);
    EXPECT_TRUE(AutoPilot);
    Keys({DIK_A}, false);
    // A tick with the key up is needed between the presses, as the input is read once per tick and
    // would otherwise not notice the release.
    Ticks(1);
    Hold({DIK_A}, 1);
    EXPECT_FALSE(AutoPilot);
}

// The vessel starts at z = 600 facing +z and the molecule lies straight ahead at z = 800. The
// comparisons are exact because an aligned vessel must not pick up even rounding errors.
TEST_F(VesselRig, AtTheStartTheAutopilotHasNothingToTurn) {
    Hold({DIK_A}, 1);
    Ticks(100);
    EXPECT_EQ(vessel_->orientation.w, 1.0f);
    EXPECT_EQ(vessel_->orientation.x, 0.0f);
    EXPECT_EQ(vessel_->orientation.y, 0.0f);
    EXPECT_EQ(vessel_->orientation.z, 0.0f);
}

struct AutopilotCase {
    const char* name;
    Vec3 molecule;  // the vessel starts at the origin facing +z
};

class VesselAutopilot : public VesselRig, public ::testing::WithParamInterface<AutopilotCase> {};

TEST_P(VesselAutopilot, TurnsForwardTowardsTheMoleculeMoreSlowlyAsItAligns) {
    // The speed is 0, so the vessel stays at the origin and the wanted direction, worked out once,
    // stays valid for all 2000 ticks.
    vessel_->position = Vec3{};
    Molecule()->position = GetParam().molecule;
    const Vec3 wanted = Vec3Normalize(GetParam().molecule);
    AutoPilot = true;
    std::vector<float> misses;  // 1 - cos of the angle between forward and the molecule
    for (int i = 0; i < 2000; ++i) {
        Ticks(1);
        misses.push_back(1.0f - Vec3Dot(vessel_->forward, wanted));
    }
    // A miss of 1e-4 corresponds to an angle of about 0.014 radians, less than one degree. A miss
    // of 2 would mean facing exactly away.
    EXPECT_LT(misses.back(), 1e-4f);
    // Compares the progress over ten ticks early on with that over ten late ones.
    EXPECT_GT(misses[10] - misses[20], misses[1000] - misses[1010]);
    EXPECT_EQ(vessel_->speed, 0.0f);  // it steers but does not fly on its own
}

// Behind is the special direction: the molecule is exactly opposite to forward, so the cross
// product of the two is zero and gives no axis to turn about. The vessel must come round all the
// same.
INSTANTIATE_TEST_SUITE_P(Directions, VesselAutopilot,
                         ::testing::Values(AutopilotCase{"Right", Vec3{200.0f, 0.0f, 0.0f}},
                                           AutopilotCase{"Above", Vec3{0.0f, 150.0f, 0.0f}},
                                           AutopilotCase{"BelowAhead", Vec3{30.0f, -40.0f, 60.0f}},
                                           AutopilotCase{"Behind", Vec3{0.0f, 0.0f, -300.0f}}),
                         [](const ::testing::TestParamInfo<AutopilotCase>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(VesselRig, WithinOneUnitOfTheMoleculeTheAutopilotDoesNotTurn) {
    // The orientation deliberately points away from the molecule, so that only the distance rule
    // can be the reason for not turning.
    vessel_->orientation = QuatNormalize(Quat{0.9f, 0.1f, 0.3f, 0.0f});
    const Quat before = vessel_->orientation;
    vessel_->position = Vec3{0.5f, 0.0f, 800.5f};  // 0.71 from the molecule
    AutoPilot = true;
    Ticks(20);
    EXPECT_EQ(vessel_->orientation.w, before.w);
    EXPECT_EQ(vessel_->orientation.y, before.y);
}

TEST_F(VesselRig, WithoutAMoleculeObjectTheAutopilotOnlyKeepsTheSpeedRules) {
    // The object, its entry and the index have to go together. A stale entry would have the scene
    // tick a deleted object.
    delete SceneObjects[MoleculeObjectIndex];
    SceneObjects[MoleculeObjectIndex] = nullptr;
    MoleculeObjectIndex = kNoSceneObject;
    AutoPilot = true;
    vessel_->orientation = QuatNormalize(Quat{0.9f, 0.1f, 0.3f, 0.0f});
    const Quat before = vessel_->orientation;
    Hold({DIK_LSHIFT}, 5);
    EXPECT_FLOAT_EQ(vessel_->speed, 0.05f);
    EXPECT_EQ(vessel_->orientation.x, before.x);
    EXPECT_EQ(vessel_->orientation.y, before.y);
}

TEST_F(VesselRig, SwitchedOnWhileReversingTheAutopilotAcceleratesUntilTheSpeedIsNoLongerNegative) {
    // While the speed is negative the autopilot accelerates by itself and friction stays out of
    // it: -0.5 + 0.2 = -0.3. The key stays down for the whole test and switches only in the first
    // tick.
    ExactSpeeds(*settings_, 2.0f, 0.2f, 0.05f);
    vessel_->speed = -0.5f;
    Keys({DIK_A}, true);
    Ticks(1);
    EXPECT_FLOAT_EQ(vessel_->speed, -0.3f);
    Ticks(1);
    EXPECT_FLOAT_EQ(vessel_->speed, -0.1f);
    Ticks(1);
    EXPECT_FLOAT_EQ(vessel_->speed, 0.1f);
    Ticks(1);  // from now on the keys rule: friction without them
    EXPECT_FLOAT_EQ(vessel_->speed, 0.05f);
    Ticks(2);
    EXPECT_EQ(vessel_->speed, 0.0f);
}

TEST_F(VesselRig, BrakingUnderAutopilotStopsAtZeroAndSStillStops) {
    ExactSpeeds(*settings_, 2.0f, 0.25f, 0.0f);
    AutoPilot = true;
    Hold({DIK_LSHIFT}, 2);
    EXPECT_EQ(vessel_->speed, 0.5f);
    Hold({DIK_LCONTROL}, 1);
    EXPECT_EQ(vessel_->speed, 0.25f);
    // Five steps of 0.25 down from 0.25 would reach -1 under manual control. With the autopilot on
    // the speed is held at 0, since it never brakes into reverse.
    Hold({DIK_LCONTROL}, 5);
    EXPECT_EQ(vessel_->speed, 0.0f);
    Hold({DIK_LSHIFT}, 4);
    Hold({DIK_S}, 1);
    EXPECT_EQ(vessel_->speed, 0.0f);
}

TEST_F(VesselRig, TheTurnRatesSurviveAnAutopilotPhaseUnchanged) {
    Hold({DIK_LEFT, DIK_UP}, 14);
    Hold({DIK_A}, 1);
    EXPECT_TRUE(AutoPilot);
    const float yaw = vessel_->yawRate;
    const float pitch = vessel_->pitchRate;
    // Manual steering would change the rates in both phases: the opposite arrows would drive them
    // to the other limit, and 30 ticks without keys would let them die away.
    Hold({DIK_RIGHT, DIK_DOWN}, 30);
    Ticks(30);
    EXPECT_EQ(vessel_->yawRate, yaw);
    EXPECT_EQ(vessel_->pitchRate, pitch);
    Hold({DIK_A}, 1);  // off: manual steering resumes from those rates
    EXPECT_FALSE(AutoPilot);
    // Manual steering is back in the very tick that switches the autopilot off. With no arrow held
    // that is one step of 0.0005 towards zero on each axis.
    EXPECT_NEAR(vessel_->yawRate, yaw - 0.0005f, 1e-7f);
    EXPECT_NEAR(vessel_->pitchRate, pitch + 0.0005f, 1e-7f);
}

// ---- bubbles --------------------------------------------------------------------------------

TEST_F(VesselRig, ABubbleEvery41TicksTheFirstInTheFirstTickAboutFiveAlive) {
    std::vector<int> releasedAt;
    size_t mostAlive = 0;
    for (int tick = 1; tick <= 400; ++tick) {
        Ticks(1);
        // A new bubble lies above the vessel's entry, so it had its first update in this tick.
        for (const CBubble* b : Bubbles()) {
            // Age 1 occurs in just one tick of a bubble's life, so every release is recorded once.
            if (b->age == 1)
                releasedAt.push_back(tick);
        }
        mostAlive = std::max(mostAlive, Bubbles().size());
    }
    // A release sets the countdown to 40. It takes 40 ticks to run down and the tick after that
    // releases again, which gives 1 + 41 * k. At tick 165 the bubbles from 1, 42, 83, 124 and 165
    // are alive together, and the oldest is gone before the sixth comes at 206.
    const std::vector<int> expected = {1, 42, 83, 124, 165, 206, 247, 288, 329, 370};
    EXPECT_EQ(releasedAt, expected);
    EXPECT_EQ(mostAlive, 5u);
}

TEST_F(VesselRig, ABubbleStarts40TimesTheScaleBehindWithJitterAndRisesAlongTheVesselsUp) {
    vessel_->Update();  // outside the scene's tick: the bubble is added but not yet updated
    std::vector<CBubble*> bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    const CBubble& b = *bubbles[0];
    // (r AND 4, r AND 8) times the scale 0.5: 0 or 2 on x, 0 or 4 on y.
    EXPECT_TRUE(b.position.x == 0.0f || b.position.x == -2.0f) << b.position.x;
    EXPECT_TRUE(b.position.y == 0.0f || b.position.y == -4.0f) << b.position.y;
    EXPECT_EQ(b.position.z, 580.0f);
    EXPECT_EQ(b.scale.x, 0.005f);
    EXPECT_FLOAT_EQ(b.velocity.y, 0.1f);
    EXPECT_EQ(b.velocity.x, 0.0f);
    EXPECT_EQ(b.age, 0);
    EXPECT_EQ(vessel_->bubbleCountdown, 40);

    // Rolled a quarter turn about its forward axis, the vessel's up is the world's x.
    vessel_->orientation = QuatFromAxisAngle(1.5707964f, Vec3{0.0f, 0.0f, 1.0f});
    // A countdown of 0 makes the next update release a bubble at once.
    vessel_->bubbleCountdown = 0;
    // This is above the default top speed of 2, yet the vessel moves by all of it: with no speed
    // key and friction 0 the tick leaves the speed alone. The bubble then starts at 603 - 40 * 0.5
    // = 583.
    vessel_->speed = 3.0f;
    vessel_->Update();
    bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 2u);
    EXPECT_NEAR(bubbles[1]->velocity.x, 0.1f, 1e-6f);
    EXPECT_NEAR(bubbles[1]->velocity.y, 0.0f, 1e-6f);
    // Behind the position after this tick's move (603).
    EXPECT_FLOAT_EQ(bubbles[1]->position.z, 583.0f);
}

TEST_F(VesselRig, JitterTakesOnlyTheValuesOfItsTwoBits) {
    bool sawX = false;
    bool sawY = false;
    for (int i = 0; i < 64; ++i) {
        vessel_->bubbleCountdown = 0;
        // Updating the vessel directly leaves the bubbles where they were released. A scene tick
        // would move them before their position is read.
        vessel_->Update();
        for (CBubble* b : Bubbles()) {
            ASSERT_TRUE(b->position.x == 0.0f || b->position.x == -2.0f);
            ASSERT_TRUE(b->position.y == 0.0f || b->position.y == -4.0f);
            sawX = sawX || b->position.x != 0.0f;
            sawY = sawY || b->position.y != 0.0f;
        }
        // The bubbles are removed in each round because 64 releases would not fit into the 62 free
        // entries, and the later ones would be lost. The loop variable is a reference so that the
        // null reaches the array itself.
        for (CSceneObject*& entry : SceneObjects) {
            if (dynamic_cast<CBubble*>(entry)) {
                delete entry;
                entry = nullptr;
            }
        }
    }
    EXPECT_TRUE(sawX && sawY);
}

TEST_F(VesselRig, InAFullSceneTheBubbleIsLostAndNothingElseChanges) {
    std::vector<worldtest::CountingObject*> fillers;
    for (CSceneObject*& entry : SceneObjects) {
        if (!entry) {
            fillers.push_back(new worldtest::CountingObject);
            entry = fillers.back();
        }
    }
    // 64 entries less the molecule object and the vessel.
    ASSERT_EQ(fillers.size(), 62u);
    CSceneObject* before[kMaxSceneObjects];
    std::copy(std::begin(SceneObjects), std::end(SceneObjects), before);
    Ticks(1);
    // Compares the pointers entry by entry, so neither a replaced nor a cleared object would go
    // unnoticed.
    EXPECT_TRUE(std::equal(std::begin(SceneObjects), std::end(SceneObjects), before));
    EXPECT_TRUE(Bubbles().empty());
    EXPECT_EQ(vessel_->bubbleCountdown, 40);  // the next try comes 41 ticks later
    EXPECT_EQ(fillers.back()->updates, 1);
    // An entry freed meanwhile takes the next bubble.
    delete SceneObjects[40];
    SceneObjects[40] = nullptr;
    // A free entry does not shorten the wait: the lost bubble has set the countdown to 40 like a
    // released one, so the 41st tick is the first to try again.
    Ticks(40);
    EXPECT_TRUE(Bubbles().empty());
    Ticks(1);
    EXPECT_EQ(Bubbles().size(), 1u);
    EXPECT_NE(dynamic_cast<CBubble*>(SceneObjects[40]), nullptr);
}

// ---- settings that make no sense ----------------------------------------------------------------

struct BadSettingsCase {
    const char* name;
    float maxSpeed;
    float acceleration;
    float friction;
    Vec3 position;
    Vec3 scale;
};

class VesselBadSettings : public VesselRig, public ::testing::WithParamInterface<BadSettingsCase> {
protected:
    // The base builds the vessel from usable settings first. Position and scale are then written
    // to the vessel directly, while the speeds go through the settings. The device, the world and
    // its font are set up because this suite also draws the scene.
    void SetUp() override {
        VesselRig::SetUp();
        const BadSettingsCase& c = GetParam();
        ExactSpeeds(*settings_, c.maxSpeed, c.acceleration, c.friction);
        vessel_->position = c.position;
        vessel_->scale = c.scale;
        StartDevice();
        world_ = std::make_unique<CWorld>(&window_);
        world_->charsetImage = MakeFont();
        theWorld = world_.get();
    }
    // The global pointer is cleared before the world it points to is destroyed, and the rig is
    // taken down last.
    void TearDown() override {
        theWorld = nullptr;
        world_.reset();
        VesselRig::TearDown();
    }
    std::unique_ptr<CWorld> world_;
};

// Seven phases of 60 ticks go through acceleration, turning, coasting, braking, scaling, both
// camera modes and the autopilot, with a frame drawn after each tick. The cameras must stay finite
// even when the vessel's own position is not.
TEST_P(VesselBadSettings, EveryTickAndFrameCompletesAndTheVesselStaysSomewhere) {
    const std::initializer_list<uint8_t> phases[] = {{DIK_LSHIFT, DIK_LEFT}, {},
                                                     {DIK_LCONTROL, DIK_UP}, {DIK_A, DIK_LSHIFT},
                                                     {DIK_NUMPAD8},          {DIK_A, DIK_2},
                                                     {DIK_NUMPAD7, DIK_NEXT}};
    for (const auto& keys : phases) {
        for (int i = 0; i < 60; ++i) {
            Hold(keys, 1);
            scene_.Draw(nullptr);
            EXPECT_TRUE(std::isfinite(vessel_->speed)) << i;
            ASSERT_TRUE(Finite(MainCamera->eye)) << i;
            ASSERT_TRUE(Finite(MainCamera->target)) << i;
        }
    }
    // A position that starts as NaN is not required to recover, but one that starts finite must
    // never become NaN or infinite, however large it is.
    if (Finite(GetParam().position)) {
        EXPECT_TRUE(Finite(vessel_->position));
    }
    for (const HudText* text : HudTexts) {
        if (text) {
            // A number near 3e38 printed in full has 39 digits before the point, so several of
            // them make the information lines far longer than usual.
            EXPECT_LT(std::strlen(text->text), 256u);
        }
    }
}

// Still a finite float, whose largest value is about 3.4e38, but doubling it overflows to
// infinity.
constexpr float kHuge = 3.0e38f;
constexpr float kInf = std::numeric_limits<float>::infinity();
// This start and the scale below equal the default settings, so a case that uses them spoils only
// its speeds.
const Vec3 kStart{0.0f, 0.0f, 600.0f};
const Vec3 kHalf{0.5f, 0.5f, 0.5f};

// Infinity minus infinity is NaN, so an infinite limit does not bound the speed by itself, yet the
// test expects a finite speed in every case.
INSTANTIATE_TEST_SUITE_P(
    Settings, VesselBadSettings,
    ::testing::Values(
        BadSettingsCase{"NaNMaxSpeed", kNaN, 0.01f, 0.0f, kStart, kHalf},
        BadSettingsCase{"NaNAcceleration", 2.0f, kNaN, 0.0f, kStart, kHalf},
        BadSettingsCase{"NaNFriction", 2.0f, 0.01f, kNaN, kStart, kHalf},
        BadSettingsCase{"HugeSpeeds", kHuge, kHuge, 0.0f, kStart, kHalf},
        BadSettingsCase{"InfiniteSpeeds", kInf, kInf, -kInf, kStart, kHalf},
        BadSettingsCase{"NegativeMaxSpeed", -2.0f, 0.01f, 0.0f, kStart, kHalf},
        BadSettingsCase{"NaNPosition", 2.0f, 0.01f, 0.0f, Vec3{kNaN, 0.0f, kNaN}, kHalf},
        BadSettingsCase{"HugePosition", 2.0f, 0.01f, 0.0f, Vec3{kHuge, -kHuge, kHuge}, kHalf},
        BadSettingsCase{"NaNScale", 2.0f, 0.01f, 0.0f, kStart, Vec3{kNaN, kNaN, kNaN}},
        BadSettingsCase{"HugeScale", 2.0f, 0.01f, 0.0f, kStart, Vec3{kHuge, kHuge, kHuge}}),
    [](const ::testing::TestParamInfo<BadSettingsCase>& c) { return std::string(c.param.name); });

// The first tick takes z to about 3e38. A second such move would give 6e38, which no float can
// hold, so the position has to stay finite although the speed remains at its limit.
TEST_F(VesselRig, AHugeSpeedStopsTheVesselAtTheEdgeOfTheFloatsInsteadOfBeyond) {
    ExactSpeeds(*settings_, kHuge, kHuge, 0.0f);
    Hold({DIK_LSHIFT}, 5);
    EXPECT_EQ(vessel_->speed, kHuge);
    EXPECT_TRUE(Finite(vessel_->position));
    EXPECT_GT(vessel_->position.z, 1.0e38f);
    EXPECT_TRUE(Finite(MainCamera->eye));
}

// Comparisons with NaN are false, so an ordinary limit check lets it through. The speed must be
// set to 0 before the move of the same tick, or z would become NaN instead of staying at 600.
TEST_F(VesselRig, ANaNStepStopsTheVessel) {
    settings_->VESSEL_ACCELERATION = kNaN;
    vessel_->speed = 1.0f;
    Hold({DIK_LSHIFT}, 1);
    EXPECT_EQ(vessel_->speed, 0.0f);
    EXPECT_EQ(vessel_->position.z, 600.0f);
}

}  // namespace
